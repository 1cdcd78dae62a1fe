#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

// Makes the wind of the ballistic environment fluctuate around its starting value.
class WindRandomizer : public engine::Component {
public:
    void Start() override;
    void Update() override;

    engine::Vector3 m_randomization{0.0f};  // km/h, maximum deviation per axis
    float m_randomizationSpeed = 0.0f;
    float m_timer = 0.0f;
    engine::Vector3 m_originalWindSpeed{0.0f};
};

}  // namespace game
