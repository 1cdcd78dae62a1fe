/*
 * Turns a grid of height samples into a Bullet heightfield. Both ways in, code and scene fields,
 * end in the SetHeights that stores the grid with its height range and calls ShapeChanged;
 * BuildShape checks the grid before making a shape from it. The samples sit in a shared, constant
 * vector because Bullet reads them in place instead of copying them.
 */
#include "engine/physics/TerrainCollider.h"
#include "engine/core/TypeRegistry.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletGlue.h"

namespace engine {

void TerrainCollider::SetHeights(int width, int depth, float cellSize, std::vector<float> heights) {
    SetHeights(width, depth, Vector2(cellSize), std::move(heights));
}

void TerrainCollider::SetHeights(int width, int depth, Vector2 cellSize,
                                 std::vector<float> heights) {
    width_ = width;
    depth_ = depth;
    cellSize_ = cellSize;
    // The range must be taken before the vector is moved away below; an empty one has no elements
    // to dereference, hence the zeros.
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    minHeight_ = heights.empty() ? 0 : *low;
    maxHeight_ = heights.empty() ? 0 : *high;
    // A new vector each time, so a shape still using the old samples never sees them change.
    heights_ = std::make_shared<const std::vector<float>>(std::move(heights));
    ShapeChanged();
}

const std::vector<float>& TerrainCollider::heights() const {
    static const std::vector<float> kNone;
    return heights_ ? *heights_ : kNone;
}

bool TerrainCollider::CheckGrid() const {
    std::string problem;
    // Needs heights_ to be set. The size test matters most: Bullet reads width · depth samples
    // from the bare pointer without knowing where they end.
    if (width_ < 2 || depth_ < 2)
        problem = "a grid of " + std::to_string(width_) + " x " + std::to_string(depth_) +
                  " samples; it needs at least 2 x 2";
    else if (heights_->size() != static_cast<size_t>(width_) * depth_)
        problem = std::to_string(heights_->size()) + " heights for a grid of " +
                  std::to_string(width_) + " x " + std::to_string(depth_);
    else if (!(cellSize_.x > 0 && cellSize_.y > 0))
        problem = "a cell size that is not positive";
    else if (!std::all_of(heights_->begin(), heights_->end(),
                          [](float h) { return std::isfinite(h); }))
        problem = "heights that are not finite numbers";
    if (problem.empty()) return true;
    Log::Error("TerrainCollider on \"" + gameObject().name() + "\" has " + problem +
               "; it collides with nothing");
    return false;
}

Collider::Shape TerrainCollider::BuildShape(const Vector3& scale) {
    if (!heights_ || !CheckGrid()) return {};
    auto shape = std::make_unique<btHeightfieldTerrainShape>(
        width_, depth_, heights_->data(), minHeight_, maxHeight_, 1, /*flipQuadEdges=*/true);
    // Samples lie one unit apart in Bullet, so the cell size becomes part of the scale: 2 m cells
    // at scale (1, 3, 1) give (2, 3, 2).
    shape->setLocalScaling(ToBt(Vector3(cellSize_.x, 1, cellSize_.y) * scale));
    shape->buildAccelerator();
    // Handing heights_ over with the shape keeps the samples alive as long as the shape's holder
    // keeps both.
    return {std::move(shape), heights_};
}

Vector3 TerrainCollider::shapeOffset() const {
    // Half the grid's extent and the middle of its height range: 5 x 3 samples with 2 m cells and
    // heights from -1 to 3 give (4, 1, 2).
    return {(width_ - 1) * cellSize_.x * 0.5f, (minHeight_ + maxHeight_) * 0.5f,
            (depth_ - 1) * cellSize_.y * 0.5f};
}

// Scene files give the grid as four fields; the last one read builds it.
struct TerrainFields {
    static void Width(TerrainCollider& c, const Json& j, LoadContext& ctx) {
        int width = 0;
        ReadField(j, width, ctx);
        // Passes the other fields as they stand, with a copy of the samples, so the fields may
        // come in any order.
        c.SetHeights(width, c.depth_, c.cellSize_, c.heights());
    }
    static void Depth(TerrainCollider& c, const Json& j, LoadContext& ctx) {
        int depth = 0;
        ReadField(j, depth, ctx);
        c.SetHeights(c.width_, depth, c.cellSize_, c.heights());
    }
    static void CellSize(TerrainCollider& c, const Json& j, LoadContext& ctx) {
        float size = 0;
        ReadField(j, size, ctx);
        // A single number picks the float overload, so cells set by this field are square.
        c.SetHeights(c.width_, c.depth_, size, c.heights());
    }
    static void Heights(TerrainCollider& c, const Json& j, LoadContext& ctx) {
        std::vector<float> heights;
        ReadField(j, heights, ctx);
        c.SetHeights(c.width_, c.depth_, c.cellSize_, std::move(heights));
    }
};

LONGSHOT_REGISTER_TYPE(TerrainCollider) {
    type.Base<Collider>();
    type.Field("width", TerrainFields::Width);
    type.Field("depth", TerrainFields::Depth);
    type.Field("cellSize", TerrainFields::CellSize);
    type.Field("heights", TerrainFields::Heights);
}

}  // namespace engine
