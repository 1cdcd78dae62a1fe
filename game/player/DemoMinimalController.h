#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace game {

class BulletProperties;

// Fires a bullet on Space, without any rifle logic.
class DemoMinimalController : public engine::Component {
public:
    void Update() override;

    std::shared_ptr<BulletProperties> m_properties;
    engine::Ref<engine::Transform> m_bulletTimeTransform;
    engine::Ref<engine::Transform> m_bulletTimeBullet;
};

}  // namespace game
