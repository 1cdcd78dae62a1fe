#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"

namespace game {

// Reusable copies of one prefab. An object goes back to the pool by being deactivated.
class ObjectPooler : public engine::Component {
public:
    void Start() override;

    // A free (inactive) copy, a new one when all are in use and the pool may grow, else null.
    engine::GameObject* GetPooledObject();

    std::shared_ptr<engine::Prefab> m_pooledObject;
    int m_pooledAmount = 0;
    bool m_willGrow = false;
    std::vector<engine::Ref<engine::GameObject>> m_pooledObjects;

private:
    engine::GameObject* MakeCopy() const;
};

}  // namespace game
