#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/platform/Rect.h"

namespace game {

// Watches the device's safe area and tells the panels when it changes (a rotation, a notch).
class SafeAreaDetection : public engine::Component {
public:
    static inline engine::Event<engine::Rect> OnSafeAreaChanged;

    engine::Rect _safeArea;  // screen pixels

    void Awake() override;
    void Update() override;
};

}  // namespace game
