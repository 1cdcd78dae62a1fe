/*
 * Runs the test network's due callbacks on each Update and registers the component type.
 */
#include "sdk/ads/AdNetworkDriver.h"

#include "engine/core/TypeRegistry.h"
#include "sdk/ads/AdNetwork.h"

namespace sdk::ads {

void AdNetworkDriver::Update() {
    AdNetwork::Pump();
}

LONGSHOT_REGISTER_TYPE(AdNetworkDriver) {
    type.Base<engine::Component>();
}

}  // namespace sdk::ads
