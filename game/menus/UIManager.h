#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

// Shows and hides one panel; the panel starts hidden.
class UIManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> panelMenu;

    void Awake() override;
    void ShowMenu();
    void HideMenu();
};

}  // namespace game
