/*
 * Chooses where the instances of one layer go. PlaceLayer turns density and area into a number of
 * candidates and throws each at a random point. It then tests the point against distance,
 * exclusions, height, slope and spacing. Draw supplies the random numbers and SpacingGrid
 * remembers the accepted points. The result depends on the order of the draws, so adding, removing
 * or moving one changes the scenery that existing seeds give.
 */
#include "engine/scenery/ScatterLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <unordered_map>

#include "engine/core/GameObject.h"

namespace engine::scenery {

void ScatterExclusion::Describe(FieldTable<ScatterExclusion>& t) {
    t.Field("from", &ScatterExclusion::from)
        .Field("to", &ScatterExclusion::to)
        .Field("center",
               [](ScatterExclusion& e, const Json& j, LoadContext& ctx) {
                   ReadField(j, e.from, ctx);
                   // Equal ends make the strip a circle.
                   e.to = e.from;
               })
        .Field("radius", &ScatterExclusion::radius)
        .Field("object", &ScatterExclusion::object);
}

void ScatterLayer::Describe(FieldTable<ScatterLayer>& t) {
    t.Field("name", &ScatterLayer::name)
        .Field("prefab", &ScatterLayer::prefab)
        .Field("perHectare", &ScatterLayer::perHectare)
        .Field("heightRange", &ScatterLayer::heightRange)
        .Field("slopeRange", &ScatterLayer::slopeRange)
        .Field("scaleRange", &ScatterLayer::scaleRange)
        .Field("yawJitter", &ScatterLayer::yawJitter)
        .Field("tiltJitter", &ScatterLayer::tiltJitter)
        .Field("sink", &ScatterLayer::sink)
        .Field("minSpacing", &ScatterLayer::minSpacing)
        .Field("maxDistance", &ScatterLayer::maxDistance)
        .Field("seed", &ScatterLayer::seed);
}

namespace {

// Fixed arithmetic on the raw generator: the standard distributions may differ between
// library versions, and a seed must give the same forest everywhere.
class Draw {
public:
    explicit Draw(uint32_t seed) : engine_(seed) {}
    // The top 24 bits fit a float exactly, so the result runs from 0 to 16777215 / 16777216 and
    // never rounds up to 1.
    float Unit() { return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f); }
    float Between(float a, float b) { return a + (b - a) * Unit(); }

private:
    std::mt19937 engine_;
};

float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    // The clamp keeps the nearest point between the ends. A segment of zero length takes t = 0,
    // which avoids dividing by zero and measures from the point a.
    const float t = length2 > 0 ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + t * ab));
}

bool Excluded(Vector2 p, const std::vector<ScatterExclusion>& exclusions) {
    return std::any_of(exclusions.begin(), exclusions.end(), [p](const ScatterExclusion& e) {
        return DistanceToSegment(p, e.from, e.to) < e.radius;
    });
}

// Instances by grid cell of the spacing, so each test looks at nine cells only.
class SpacingGrid {
public:
    explicit SpacingGrid(float spacing) : spacing_(spacing) {}
    bool Free(Vector2 p) const {
        // This also keeps Cell from dividing by zero.
        if (spacing_ <= 0) return true;
        const auto [cx, cz] = Cell(p);
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                // Cells are as wide as the spacing, so a point nearer than that is in this cell or
                // one of its eight neighbours.
                auto it = cells_.find(Key(cx + dx, cz + dz));
                if (it == cells_.end()) continue;
                for (Vector2 q : it->second)
                    if (glm::length(p - q) < spacing_) return false;
            }
        return true;
    }
    void Add(Vector2 p) {
        if (spacing_ <= 0) return;
        const auto [cx, cz] = Cell(p);
        cells_[Key(cx, cz)].push_back(p);
    }

private:
    std::pair<int64_t, int64_t> Cell(Vector2 p) const {
        // Rounding down rather than towards zero keeps cells the same width on both sides of the
        // origin: -0.5 falls in cell -1, not 0.
        return {static_cast<int64_t>(std::floor(p.x / spacing_)),
                static_cast<int64_t>(std::floor(p.y / spacing_))};
    }
    // Two cells may share a key. That only adds points to check, since Free compares real
    // distances.
    static int64_t Key(int64_t x, int64_t z) { return x * 73856093 ^ z * 19349663; }
    float spacing_;
    std::unordered_map<int64_t, std::vector<Vector2>> cells_;
};

}  // namespace

std::vector<ScatterInstance> PlaceLayer(const ScatterLayer& layer, const ScatterArea& area,
                                        const ScatterGround& ground, int seed) {
    Vector2 lo = glm::min(area.min, area.max), hi = glm::max(area.min, area.max);
    const Vector2 centre = (lo + hi) * 0.5f;
    if (layer.maxDistance > 0) {
        // Trimming to the square around the circle saves throws. With maxDistance 50 in a large
        // area, the square is 100 by 100, one hectare: perHectare 50 gives 50 candidates, and
        // about 39 land in the circle.
        lo = glm::max(lo, centre - Vector2(layer.maxDistance));
        hi = glm::min(hi, centre + Vector2(layer.maxDistance));
    }
    const double hectares = static_cast<double>(hi.x - lo.x) * (hi.y - lo.y) / 10000.0;
    // This is an upper limit, as candidates that fail a test are not replaced. A negative density
    // counts as zero.
    const auto candidates =
        static_cast<int64_t>(std::llround(std::max(0.0f, layer.perHectare) * hectares));
    // Unsigned arithmetic wraps, so negative or large seeds are fine.
    Draw draw(static_cast<uint32_t>(seed) * 2654435761u ^
              (static_cast<uint32_t>(layer.seed) * 40503u + 0x9e3779b9u));
    SpacingGrid spaced(layer.minSpacing);
    std::vector<ScatterInstance> placed;
    // A candidate that lands too close to another gets a few more throws, so dense layers
    // keep their density until the ground is full.
    constexpr int kThrows = 4;
    for (int64_t i = 0; i < candidates; ++i) {
        for (int attempt = 0; attempt < kThrows; ++attempt) {
            // Braces fix the order, x before y; function arguments would leave it open. All six
            // draws come before the tests, so a rejected throw uses up as many numbers as an
            // accepted one.
            const Vector2 p{draw.Between(lo.x, hi.x), draw.Between(lo.y, hi.y)};
            const float yaw = draw.Between(-0.5f, 0.5f) * layer.yawJitter;
            const float leanDirection = draw.Between(0, 360);
            const float lean = draw.Unit() * layer.tiltJitter;
            const float scale = draw.Between(layer.scaleRange.x, layer.scaleRange.y);
            // Failing here or in the next three tests drops the candidate. Throwing again would
            // crowd the allowed ground beyond the layer's density.
            if (layer.maxDistance > 0 && glm::length(p - centre) > layer.maxDistance) break;
            if (Excluded(p, area.exclusions)) break;
            const float h = ground.height ? ground.height(p.x, p.y) : 0.0f;
            if (h < layer.heightRange.x || h > layer.heightRange.y) break;
            const float slope = ground.slope ? ground.slope(p.x, p.y) : 0.0f;
            if (slope < layer.slopeRange.x || slope > layer.slopeRange.y) break;
            // Only a spacing clash moves on to another throw.
            if (!spaced.Free(p)) continue;
            spaced.Add(p);
            // The lean turns about a level axis in a random direction, after the yaw.
            const Vector3 leanAxis = math::Euler(0, leanDirection, 0) * Vector3(1, 0, 0);
            placed.push_back({{p.x, h - layer.sink, p.y},
                              math::AngleAxis(lean, leanAxis) * math::Euler(0, yaw, 0),
                              scale});
            break;
        }
    }
    return placed;
}

}  // namespace engine::scenery
