#pragma once
#include <string>

namespace sdk::ads {

// Why a load or a show did not happen, as the network words it.
struct AdError {
    std::string message;
};

// What a rewarded ad grants when it has been watched to the end.
struct Reward {
    std::string type;
    double amount = 0;
};

// What the initialisation completion reports; the network is usable either way.
struct InitializationStatus {
    bool ready = false;
    std::string description;
};

// Banner sizes in canvas units of the ad layer (a 1280x720 reference screen).
struct AdSize {
    int width = 320;
    int height = 50;

    static AdSize Banner() { return {320, 50}; }
    static AdSize LargeBanner() { return {320, 100}; }
    static AdSize MediumRectangle() { return {300, 250}; }
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

}  // namespace sdk::ads
