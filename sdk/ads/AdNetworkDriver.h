#pragma once
#include "engine/core/Component.h"

namespace sdk::ads {

// The test network's own object in the scene that survives loads: it delivers the network's
// callbacks once a frame, so none runs inside the call that caused it.
class AdNetworkDriver : public engine::Component {
public:
    void Update() override;
};

}  // namespace sdk::ads
