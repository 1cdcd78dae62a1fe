/*
 * Files static renderers under ground cells, so that one box test can rule out a whole cell for a
 * camera. Leaving only nulls an entry; the next walk compacts the array before marking visible
 * cells. Each renderer's staticSlot_ is its index in entries_, so Remove needs one that is in the
 * grid.
 */
#include "engine/render/StaticRendererGrid.h"

#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

int32_t CellCoordinate(float metres) {
    constexpr float kLimit = 1 << 30;
    const float cell = std::floor(metres / StaticRendererGrid::kCellSize);
    // Clamped before the cast, since converting a float outside the int32_t range is undefined.
    // Flooring puts -5 metres in cell -1, not 0.
    return std::isfinite(cell) ? static_cast<int32_t>(std::clamp(cell, -kLimit, kLimit)) : 0;
}

uint64_t CellKey(int32_t x, int32_t z) {
    // Without the inner cast a negative z would sign-extend and overwrite x in the upper half.
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
}

}  // namespace

void StaticRendererGrid::Add(MeshRenderer& renderer, const Bounds& box) {
    const uint32_t cell = CellOf(box);
    if (!box.Empty()) {
        cellBoxes_[cell].Encapsulate(box.min);
        cellBoxes_[cell].Encapsulate(box.max);
    }
    renderer.staticSlot_ = entries_.size();
    entries_.push_back({&renderer, box, cell});
}

void StaticRendererGrid::Remove(MeshRenderer& renderer) {
    entries_[renderer.staticSlot_].renderer = nullptr;
    renderer.staticSlot_ = MeshRenderer::kNotInGrid;
    ++blanks_;
}

// A box without a mesh is never seen, so any cell will do for it.
uint32_t StaticRendererGrid::CellOf(const Bounds& box) {
    const Vector3 centre = box.Empty() ? Vector3(0) : box.Center();
    const uint64_t key = CellKey(CellCoordinate(centre.x), CellCoordinate(centre.z));
    // The index stored for a new key is the position its box takes just below.
    const auto [at, added] = cellIndex_.try_emplace(key, static_cast<uint32_t>(cellBoxes_.size()));
    if (added) cellBoxes_.emplace_back();
    return at->second;
}

void StaticRendererGrid::BeginWalk(const Frustum& frustum) {
    if (blanks_ > 0) Compact();
    visibleCells_.resize(cellBoxes_.size());
    for (size_t i = 0; i < cellBoxes_.size(); ++i)
        visibleCells_[i] = frustum.Intersects(cellBoxes_[i]);
}

void StaticRendererGrid::Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.renderer == nullptr; });
    for (size_t i = 0; i < entries_.size(); ++i) entries_[i].renderer->staticSlot_ = i;
    blanks_ = 0;
    if (!entries_.empty()) return;
    // A cell's box only grows: start afresh when the scenery is gone.
    cellBoxes_.clear();
    // Cleared together with the boxes, because its values are positions among them.
    cellIndex_.clear();
}

StaticRendererGrid& StaticRenderers() {
    static StaticRendererGrid grid;
    return grid;
}

}  // namespace engine::render
