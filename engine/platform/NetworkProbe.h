#pragma once
#include "engine/platform/Application.h"

namespace engine {

// Asks the operating system whether any network is there.
class NetworkProbe {
public:
    // Local area network when an interface other than loopback is up and running with an
    // address beyond link-local; nothing else is told apart on a desktop.
    static NetworkReachability Probe();
};

}  // namespace engine
