#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

enum class AnimalType { bear = 0, boar, elephant, fox, hippo, lion, rhino, stag, wolf, zebra };

// Builds a low-poly animal of a species under its object when it is created: a jointed
// hierarchy (Body, Vitals, Neck, Head, legs LegFL/LegFLLower…, Tail and the species' own
// parts) whose hit parts each carry a collider, a kinematic Rigidbody and a BulletTimeTarget,
// and the keyframed clips of an Animation on the same object ("Idle", "Walk", "Run",
// "Attack", "Death" and the species' own run and attack names). The same seed builds the
// same animal; seeds vary the size by up to 5 % within the species' real range.
class AnimalModel : public engine::Component {
public:
    AnimalType species = AnimalType::stag;
    int seed = 1;
    // Component types added to every hit part, so a prefab can mark the parts (hit tags).
    std::vector<std::string> partComponents;

    void Awake() override;
    bool TakesFrameSteps() const override { return false; }

    // Builds the animal once; later calls do nothing.
    void Build();
    bool built() const { return built_; }

    // The ground speed in m/s the clip's stride was made for (0 for clips that stand still):
    // playing it at speed v / ClipSpeed keeps the feet from sliding.
    float ClipSpeed(std::string_view clip) const;
    // The species' clip names for a charge, e.g. "run" and "4LegsClawsAttackR" for a bear.
    static std::string_view RunClipName(AnimalType type);
    static std::string_view AttackClipName(AnimalType type);
    static std::string_view SpeciesName(AnimalType type);  // "Bear"

private:
    std::vector<std::pair<std::string, float>> clipSpeeds_;
    bool built_ = false;
};

}  // namespace game

LONGSHOT_ENUM_NAMES(game::AnimalType, {"bear", game::AnimalType::bear},
                    {"boar", game::AnimalType::boar}, {"elephant", game::AnimalType::elephant},
                    {"fox", game::AnimalType::fox}, {"hippo", game::AnimalType::hippo},
                    {"lion", game::AnimalType::lion}, {"rhino", game::AnimalType::rhino},
                    {"stag", game::AnimalType::stag}, {"wolf", game::AnimalType::wolf},
                    {"zebra", game::AnimalType::zebra});
