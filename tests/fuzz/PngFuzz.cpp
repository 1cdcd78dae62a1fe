// Image files through the texture loader's decoding.
#include <span>

#include "engine/render/RenderDevice.h"
#include "engine/render/Texture2D.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs on the first input only; the null device is in place before any texture is made.
    static const bool ready = [] {
        fuzzing::QuietLog();
        engine::render::SetDevice(nullptr);
        return true;
    }();
    (void)ready;
    engine::render::Texture2D texture(1, 1);
    // The result is ignored, because bytes that fail to decode are an ordinary outcome here.
    texture.LoadImage(std::span<const uint8_t>(data, size));
    return 0;
}
