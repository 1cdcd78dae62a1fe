// Mesa's llvmpipe keeps some shader state until its driver is unloaded at exit, which happens
// after the leak checker has looked and leaves it unable to name the frames. Keeping the driver
// mapped keeps that memory reachable, so the leak check reports only our own leaks.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

class KeepGLDriverLoaded : public ::testing::Environment {
public:
    void SetUp() override {
        for (const char* driver : {"swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            if (dlopen(driver, RTLD_NOW | RTLD_NODELETE)) return;
    }
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new KeepGLDriverLoaded);

}  // namespace
