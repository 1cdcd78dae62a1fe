#pragma once
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// A heightfield: `width` samples along x by `depth` along z, cellSize metres apart, stored row
// by row along x (index z · width + x). The grid starts at the object's position and runs
// toward +x and +z; each cell is split along its (x, z)-(x + 1, z + 1) diagonal. Heights are
// metres above the object. Rays hit it from either side.
class TerrainCollider final : public Collider {
public:
    void SetHeights(int width, int depth, float cellSize, std::vector<float> heights);
    void SetHeights(int width, int depth, Vector2 cellSize, std::vector<float> heights);
    int width() const { return width_; }
    int depth() const { return depth_; }
    Vector2 cellSize() const { return cellSize_; }
    const std::vector<float>& heights() const;

protected:
    Shape BuildShape(const Vector3& scale) override;
    // Bullet centres a heightfield on its bounds.
    Vector3 shapeOffset() const override;

private:
    friend struct TerrainFields;
    bool CheckGrid() const;

    int width_ = 0;
    int depth_ = 0;
    Vector2 cellSize_{1};
    std::shared_ptr<const std::vector<float>> heights_;
    float minHeight_ = 0;
    float maxHeight_ = 0;
};

}  // namespace engine
