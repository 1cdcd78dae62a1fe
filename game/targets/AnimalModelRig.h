#pragma once
// What an animal is made of: the species' figures and proportions, and the skeleton they give.
#include <array>
#include <string>

#include "engine/core/Math.h"
#include "game/targets/AnimalModel.h"

namespace game::animal {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;

enum class Gait { Walk, Trot, Gallop, Amble, Lope };
enum class Ears { Pointed, Round, Long, Tiny, Tube, Flaps };

// Figures of an adult (the middle of the real ranges) and shape factors.
struct Species {
    const char* name;
    float shoulder, shoulderMin, shoulderMax;  // metres at the withers
    float length, lengthMin, lengthMax;        // head and body (the elephant: with the trunk)
    float tail;                                // metres
    float walkSpeed, runSpeed;                 // m/s
    Gait run;
    float runDuty;  // share of a cycle a foot is on the ground at a run
    // Torso depth × shoulder; width × depth; a hump, a tucked waist and a deep chest × depth.
    float depth, width, hump, waist, chest;
    // Neck length × shoulder, its rise in degrees, base and top radius × torso depth.
    float neckLength, neckRise, neckBase, neckTop;
    // Head length × shoulder, depth and width × head length, droop below level in degrees,
    // muzzle size × skull, and how square the muzzle is.
    float headLength, headDepth, headWidth, headDroop, muzzle, muzzleSquare;
    float upperLeg, lowerLeg;  // radii × shoulder
    float legReach;            // leg bones × hip height: above 1 the joints stand bent
    float tailDroop, tailRadius;
    Ears ears;
    float earLength;  // × head length
    Color coat, under, legs, muzzleColor, detail;
    float underShare;  // how far the underside colour climbs (0 none)
};

const Species& SpeciesOf(AnimalType type);

enum LegIndex { kFL, kFR, kHL, kHR };

// Object names, and their paths below the animal's root.
inline constexpr const char* kBody = "Body";
inline constexpr const char* kNeckPath = "Body/Neck";
inline constexpr const char* kHeadPath = "Body/Neck/Head";
inline constexpr const char* kTailPath = "Body/Tail";
std::string EarName(bool left);  // "EarL"
std::string TrunkName(int segment);  // "Trunk", "Trunk2", "Trunk3"
std::string UpperLegPath(const struct Leg& leg);  // "Body/LegFL"
std::string LowerLegName(const struct Leg& leg);  // "LegFLLower"
std::string LowerLegPath(const struct Leg& leg);
std::string FootName(const struct Leg& leg);  // "FootFL"
std::string TrunkPath(int segment);

struct Leg {
    std::string name;  // "LegFL"
    Vector3 hip;       // in Body space
    float upper, lower, upperRadius, lowerRadius;
    bool front, left;
    Quaternion restUpper, restLower;
};

// The skeleton at rest, in metres, the animal facing +z with its feet on y = 0.
struct Rig {
    const Species* species;
    AnimalType type;
    float scale;
    float shoulder, length;
    float torsoLength, depth, width;
    float crest;  // the boar's bristle ridge above the withers
    Vector3 bodyPosition;  // in root space
    Vector3 neckBase;      // in Body space
    Quaternion neckRotation;  // local +z along the neck
    float neckLength;
    Quaternion headRotation;  // in Neck space; local +z along the head
    float headLength, headDepth, headWidth;
    Vector3 tailBase;
    Quaternion tailRotation;
    float tailLength;
    float trunkLength;  // the elephant's, to the ground; 0 for the others
    std::array<Vector3, 3> trunkDirections;  // of its three segments, in root space
    std::array<Quaternion, 3> trunkRotations;  // their local rotations, the first in Head space
    Quaternion uprightInHead;  // a Head child's rotation that stands upright in the world at rest
    std::array<Leg, 4> legs;

    float hipHeight(const Leg& leg) const { return bodyPosition.y + leg.hip.y; }
    // Where a leg's foot stands at rest, in root space.
    Vector3 restFoot(const Leg& leg) const { return bodyPosition + leg.hip - Vector3{0, hipHeight(leg), 0}; }
};

// `scale` is the seed's size variation, kept inside the species' real ranges.
Rig MakeRig(AnimalType type, float scale);
float ClampScale(const Species& s, float scale);

// Two-bone leg pose (Body space) putting the foot at `foot`; the knee of a front leg points
// forward, the hock of a hind leg back.
void SolveLeg(const Leg& leg, const Vector3& foot, Quaternion& upper, Quaternion& lower);

}  // namespace game::animal
