// Config files, then a read of each kind of setting.
#include "engine/core/Config.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietLog();
    const auto file = fuzzing::WriteScratch(
        "config.json", std::string_view(reinterpret_cast<const char*>(data), size));
    // Settings are read only after a successful load. Their values are ignored, since a run fails
    // only by crashing or tripping a sanitizer.
    if (engine::Config::Load(file)) {
        engine::Config::Bool("offline");
        engine::Config::String("ads.bannerId");
        engine::Config::Number("net.timeout");
        engine::Config::Find("a.b.c");
    }
    return 0;
}
