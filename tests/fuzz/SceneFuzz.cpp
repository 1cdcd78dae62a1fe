// Scene and prefab files through the scene loader. The input is a scene file, optionally
// followed by a line "%%" and the prefab file "fuzz/Prefab.json" that the scene may name.
#include <memory>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/render/RenderDevice.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

struct World {
    World() {
        fuzzing::QuietLog();
        engine::render::SetDevice(nullptr);
        engine::Resources::SetRoot(fuzzing::ScratchDir());
    }
    engine::ManualClock clock;
    engine::Engine engine{clock};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World* world = new World;  // lives to the end, like a running game
    (void)world;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kSeparator = "\n%%\n";
    const size_t split = input.find(kSeparator);
    fuzzing::WriteScratch("fuzz/Scene.json", input.substr(0, split));
    fuzzing::WriteScratch("fuzz/Prefab.json", split == std::string_view::npos
                                                  ? std::string_view()
                                                  : input.substr(split + kSeparator.size()));
    engine::Resources::UnloadAll();
    engine::Scene scene("Fuzz");
    engine::SceneLoader::LoadInto(scene, "fuzz/Scene.json");
    return 0;
}
