/*
 * Turns a species' proportions and a size factor into a skeleton at rest, measured in metres.
 * MakeRig picks a row of the species table, clamps the scale and works outwards: body height,
 * neck, head and trunk first, then the torso length left over, then the tail and legs that hang on
 * it. It ends by calling SolveLeg for each leg, and SolveLeg can also pose a leg for any other
 * foot position. The rig points into the static table instead of copying the row. The string
 * helpers build object names and paths that follow the same parent-child order as the rotations.
 */
#include "game/targets/AnimalModelRig.h"

#include <algorithm>
#include <cmath>

#include "game/targets/AnimalModelMesh.h"

namespace game::animal {
namespace {

using engine::math::Down;
using engine::math::Forward;

// Shoulder, length and tail are the middle of the real ranges; speeds a relaxed walk and the
// charge; proportions tuned by eye so the silhouette reads at a distance.
const Species kSpecies[] = {
    {.name = "Bear", .shoulder = 1.25f, .shoulderMin = 1.0f, .shoulderMax = 1.5f,
     .length = 2.15f, .lengthMin = 1.8f, .lengthMax = 2.5f, .tail = 0.1f,
     .walkSpeed = 1.2f, .runSpeed = 14, .run = Gait::Lope, .runDuty = 0.3f,
     .depth = 0.56f, .width = 0.95f, .hump = 0.3f, .waist = 0, .chest = 0.05f,
     .neckLength = 0.3f, .neckRise = 12, .neckBase = 0.62f, .neckTop = 0.55f,
     .headLength = 0.38f, .headDepth = 0.55f, .headWidth = 0.7f, .headDroop = 18,
     .muzzle = 0.45f, .muzzleSquare = 0.2f, .upperLeg = 0.1f, .lowerLeg = 0.08f,
     .legReach = 1.08f, .tailDroop = 30, .tailRadius = 0.03f, .ears = Ears::Round,
     .earLength = 0.2f, .coat = Hex("#5a3b22"), .under = Hex("#4a3019"),
     .legs = Hex("#3e2814"), .muzzleColor = Hex("#9a7a58"), .detail = Hex("#1a1410"),
     .underShare = 0.4f},
    {.name = "Boar", .shoulder = 0.9f, .shoulderMin = 0.8f, .shoulderMax = 1.0f,
     .length = 1.55f, .lengthMin = 1.3f, .lengthMax = 1.8f, .tail = 0.25f,
     .walkSpeed = 1.0f, .runSpeed = 11, .run = Gait::Trot, .runDuty = 0.35f,
     .depth = 0.58f, .width = 0.7f, .hump = 0.15f, .waist = 0, .chest = 0.15f,
     .neckLength = 0.18f, .neckRise = 0, .neckBase = 0.85f, .neckTop = 0.75f,
     .headLength = 0.48f, .headDepth = 0.66f, .headWidth = 0.55f, .headDroop = 24,
     .muzzle = 0.42f, .muzzleSquare = 0.3f, .upperLeg = 0.075f, .lowerLeg = 0.035f,
     .legReach = 1.1f, .tailDroop = 70, .tailRadius = 0.012f, .ears = Ears::Pointed,
     .earLength = 0.25f, .coat = Hex("#4a3c30"), .under = Hex("#3e3228"),
     .legs = Hex("#2e241c"), .muzzleColor = Hex("#3a2e26"), .detail = Hex("#1e1812"),
     .underShare = 0.3f},
    {.name = "Elephant", .shoulder = 3.0f, .shoulderMin = 2.6f, .shoulderMax = 3.4f,
     .length = 6.5f, .lengthMin = 6.0f, .lengthMax = 7.0f, .tail = 1.2f,
     .walkSpeed = 1.5f, .runSpeed = 7, .run = Gait::Amble, .runDuty = 0.45f,
     .depth = 0.56f, .width = 0.82f, .hump = 0.05f, .waist = 0, .chest = 0.05f,
     .neckLength = 0.12f, .neckRise = 10, .neckBase = 0.8f, .neckTop = 0.75f,
     .headLength = 0.32f, .headDepth = 0.95f, .headWidth = 0.75f, .headDroop = 55,
     .muzzle = 0.55f, .muzzleSquare = 0.1f, .upperLeg = 0.085f, .lowerLeg = 0.08f,
     .legReach = 1.04f, .tailDroop = 75, .tailRadius = 0.012f, .ears = Ears::Flaps,
     .earLength = 1.5f, .coat = Hex("#7a7670"), .under = Hex("#6a6660"),
     .legs = Hex("#75716b"), .muzzleColor = Hex("#7a7670"), .detail = Hex("#efe6d0"),
     .underShare = 0.3f},
    {.name = "Fox", .shoulder = 0.425f, .shoulderMin = 0.35f, .shoulderMax = 0.5f,
     .length = 0.75f, .lengthMin = 0.6f, .lengthMax = 0.9f, .tail = 0.425f,
     .walkSpeed = 1.0f, .runSpeed = 13, .run = Gait::Gallop, .runDuty = 0.2f,
     .depth = 0.48f, .width = 0.8f, .hump = 0, .waist = 0.15f, .chest = 0.05f,
     .neckLength = 0.3f, .neckRise = 35, .neckBase = 0.6f, .neckTop = 0.5f,
     .headLength = 0.42f, .headDepth = 0.48f, .headWidth = 0.62f, .headDroop = 8,
     .muzzle = 0.22f, .muzzleSquare = 0, .upperLeg = 0.065f, .lowerLeg = 0.04f,
     .legReach = 1.1f, .tailDroop = 15, .tailRadius = 0.11f, .ears = Ears::Pointed,
     .earLength = 0.5f, .coat = Hex("#c8642a"), .under = Hex("#f2eee6"),
     .legs = Hex("#1e1a18"), .muzzleColor = Hex("#f2eee6"), .detail = Hex("#f4f2ee"),
     .underShare = 0.45f},
    {.name = "Hippo", .shoulder = 1.5f, .shoulderMin = 1.4f, .shoulderMax = 1.6f,
     .length = 4.0f, .lengthMin = 3.5f, .lengthMax = 4.5f, .tail = 0.4f,
     .walkSpeed = 1.0f, .runSpeed = 8, .run = Gait::Trot, .runDuty = 0.38f,
     .depth = 0.76f, .width = 1.0f, .hump = 0, .waist = 0, .chest = 0,
     .neckLength = 0.25f, .neckRise = 5, .neckBase = 0.85f, .neckTop = 0.75f,
     .headLength = 0.55f, .headDepth = 0.6f, .headWidth = 0.66f, .headDroop = 14,
     .muzzle = 1.05f, .muzzleSquare = 0.7f, .upperLeg = 0.12f, .lowerLeg = 0.11f,
     .legReach = 1.06f, .tailDroop = 70, .tailRadius = 0.03f, .ears = Ears::Tiny,
     .earLength = 0.12f, .coat = Hex("#6e6068"), .under = Hex("#c9928e"),
     .legs = Hex("#6a5c64"), .muzzleColor = Hex("#a07a7c"), .detail = Hex("#e8e0d0"),
     .underShare = 0.5f},
    {.name = "Lion", .shoulder = 1.15f, .shoulderMin = 1.1f, .shoulderMax = 1.2f,
     .length = 1.95f, .lengthMin = 1.8f, .lengthMax = 2.1f, .tail = 0.9f,
     .walkSpeed = 1.3f, .runSpeed = 20, .run = Gait::Gallop, .runDuty = 0.2f,
     .depth = 0.48f, .width = 0.78f, .hump = 0.05f, .waist = 0.15f, .chest = 0.05f,
     .neckLength = 0.28f, .neckRise = 18, .neckBase = 0.7f, .neckTop = 0.65f,
     .headLength = 0.36f, .headDepth = 0.7f, .headWidth = 0.78f, .headDroop = 12,
     .muzzle = 0.5f, .muzzleSquare = 0.15f, .upperLeg = 0.085f, .lowerLeg = 0.058f,
     .legReach = 1.1f, .tailDroop = 55, .tailRadius = 0.018f, .ears = Ears::Round,
     .earLength = 0.15f, .coat = Hex("#c19a5b"), .under = Hex("#dcc49a"),
     .legs = Hex("#b89050"), .muzzleColor = Hex("#e2d0ae"), .detail = Hex("#6b4a2a"),
     .underShare = 0.35f},
    {.name = "Rhino", .shoulder = 1.65f, .shoulderMin = 1.5f, .shoulderMax = 1.8f,
     .length = 3.75f, .lengthMin = 3.5f, .lengthMax = 4.0f, .tail = 0.6f,
     .walkSpeed = 1.2f, .runSpeed = 14, .run = Gait::Gallop, .runDuty = 0.25f,
     .depth = 0.6f, .width = 0.9f, .hump = 0.15f, .waist = 0, .chest = 0.05f,
     .neckLength = 0.22f, .neckRise = -5, .neckBase = 0.8f, .neckTop = 0.7f,
     .headLength = 0.48f, .headDepth = 0.55f, .headWidth = 0.5f, .headDroop = 35,
     .muzzle = 0.62f, .muzzleSquare = 0.85f, .upperLeg = 0.1f, .lowerLeg = 0.085f,
     .legReach = 1.08f, .tailDroop = 70, .tailRadius = 0.015f, .ears = Ears::Tube,
     .earLength = 0.3f, .coat = Hex("#8a867e"), .under = Hex("#7c7870"),
     .legs = Hex("#827e76"), .muzzleColor = Hex("#8a867e"), .detail = Hex("#b8ae9a"),
     .underShare = 0.2f},
    {.name = "Stag", .shoulder = 1.25f, .shoulderMin = 1.2f, .shoulderMax = 1.3f,
     .length = 2.05f, .lengthMin = 1.8f, .lengthMax = 2.3f, .tail = 0.15f,
     .walkSpeed = 1.4f, .runSpeed = 16, .run = Gait::Gallop, .runDuty = 0.22f,
     .depth = 0.44f, .width = 0.72f, .hump = 0, .waist = 0.12f, .chest = 0.05f,
     .neckLength = 0.55f, .neckRise = 50, .neckBase = 0.55f, .neckTop = 0.45f,
     .headLength = 0.36f, .headDepth = 0.42f, .headWidth = 0.42f, .headDroop = 40,
     .muzzle = 0.42f, .muzzleSquare = 0.1f, .upperLeg = 0.06f, .lowerLeg = 0.032f,
     .legReach = 1.1f, .tailDroop = 50, .tailRadius = 0.03f, .ears = Ears::Long,
     .earLength = 0.42f, .coat = Hex("#8a5a3a"), .under = Hex("#a88462"),
     .legs = Hex("#7a4e32"), .muzzleColor = Hex("#5a3a26"), .detail = Hex("#d8c8a8"),
     .underShare = 0.3f},
    {.name = "Wolf", .shoulder = 0.75f, .shoulderMin = 0.65f, .shoulderMax = 0.85f,
     .length = 1.25f, .lengthMin = 1.0f, .lengthMax = 1.5f, .tail = 0.4f,
     .walkSpeed = 1.5f, .runSpeed = 16, .run = Gait::Gallop, .runDuty = 0.2f,
     .depth = 0.44f, .width = 0.66f, .hump = 0.05f, .waist = 0.18f, .chest = 0.08f,
     .neckLength = 0.32f, .neckRise = 25, .neckBase = 0.7f, .neckTop = 0.6f,
     .headLength = 0.38f, .headDepth = 0.5f, .headWidth = 0.55f, .headDroop = 10,
     .muzzle = 0.3f, .muzzleSquare = 0.05f, .upperLeg = 0.06f, .lowerLeg = 0.038f,
     .legReach = 1.1f, .tailDroop = 62, .tailRadius = 0.05f, .ears = Ears::Pointed,
     .earLength = 0.35f, .coat = Hex("#8c8a84"), .under = Hex("#c8c4ba"),
     .legs = Hex("#9c988e"), .muzzleColor = Hex("#c8c4ba"), .detail = Hex("#3a3834"),
     .underShare = 0.45f},
    {.name = "Zebra", .shoulder = 1.35f, .shoulderMin = 1.3f, .shoulderMax = 1.4f,
     .length = 2.35f, .lengthMin = 2.2f, .lengthMax = 2.5f, .tail = 0.5f,
     .walkSpeed = 1.4f, .runSpeed = 18, .run = Gait::Gallop, .runDuty = 0.22f,
     .depth = 0.48f, .width = 0.75f, .hump = 0, .waist = 0.05f, .chest = 0.05f,
     .neckLength = 0.5f, .neckRise = 45, .neckBase = 0.6f, .neckTop = 0.5f,
     .headLength = 0.42f, .headDepth = 0.42f, .headWidth = 0.38f, .headDroop = 48,
     .muzzle = 0.52f, .muzzleSquare = 0.1f, .upperLeg = 0.066f, .lowerLeg = 0.036f,
     .legReach = 1.1f, .tailDroop = 72, .tailRadius = 0.018f, .ears = Ears::Long,
     .earLength = 0.36f, .coat = Hex("#f0eee8"), .under = Hex("#f4f2ec"),
     .legs = Hex("#f0eee8"), .muzzleColor = Hex("#2a2826"), .detail = Hex("#161616"),
     .underShare = 0},
};

// Gives a unit vector in the YZ plane, so callers can multiply it by a length directly. A sign of
// -1 turns it to face backwards: the bear's tail, Pitched(-30, -1), is about (0, -0.5, -0.87).
Vector3 Pitched(float degreesUp, float sign = 1) {
    const float a = glm::radians(degreesUp);
    return {0, std::sin(a), sign * std::cos(a)};
}

}  // namespace

std::string EarName(bool left) {
    return left ? "EarL" : "EarR";
}

std::string TrunkName(int segment) {
    return segment == 0 ? "Trunk" : "Trunk" + std::to_string(segment + 1);
}

// Each trunk segment is a child of the one before it, so the path grows by one name per segment:
// segment 1 gives "Body/Neck/Head/Trunk/Trunk2". A negative segment gives the head's own path.
std::string TrunkPath(int segment) {
    std::string path = kHeadPath;
    for (int i = 0; i <= segment; ++i) path += "/" + TrunkName(i);
    return path;
}

std::string UpperLegPath(const Leg& leg) {
    return std::string(kBody) + "/" + leg.name;
}

std::string LowerLegName(const Leg& leg) {
    return leg.name + "Lower";
}

// The lower leg hangs under the upper one, as in "Body/LegFL/LegFLLower", which is why SolveLeg
// returns its rotation relative to the upper leg.
std::string LowerLegPath(const Leg& leg) {
    return UpperLegPath(leg) + "/" + LowerLegName(leg);
}

// Replaces the first three letters, so "LegHR" becomes "FootHR". The leg must already have its
// name: substr throws when the string is shorter than three characters.
std::string FootName(const Leg& leg) {
    return "Foot" + leg.name.substr(3);
}

// The enum value is the row number, so the table must stay in the order of AnimalType. Values
// outside 0 to 9 fall back to the first or last row; a new species needs a row, an enum value and
// a higher upper bound here.
const Species& SpeciesOf(AnimalType type) {
    const int i = std::clamp(static_cast<int>(type), 0, 9);
    return kSpecies[i];
}

// One factor scales both shoulder and length, so the allowed range is the overlap of the two. For
// the bear the lower limits are 0.8 by shoulder and 0.837 by length, the upper ones 1.2 and 1.163,
// which leaves about 0.840 to 1.159 after the margins. The overlap must stay wider than those
// margins, because std::clamp needs lo to be no greater than hi.
float ClampScale(const Species& s, float scale) {
    // A hair inside the range: the built surface rounds the figures by a millimetre or two.
    const float lo = std::max(s.shoulderMin / s.shoulder, s.lengthMin / s.length) * 1.003f;
    const float hi = std::min(s.shoulderMax / s.shoulder, s.lengthMax / s.length) * 0.997f;
    return std::clamp(scale, lo, hi);
}

// The order of the steps matters. Torso length depends on the reach of neck, head and trunk, while
// the neck base's z, the tail base and the hips depend on torso length.
Rig MakeRig(AnimalType type, float scale) {
    const Species& sp = SpeciesOf(type);
    Rig r{};
    r.species = &sp;
    r.type = type;
    // Everything below uses the clamped r.scale; the raw argument would let the animal leave its
    // species' range.
    r.scale = ClampScale(sp, scale);
    r.shoulder = sp.shoulder * r.scale;
    r.length = sp.length * r.scale;
    r.depth = sp.depth * r.shoulder;
    r.width = sp.width * r.depth;
    const float halfDepth = r.depth * 0.5f;
    r.crest = type == AnimalType::boar ? 0.08f * r.shoulder : 0;
    // Lowers the body's centre so that the hump and crest end at shoulder height instead of adding
    // to it. For a bear at scale 1, half the depth is 0.35 m and the hump makes that 0.455 m, so
    // the centre sits at 1.25 - 0.455 = 0.795 m.
    r.bodyPosition = {0, r.shoulder - (1 + sp.hump) * halfDepth - r.crest, 0};

    r.neckBase = {0, 0.5f * halfDepth, 0};  // z set once the torso length is known
    r.neckLength = sp.neckLength * r.shoulder;
    r.neckRotation = engine::math::FromToRotation(Forward, Pitched(sp.neckRise));
    r.headLength = sp.headLength * r.shoulder;
    r.headDepth = sp.headDepth * r.headLength;
    r.headWidth = sp.headWidth * r.headLength;
    const Vector3 headDir = Pitched(-sp.headDroop);
    // The droop is measured from level, not from the neck. Taking the neck's rotation out makes
    // this a local rotation, so changing neckRise does not tilt the resting head.
    r.headRotation = glm::inverse(r.neckRotation) * engine::math::FromToRotation(Forward, headDir);

    r.uprightInHead = glm::inverse(r.neckRotation * r.headRotation);
    const Vector3 neckReach = Pitched(sp.neckRise) * r.neckLength;
    const Vector3 headReach = headDir * r.headLength;
    // Adds up the heights along the chain from body to neck base, neck and head. The trunk's
    // length below is worked out from this.
    const float noseHeight = r.bodyPosition.y + r.neckBase.y + neckReach.y + headReach.y;
    // The trunk hangs in three segments, curling a little forward at the tip.
    r.trunkDirections = {glm::normalize(Vector3{0, -0.8f, 0.45f}), glm::normalize(Vector3{0, -1, 0.08f}),
                         glm::normalize(Vector3{0, -1, -0.1f})};
    Quaternion parent = r.neckRotation * r.headRotation;
    // The directions are given in root space, but each segment needs a rotation relative to its
    // parent. The parent starts as the head and becomes the segment just handled. This runs for
    // all species; the ones without a trunk simply get a trunk length of 0.
    for (int i = 0; i < 3; ++i) {
        const Quaternion world = engine::math::FromToRotation(Forward, r.trunkDirections[i]);
        r.trunkRotations[i] = glm::inverse(parent) * world;
        parent = world;
    }
    // Three equal segments of length t along unit directions descend t times this sum, about 2.86.
    // Dividing by it makes the tip stop 0.06 m times the scale above the ground: an elephant at
    // scale 1 has its nose near 1.81 m and gets a trunk of about 1.84 m.
    const float drop = -(r.trunkDirections[0].y + r.trunkDirections[1].y + r.trunkDirections[2].y);
    r.trunkLength = type == AnimalType::elephant ? 3 * (noseHeight - 0.06f * r.scale) / drop : 0;
    // Tail base at -L/2, neck base at 0.4 L: the nose lands at the species' length.
    r.torsoLength = (r.length - r.trunkLength - neckReach.z - headReach.z) / 0.9f;
    // The divisor 0.9 above is the half torso behind the centre plus the 0.4 in front of it. For a
    // bear at scale 1, 2.15 m less 0.37 m of neck and 0.45 m of head leaves 1.33 m, so the torso
    // is about 1.48 m. The trunk is subtracted at its full length even though it hangs down.
    r.neckBase.z = 0.4f * r.torsoLength;

    // The tail starts slightly inside the torso's rear end, and its length is not part of the
    // head-and-body figure.
    r.tailBase = {0, 0.45f * halfDepth, -0.47f * r.torsoLength};
    r.tailRotation = engine::math::FromToRotation(Forward, Pitched(-sp.tailDroop, -1));
    r.tailLength = sp.tail * r.scale;

    // This order must match LegIndex, and the front and left flags are derived from the index: the
    // first two are front legs, the even ones left legs, on the -x side.
    const char* names[] = {"LegFL", "LegFR", "LegHL", "LegHR"};
    for (int i = 0; i < 4; ++i) {
        Leg& leg = r.legs[i];
        leg.name = names[i];
        leg.front = i < 2;
        leg.left = i % 2 == 0;
        leg.hip = {(leg.left ? -1.0f : 1.0f) * 0.55f * r.width * 0.5f, -0.35f * halfDepth,
                   (leg.front ? 0.3f : -0.32f) * r.torsoLength};
        // hipHeight reads leg.hip, so the hip has to be set first. A bear's hip at scale 1 is
        // 0.6725 m up and its bones total 0.726 m; the surplus is what bends the joint.
        const float bones = sp.legReach * r.hipHeight(leg);
        leg.upper = bones * (leg.front ? 0.48f : 0.5f);
        leg.lower = bones - leg.upper;
        leg.upperRadius = sp.upperLeg * r.shoulder;
        leg.lowerRadius = sp.lowerLeg * r.shoulder;
        // SolveLeg works in Body space, hence the subtraction. It reads the hip, the bone lengths
        // and the front flag, so those must be filled in before this call.
        SolveLeg(leg, r.restFoot(leg) - r.bodyPosition, leg.restUpper, leg.restLower);
    }
    return r;
}

// Solves the triangle of hip, knee and foot with the law of cosines. The foot's x is ignored, so a
// leg swings only fore and aft. A foot that is too far or too near is replaced by the closest
// reachable point on the line from the hip.
void SolveLeg(const Leg& leg, const Vector3& foot, Quaternion& upper, Quaternion& lower) {
    // In the leg's plane: z forward, y up.
    const engine::Vector2 hip{leg.hip.z, leg.hip.y};
    const engine::Vector2 to = engine::Vector2{foot.z, foot.y} - hip;
    const float a = leg.upper, b = leg.lower;
    // The triangle only closes between the difference and the sum of the bone lengths. Staying
    // just inside both ends also keeps reach above zero, since it is a divisor below.
    const float reach = std::clamp(glm::length(to), std::abs(a - b) + 1e-4f, (a + b) * 0.9999f);
    // A foot right on the hip has no direction to normalise, so the leg then aims straight down.
    const engine::Vector2 u = glm::length(to) > 1e-6f ? glm::normalize(to) : engine::Vector2{0, -1};
    // The clamp keeps rounding from pushing the cosine past 1, which would make the square root
    // below NaN. A resting bear's front leg has bones of 0.349 and 0.378 m and a reach of 0.6725
    // m, giving a cosine near 0.92, an angle of about 23 degrees.
    const float cosHip = std::clamp((a * a + reach * reach - b * b) / (2 * a * reach), -1.0f, 1.0f);
    const float sinHip = std::sqrt(1 - cosHip * cosHip);
    // Perpendicular to the line from hip to foot. With the foot straight below, u is (0, -1) and
    // this is (1, 0), which is forward; the sign flips it for hind legs.
    const engine::Vector2 side = engine::Vector2{-u.y, u.x} * (leg.front ? 1.0f : -1.0f);
    const engine::Vector2 knee = u * (a * cosHip) + side * (a * sinHip);
    const engine::Vector2 shin = u * reach - knee;
    const Vector3 upperDir = glm::normalize(Vector3{0, knee.y, knee.x});
    const Vector3 lowerDir = glm::normalize(Vector3{0, shin.y, shin.x});
    // Both bones point down when unrotated, so the rotations start from Down. The shin's is then
    // taken relative to the upper leg, which must therefore be written first.
    upper = engine::math::FromToRotation(Down, upperDir);
    lower = glm::inverse(upper) * engine::math::FromToRotation(Down, lowerDir);
}

}  // namespace game::animal
