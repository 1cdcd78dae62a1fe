// Level record files through their loader and the check of what can be played.
#include <string_view>

#include "engine/core/Resources.h"
#include "game/level/LevelRecord.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietLog();
    static const bool rooted = [] {
        engine::Resources::SetRoot(fuzzing::ScratchDir());
        return true;
    }();
    (void)rooted;
    fuzzing::WriteScratch(game::LevelRecord::FileOf(1),
                          std::string_view(reinterpret_cast<const char*>(data), size));
    engine::Resources::UnloadAll();
    game::LevelRecord::Load(1);
    return 0;
}
