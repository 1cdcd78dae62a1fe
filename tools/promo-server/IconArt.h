#pragma once
#include <string>
#include <vector>

namespace promo_server {

// The icon of one of the publisher's other games, drawn from simple shapes.
struct IconArt {
    std::string name;  // served as /icons/<name>.png
    std::string title;
};

const std::vector<IconArt>& Games();
// A square PNG of `side` pixels; empty for an unknown name.
std::string DrawIconPng(const std::string& name, int side);

}  // namespace promo_server
