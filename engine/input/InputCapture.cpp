#include "engine/input/InputCapture.h"

#include <set>
#include <utility>

#include "engine/core/StaticReset.h"

namespace engine {
namespace {

struct Holders {
    std::set<unsigned long long> held;
    unsigned long long nextId = 1;
};

Holders& State() {
    static Holders holders;
    return holders;
}

}  // namespace

InputCapture InputCapture::Take() {
    Holders& s = State();
    const unsigned long long id = s.nextId++;
    s.held.insert(id);
    return InputCapture(id);
}

InputCapture& InputCapture::operator=(InputCapture&& other) noexcept {
    if (this != &other) {
        Release();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void InputCapture::Release() {
    if (id_ == 0) return;
    State().held.erase(id_);
    id_ = 0;
}

bool InputCapture::active() {
    return !State().held.empty();
}

// A capture left over from an earlier run must not hold the next one's input. Tokens still
// alive then release ids that are already gone, which changes nothing.
LONGSHOT_STATIC_RESET(InputCapture) {
    State().held.clear();
}

}  // namespace engine
