#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

// On an outcome panel: each time the panel is shown, logs the outcome and asks for an
// interstitial half a second of real time later.
class showInterst : public engine::Component {
public:
    std::string chkString;

    void OnEnable() override;

private:
    engine::Routine RequestInterstitial();
};

}  // namespace game
