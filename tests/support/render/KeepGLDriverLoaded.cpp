// Mesa's llvmpipe keeps some shader state until its driver is unloaded at exit, which happens
// after the leak checker has looked and leaves it unable to name the frames. Keeping the driver
// mapped keeps that memory reachable, so the leak check reports only our own leaks.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

class KeepGLDriverLoaded : public ::testing::Environment {
public:
    void SetUp() override {
        for (const char* library : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
                                    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(library, RTLD_NOW | RTLD_NODELETE);
    }
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new KeepGLDriverLoaded);

}  // namespace
