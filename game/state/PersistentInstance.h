#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"

namespace game {

// What becomes of a copy that a reloaded scene brings.
enum class LaterCopies {
    Destroyed,    // at its creation step, so it never starts
    LeftInScene,  // not registered and not kept: it goes with its scene
};

// A holder that outlives scene loads: the first instance created is kept and survives every
// load. T derives from PersistentInstance<T> and does its own creation work in AwakeInstance,
// which only the kept instance runs.
template <class T, LaterCopies kCopies = LaterCopies::Destroyed>
class PersistentInstance : public engine::Component {
public:
    // The kept instance; null before the first one is created.
    static T* Instance() { return instance_.get(); }

    void Awake() final {
        [[maybe_unused]] static const bool registered =
            engine::StaticReset::Register(&PersistentInstance::ResetInstance);
        if (instance_ && instance_.get() != this) {
            if constexpr (kCopies == LaterCopies::Destroyed)
                engine::DestroyImmediate(&gameObject());
            return;
        }
        instance_ = static_cast<T*>(this);
        engine::DontDestroyOnLoad(&gameObject());
        AwakeInstance();
    }

protected:
    virtual void AwakeInstance() {}

private:
    static void ResetInstance() { instance_.reset(); }

    static inline engine::Ref<T> instance_;
};

}  // namespace game
