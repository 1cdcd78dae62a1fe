#pragma once
#include "engine/render/Frustum.h"
#include "engine/render/Mesh.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine::render {

class MeshRenderer;

// Renderers that stay where they are, with the world box each had on joining: a flat array
// in joining order, each entry in a square cell of the ground plane. A camera tests the cells'
// boxes, then only the boxes in cells it sees; no renderer is transformed, or even touched,
// unless its box is in view. Scenery is thousands of such renderers.
class StaticRendererGrid {
public:
    static constexpr float kCellSize = 32;  // metres

    void Add(MeshRenderer& renderer, const Bounds& box);
    void Remove(MeshRenderer& renderer);

    // Calls visit(renderer, box) for each renderer whose box meets the frustum, in joining
    // order, as a walk of every renderer testing its own box would.
    template <class Visit>
    void ForEachVisible(const Frustum& frustum, Visit&& visit) {
        BeginWalk(frustum);
        for (const Entry& e : entries_) {
            if (e.renderer && visibleCells_[e.cell] && frustum.Intersects(e.box))
                visit(*e.renderer, e.box);
        }
    }
    size_t size() const { return entries_.size() - blanks_; }

private:
    struct Entry {
        MeshRenderer* renderer;  // null once it has left
        Bounds box;
        uint32_t cell;
    };
    uint32_t CellOf(const Bounds& box);
    // Closes up the array where renderers left, and marks the cells the frustum meets.
    void BeginWalk(const Frustum& frustum);
    void Compact();

    std::vector<Entry> entries_;
    size_t blanks_ = 0;
    std::vector<Bounds> cellBoxes_;  // each holds every box that ever joined the cell
    std::unordered_map<uint64_t, uint32_t> cellIndex_;
    std::vector<uint8_t> visibleCells_;
};

// The grid every camera draws static renderers from.
StaticRendererGrid& StaticRenderers();

}  // namespace engine::render
