/*
 * Assembles a jointed animal from a seeded rig, then gives it its animation clips. Build draws a
 * size and shade from the seed, makes the rig, lets Builder create the part hierarchy, and fills
 * the Animation from MakeClips. The clips address parts by their path, so the object names and
 * nesting made here must match the paths used there. Clip speeds are kept beside the names for
 * ClipSpeed.
 */
#include "game/targets/AnimalModel.h"

#include <algorithm>
#include <memory>
#include <random>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/bullettime/BulletTimeTarget.h"
#include "game/targets/AnimalModelClips.h"
#include "game/targets/AnimalModelParts.h"
#include "game/targets/AnimalModelRig.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using namespace animal;

// Holds references to the caller's rig, root and component list, so it must not outlive the Build
// call that makes it.
struct Builder {
    const Rig& rig;
    GameObject& root;
    std::shared_ptr<engine::render::Material> material;
    const std::vector<std::string>& partComponents;

    // The part joins the root's scene and takes its layer and tag. The parent is set before the
    // position and rotation, which are given in the parent's space.
    GameObject* Child(GameObject& parent, const std::string& name, const Vector3& position,
                      const Quaternion& rotation = engine::math::Identity()) {
        GameObject* go = GameObject::Create(name, root.scene());
        go->SetLayer(root.layer());
        go->SetTag(root.tag());
        go->transform().SetParent(&parent.transform(), false);
        go->transform().SetLocalPosition(position);
        go->transform().SetLocalRotation(rotation);
        return go;
    }

    void Draw(GameObject& go, MeshPtr mesh) {
        // A species without this part yields no mesh; the object then stays as a bare joint.
        if (!mesh) return;
        go.AddComponent<engine::render::MeshFilter>()->mesh = std::move(mesh);
        go.AddComponent<engine::render::MeshRenderer>()->sharedMaterial = material;
    }

    // A hit zone: the body, its collider and the bullet-time marker.
    template <class C>
    C* HitPart(GameObject& go) {
        auto* body = go.AddComponent<engine::Rigidbody>();
        // Kinematic and without gravity, so the part follows its joint instead of falling or being
        // pushed away.
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        C* collider = go.AddComponent<C>();
        go.AddComponent<BulletTimeTarget>();
        // An unknown type name costs a warning, not the part; the remaining types are still added.
        for (const std::string& type : partComponents)
            if (!go.AddComponent(type))
                engine::Log::Warning("AnimalModel on \"" + root.name() + "\": no component type \"" +
                                     type + "\" to add to " + go.name());
        return collider;
    }

    void Capsule(GameObject& go, const Vector3& center, float radius, float height, int direction) {
        auto* c = HitPart<engine::CapsuleCollider>(go);
        c->SetDirection(direction);
        c->SetRadius(radius);
        // A capsule cannot be shorter than its two end caps: radius 0.3 with height 0.5 becomes
        // height 0.6.
        c->SetHeight(std::max(height, 2 * radius));
        c->SetCenter(center);
    }

    void Build() {
        GameObject& body = *Child(root, kBody, rig.bodyPosition);
        Draw(body, TorsoMesh(rig));
        // Half the smaller cross-section less 5 %: depth 0.5 and width 0.4 give 0.19.
        const float bodyRadius = std::min(rig.depth, rig.width) * 0.5f * 0.95f;
        Capsule(body, {0, 0, 0}, bodyRadius, rig.torsoLength * 0.95f, 2);

        // Heart and lungs behind the foreleg: a third of the shoulder height across, standing
        // just proud of the flanks so a broadside shot meets it before the body.
        const float vital = rig.shoulder / 3;
        const Leg& fore = rig.legs[kFL];
        // For a shoulder height of 0.9 the box is 0.3 across and centred 0.165 behind the fore
        // hip, which leaves its front face 0.015 behind that hip.
        GameObject& vitals =
            *Child(body, "Vitals", {0, -0.15f * rig.depth * 0.5f, fore.hip.z - 0.55f * vital});
        auto* box = HitPart<engine::BoxCollider>(vitals);
        // The extra width is split over both flanks, 0.02 each at scale 1.
        box->SetSize({rig.width + 0.04f * rig.scale, vital, vital});

        BuildNeckAndHead(body);
        for (const Leg& leg : rig.legs) BuildLeg(body, leg);

        GameObject& tail = *Child(body, "Tail", rig.tailBase, rig.tailRotation);
        Draw(tail, TailMesh(rig));
        // The floor keeps a thin tail from getting a collider too small to hit.
        const float tailRadius = std::max(rig.species->tailRadius * rig.shoulder, 0.02f * rig.scale);
        Capsule(tail, {0, 0, rig.tailLength * 0.5f}, tailRadius, rig.tailLength, 2);
    }

    void BuildNeckAndHead(GameObject& body) {
        const Species& sp = *rig.species;
        GameObject& neck = *Child(body, "Neck", rig.neckBase, rig.neckRotation);
        Draw(neck, NeckMesh(rig));
        // Kept thinner than the drawn neck where it is short, so it does not swallow the head.
        const float neckRadius = std::min((sp.neckBase + sp.neckTop) * 0.25f * rig.depth, 0.6f * rig.neckLength);
        // Centred at 0.4 of the length, not the middle, which shifts the capsule back into the
        // body and clears the head end.
        Capsule(neck, {0, 0, rig.neckLength * 0.4f}, neckRadius, rig.neckLength, 2);
        if (MeshPtr mane = ManeMesh(rig)) Draw(*Child(neck, "Mane", {0, 0, 0}), mane);

        GameObject& head = *Child(neck, "Head", {0, 0, rig.neckLength}, rig.headRotation);
        Draw(head, HeadMesh(rig));
        const float headRadius = (rig.headDepth + rig.headWidth) * 0.22f;
        // Runs from 0.1 head lengths behind the joint to the tip of the head: 0.45 minus and plus
        // 0.55.
        Capsule(head, {0, 0, rig.headLength * 0.45f}, headRadius, rig.headLength * 1.1f, 2);
        // Ears, antlers, horns and tusks are drawn only; they get no collider and no bullet-time
        // marker.
        for (bool left : {true, false})
            Draw(*Child(head, EarName(left), EarRoot(rig, left), rig.uprightInHead), EarMesh(rig, left));
        if (MeshPtr antlers = AntlersMesh(rig))
            Draw(*Child(head, "Antlers", AntlersRoot(rig), rig.uprightInHead), antlers);
        if (MeshPtr horns = HornsMesh(rig))
            Draw(*Child(head, "Horns", HornsRoot(rig), rig.uprightInHead), horns);
        if (MeshPtr tusks = TusksMesh(rig))
            Draw(*Child(head, "Tusks", TusksRoot(rig), rig.uprightInHead), tusks);
        if (rig.trunkLength > 0) BuildTrunk(head);
    }

    // Chains three equal segments, each a child of the one before, so bending one carries the rest
    // along. The radii taper as 0.17, 0.13 and 0.09 times the scale.
    void BuildTrunk(GameObject& head) {
        const float segment = rig.trunkLength / 3;
        GameObject* parent = &head;
        Vector3 at{0, -0.08f * rig.headDepth, rig.headLength * 0.98f};
        for (int i = 0; i < 3; ++i) {
            GameObject& part = *Child(*parent, TrunkName(i), at, rig.trunkRotations[i]);
            Draw(part, TrunkMesh(rig, i));
            Capsule(part, {0, 0, segment * 0.5f}, (0.17f - 0.04f * i) * rig.scale, segment, 2);
            parent = &part;
            // The first joint sits on the head; later ones start where the previous segment ends.
            at = {0, 0, segment};
        }
        Child(*parent, "TrunkTip", at);
    }

    // Leg bones hang along negative y, hence capsule direction 1 where the other parts use 2. The
    // lower leg is jointed at the end of the upper one, and the foot is an empty object marking
    // the end of the chain.
    void BuildLeg(GameObject& body, const Leg& leg) {
        GameObject& upper = *Child(body, leg.name, leg.hip, leg.restUpper);
        Draw(upper, UpperLegMesh(rig, leg));
        Capsule(upper, {0, -leg.upper * 0.5f, 0}, leg.upperRadius * 1.1f, leg.upper, 1);
        GameObject& lower = *Child(upper, LowerLegName(leg), {0, -leg.upper, 0}, leg.restLower);
        Draw(lower, LowerLegMesh(rig, leg));
        Capsule(lower, {0, -leg.lower * 0.5f, 0}, leg.lowerRadius * 1.2f, leg.lower, 1);
        Child(lower, FootName(leg), {0, -leg.lower, 0});
    }
};

}  // namespace

void AnimalModel::Awake() {
    Build();
}

void AnimalModel::Build() {
    if (built_) return;
    // Set before the work starts, so a repeated call cannot add a second set of parts.
    built_ = true;
    // The seed's own generator, so the same seed gives the same animal whatever else ran.
    std::mt19937 random(static_cast<uint32_t>(seed) * 2654435761u + static_cast<uint32_t>(species));
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // Size spans 0.95 to 1.05 and shade 0.96 to 1.04. Both draw from one generator, so swapping
    // these lines or adding a draw before them changes the animal of an existing seed.
    const float scale = 1 + 0.05f * unit(random);
    const float shade = 1 + 0.04f * unit(random);
    const Rig rig = MakeRig(species, scale);

    auto material = std::make_shared<engine::render::Material>(engine::render::ShaderKind::Lit);
    material->color = {shade, shade, shade, 1};
    Builder{rig, gameObject(), material, partComponents}.Build();

    // An Animation already on the object is reused, which keeps its chosen clip and its autoplay
    // setting.
    auto* animation = GetComponent<engine::Animation>();
    if (!animation) animation = gameObject().AddComponent<engine::Animation>();
    clipSpeeds_.clear();
    for (const NamedClip& clip : MakeClips(rig)) {
        animation->AddClip(clip.clip, clip.name);
        clipSpeeds_.emplace_back(clip.name, clip.speed);
    }
    // A prefab may name another of the clips to start with; otherwise the animal idles.
    if (!animation->clip()) animation->SetDefaultClip("Idle");
    // The clips exist only from here on, so automatic playback is started by hand unless something
    // is already playing.
    if (animation->playAutomatically() && !animation->isPlaying() && animation->isActiveAndEnabled())
        animation->Play();
}

float AnimalModel::ClipSpeed(std::string_view clip) const {
    // An unknown name gives 0, the same as a standing clip, so callers must test before dividing
    // by the result.
    for (const auto& [name, speed] : clipSpeeds_)
        if (name == clip) return speed;
    return 0;
}

std::string_view AnimalModel::SpeciesName(AnimalType type) {
    return SpeciesOf(type).name;
}

// MakeClips adds the run clip under this same result, so the charge finds it whatever the
// spelling. Names are compared exactly: "run" and "Run" are two entries.
std::string_view AnimalModel::RunClipName(AnimalType type) {
    switch (type) {
        case AnimalType::elephant:
            return "amble";
        case AnimalType::zebra:
            return "galop";
        default:
            return "run";
    }
}

std::string_view AnimalModel::AttackClipName(AnimalType type) {
    switch (type) {
        case AnimalType::bear: return "4LegsClawsAttackR";
        case AnimalType::boar: return "attack1";
        case AnimalType::elephant: return "TuskComboAttack";
        case AnimalType::fox: return "bite";
        case AnimalType::hippo: return "bite";
        case AnimalType::lion: return "clawsAttackCombo";
        case AnimalType::rhino: return "2HitAttack";
        case AnimalType::stag: return "hornAttack1";
        case AnimalType::wolf: return "standBite";
        case AnimalType::zebra: return "getHit";
    }
    // Reached only by a value outside the enum; MakeClips gives every animal a clip of this name.
    return "Attack";
}

LONGSHOT_REGISTER_TYPE(AnimalModel) {
    type.Base<engine::Component>();
    type.Field("species", &AnimalModel::species);
    type.Field("seed", &AnimalModel::seed);
    type.Field("partComponents", &AnimalModel::partComponents);
}

}  // namespace game
