#pragma once
#include "engine/render/Graphics.h"

#include <vector>

namespace engine::render {

// What Graphics has been asked to draw this frame; the render module reads and empties it.
struct GraphicsDraw {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    Matrix4x4 matrix;
    int layer;
};
std::vector<GraphicsDraw>& PendingGraphicsDraws();

}  // namespace engine::render
