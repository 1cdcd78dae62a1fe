/*
 * Builds the table that pairs each sound's name with a flag and the function that renders it.
 * Building it renders nothing: an entry holds a callable, and samples are computed only when that
 * callable is run. One-shots and loops with a single recipe are listed by hand, while footsteps
 * are generated from ground and variant.
 */
#include "tools/sfx/Sounds.h"

namespace sfx {

std::vector<SoundDef> AllSounds() {
    // The flag is true for the ambient beds, whose renderers join the end to the start, and false
    // for sounds such as the impacts, which fade to rest.
    std::vector<SoundDef> sounds = {
        {"rifle_shot", false, RifleShot},
        {"bullet_crack", false, BulletCrack},
        {"empty_click", false, EmptyClick},
        {"bolt_open", false, BoltOpen},
        {"bolt_close", false, BoltClose},
        {"bolt_cycle", false, BoltCycle},
        {"mag_out", false, MagOut},
        {"mag_in", false, MagIn},
        {"impact_body", false, ImpactBody},
        {"impact_wood", false, ImpactWood},
        {"impact_rock", false, ImpactRock},
        {"impact_metal", false, ImpactMetal},
        {"ricochet", false, RicochetWhine},
        {"button_click", false, ButtonClick},
        {"win_jingle", false, WinJingle},
        {"fail_jingle", false, FailJingle},
        {"breath_in", false, BreathIn},
        {"breath_out", false, BreathOut},
        {"animal_stag", false, StagCall},
        {"animal_boar", false, BoarCall},
        {"animal_bear", false, BearCall},
        {"animal_wolf", false, WolfCall},
        {"animal_lion", false, LionCall},
        {"animal_elephant", false, ElephantCall},
        {"charge_roar", false, ChargeRoar},
        {"charge_grunt", false, ChargeGrunt},
        {"charge_trumpet", false, ChargeTrumpet},
        {"wind_loop", true, WindLoop},
        {"ambient_forest", true, AmbientForest},
        {"ambient_savanna", true, AmbientSavanna},
        {"ambient_highlands", true, AmbientHighlands},
        {"menu_music", true, MenuMusic},
    };
    // Plain footstep_N is the forest floor of leaves and twigs.
    static constexpr std::pair<Ground, const char*> grounds[] = {{Ground::ForestFloor, ""},
                                                                 {Ground::Grass, "grass_"},
                                                                 {Ground::Dry, "dry_"},
                                                                 {Ground::Snow, "snow_"}};
    for (auto [ground, label] : grounds) {
        for (int variant = 0; variant < 4; ++variant) {
            // Names count from 1 but Footstep gets the variant from 0, so Snow with variant 2
            // becomes "footstep_snow_3". Both values are captured by copy because the lambda
            // outlives the loop variables.
            sounds.push_back({"footstep_" + std::string(label) + std::to_string(variant + 1), false,
                              [ground = ground, variant] { return Footstep(ground, variant); }});
        }
    }
    return sounds;
}

}  // namespace sfx
