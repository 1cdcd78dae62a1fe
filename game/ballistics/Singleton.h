/*
 * Gives T one shared instance per run, set by Awake or found in the scene by the first call to
 * instance() before that. A derived class that overrides Awake must call this one, or neither the
 * registration nor the duplicate check happens.
 */
#pragma once
#include <mutex>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/StaticReset.h"

namespace game {

// One scene instance of T, registered when it is created; a later copy destroys itself.
template <class T>
class Singleton : public engine::Component {
public:
    static T* instance() {
        std::lock_guard lock(m_instanceLock);
        // The exit flag stops a late caller from starting a new scene search while the application
        // quits.
        if (!m_instance && !m_exiting && engine::Engine::HasCurrent())
            m_instance = engine::FindObjectOfType<T>();
        return m_instance.get();
    }

    void Awake() override {
        // The static local registers the reset once for each T, however many instances wake up.
        // The reset lets a new run start without the old instance and exit flag.
        [[maybe_unused]] static const bool registered = engine::StaticReset::Register([] {
            m_instance.reset();
            m_exiting = false;
        });
        if (!m_instance) {
            m_instance = GetComponent<T>();
        } else if (m_instance.get() != static_cast<engine::Component*>(this)) {
            engine::Destroy(&gameObject());
            engine::Log::Error(
                "Ballistics and Sniper System singleton already exists in the scene, deleting "
                "object.");
        }
        if (m_dontDestroyOnLoad) engine::DontDestroyOnLoad(&gameObject());
    }

    void OnApplicationQuit() override { m_exiting = true; }

    bool m_dontDestroyOnLoad = false;

private:
    static inline engine::Ref<T> m_instance;
    static inline std::mutex m_instanceLock;
    static inline bool m_exiting = false;
};

}  // namespace game
