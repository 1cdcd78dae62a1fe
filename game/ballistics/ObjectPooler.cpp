/*
 * Fills a list with inactive copies at start and hands out the first one that is free. The active
 * state is the sole sign of use, so a caller must activate an object before asking for the next,
 * or it gets the same one twice.
 */
#include "game/ballistics/ObjectPooler.h"

#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TypeRegistry.h"

namespace game {

namespace {

// Counts an object already being destroyed as gone, so it is not handed out in its last moments.
bool IsGone(const engine::Ref<engine::GameObject>& object) {
    return !object || object->IsDestroying();
}

}  // namespace

void ObjectPooler::Start() {
    m_pooledObjects.clear();
    for (int i = 0; i < m_pooledAmount; ++i) {
        engine::GameObject* copy = MakeCopy();
        if (!copy) return;
        copy->SetActive(false);
        m_pooledObjects.emplace_back(copy);
    }
}

engine::GameObject* ObjectPooler::GetPooledObject() {
    for (auto& slot : m_pooledObjects) {
        if (IsGone(slot)) {
            engine::GameObject* copy = MakeCopy();
            if (copy) copy->SetActive(false);
            // The replacement takes over the same slot, so lost objects do not make the list
            // longer.
            slot = copy;
            return copy;
        }
        if (!slot->activeInHierarchy()) return slot.get();
    }
    if (!m_willGrow) return nullptr;
    // A grown copy keeps the template's active state.
    engine::GameObject* copy = MakeCopy();
    if (copy) m_pooledObjects.emplace_back(copy);
    return copy;
}

// Returns null without a template; Start then stops filling, which avoids logging the same error
// for each copy.
engine::GameObject* ObjectPooler::MakeCopy() const {
    if (!m_pooledObject) {
        engine::Log::Error("ObjectPooler on \"" + gameObject().name() + "\" has no pooled object.");
        return nullptr;
    }
    return engine::Instantiate(*m_pooledObject);
}

LONGSHOT_REGISTER_TYPE(ObjectPooler) {
    type.Base<engine::Component>();
    type.Field("m_pooledObject", &ObjectPooler::m_pooledObject);
    type.Field("m_pooledAmount", &ObjectPooler::m_pooledAmount);
    type.Field("m_willGrow", &ObjectPooler::m_willGrow);
}

}  // namespace game
