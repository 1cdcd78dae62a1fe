#include "tools/sfx/Sounds.h"

namespace sfx {

std::vector<SoundDef> AllSounds() {
    std::vector<SoundDef> sounds = {
        {"rifle_shot", false, RifleShot}, {"empty_click", false, EmptyClick},
        {"bolt_open", false, BoltOpen},   {"bolt_close", false, BoltClose},
        {"bolt_cycle", false, BoltCycle}, {"mag_out", false, MagOut},
        {"mag_in", false, MagIn},         {"button_click", false, ButtonClick},
        {"win_jingle", false, WinJingle}, {"fail_jingle", false, FailJingle},
        {"breath_in", false, BreathIn},   {"breath_out", false, BreathOut},
        {"animal_stag", false, StagCall}, {"animal_boar", false, BoarCall},
        {"animal_bear", false, BearCall}, {"animal_wolf", false, WolfCall},
        {"animal_lion", false, LionCall}, {"animal_elephant", false, ElephantCall},
        {"wind_loop", true, WindLoop},    {"menu_music", true, MenuMusic},
    };
    for (int variant = 0; variant < 4; ++variant) {
        sounds.push_back({"footstep_" + std::to_string(variant + 1), false,
                          [variant] { return Footstep(variant); }});
    }
    return sounds;
}

}  // namespace sfx
