/*
 * Keeps one non-owning pointer to the registered view; a later Register replaces an earlier one.
 */
#include "engine/platform/ViewAim.h"

namespace engine {
namespace {

ViewAim* registered = nullptr;

}  // namespace

ViewAim* ViewAim::current() {
    return registered;
}

void ViewAim::Register(ViewAim& aim) {
    registered = &aim;
}

void ViewAim::Unregister(const ViewAim& aim) {
    // A view that has been replaced must not clear its successor when it unregisters late.
    if (registered == &aim) registered = nullptr;
}

}  // namespace engine
