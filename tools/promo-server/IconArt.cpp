/*
 * Draws square game icons in software and encodes them as PNG bytes in memory. Catalogue holds a
 * fixed table with each game's name, background colours and a function that paints its emblem.
 * DrawIconPng looks a name up, then for each pixel blends the background, runs the emblem function
 * over it and takes the alpha from a rounded square. Shapes are signed distances in a unit square
 * with y growing downward, and Cover turns them into blending weights.
 */
#include "tools/promo-server/IconArt.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace promo_server {

namespace {

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Coverage of a signed distance (negative inside), antialiased over about one pixel.
float Cover(float distance, float pixel) {
    // An edge through the pixel's centre gives 0.5; half a pixel further in gives 1 and half a
    // pixel out gives 0.
    return std::clamp(0.5f - distance / pixel, 0.0f, 1.0f);
}

float Circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

float Box(float x, float y, float cx, float cy, float hw, float hh, float round) {
    // The half sizes include the rounding: the box is shrunk by `round` here, and the final
    // subtraction grows it back with round corners.
    const float dx = std::abs(x - cx) - hw + round, dy = std::abs(y - cy) - hh + round;
    return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f) -
           round;
}

// A triangle with its apex up, `height` above the middle of its base.
float Peak(float x, float y, float cx, float base, float halfWidth, float height) {
    const float apex = base - height;
    // Zero on both slanted edges: at the base, y - apex equals height, so |x - cx| must equal
    // halfWidth. The division makes it a true distance, as Cover needs.
    const float side =
        (std::abs(x - cx) * height - halfWidth * (y - apex)) / std::hypot(height, halfWidth);
    return std::max(side, y - base);
}

float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float k = std::hypot((x - cx) / rx, (y - cy) / ry);
    // Zero on the outline but an estimate elsewhere: along the longer axis it reads too small,
    // which softens that edge a little. Neither radius may be zero.
    return (k - 1.0f) * std::min(rx, ry);
}

using Layer = std::function<void(float x, float y, float px, Rgb& c)>;

struct Game {
    IconArt art;
    Rgb top, bottom;
    Layer emblem;
};

void Paint(Rgb& c, Rgb colour, float coverage) {
    c = Mix(c, colour, coverage);
}

const std::vector<Game>& Catalogue() {
    static const std::vector<Game> games = {
        {{"reel-deep", "Reel Deep"},
         {0.10f, 0.45f, 0.75f},
         {0.02f, 0.12f, 0.30f},
         [](float x, float y, float px, Rgb& c) {
             const Rgb fish{1.0f, 0.62f, 0.20f};
             Paint(c, fish, Cover(Ellipse(x, y, 0.46f, 0.52f, 0.24f, 0.13f), px));
             // A wedge opening to the right, cut off at x 0.66 and 0.82, where its half-heights
             // are 0.018 and 0.162; max() keeps what lies inside all the limits.
             const float tail =
                 std::max(std::abs(y - 0.52f) - (x - 0.64f) * 0.9f, std::max(0.66f - x, x - 0.82f));
             Paint(c, fish, Cover(tail, px));
             Paint(c, {0.05f, 0.05f, 0.1f}, Cover(Circle(x, y, 0.32f, 0.49f, 0.025f), px));
             // The abs() of a circle's distance minus 0.006 leaves a ring 0.012 wide; the centres
             // step from (0.28, 0.28) up to (0.20, 0.16).
             for (int i = 0; i < 3; ++i)
                 Paint(c, {0.75f, 0.9f, 1.0f},
                       Cover(std::abs(Circle(x, y, 0.28f - i * 0.04f, 0.28f - i * 0.06f, 0.025f)) -
                                 0.006f,
                             px));
         }},
        {{"ridge-rally", "Ridge Rally"},
         {0.98f, 0.62f, 0.25f},
         {0.75f, 0.22f, 0.30f},
         [](float x, float y, float px, Rgb& c) {
             Paint(c, {1.0f, 0.93f, 0.55f}, Cover(Circle(x, y, 0.66f, 0.34f, 0.13f), px));
             Paint(c, {0.35f, 0.18f, 0.35f}, Cover(Peak(x, y, 0.34f, 0.80f, 0.34f, 0.42f), px));
             Paint(c, {0.22f, 0.12f, 0.28f}, Cover(Peak(x, y, 0.70f, 0.80f, 0.30f, 0.30f), px));
             // Spans y 0.79 to 0.93 and is painted after the peaks, to cover their bases at 0.80.
             Paint(c, {0.15f, 0.10f, 0.18f}, Cover(Box(x, y, 0.5f, 0.86f, 0.5f, 0.07f, 0), px));
             Paint(c, {0.95f, 0.95f, 0.95f},
                   Cover(Box(x, y, 0.5f, 0.86f, 0.30f, 0.008f, 0.004f), px));
         }},
        {{"duck-marsh", "Duck Marsh"},
         {0.55f, 0.78f, 0.55f},
         {0.12f, 0.38f, 0.22f},
         [](float x, float y, float px, Rgb& c) {
             for (float rx : {0.16f, 0.24f, 0.80f, 0.86f})
                 Paint(c, {0.35f, 0.25f, 0.12f},
                       Cover(Box(x, y, rx, 0.72f, 0.012f, 0.22f, 0.01f), px));
             const Rgb body{0.45f, 0.32f, 0.18f};
             Paint(c, body, Cover(Ellipse(x, y, 0.50f, 0.60f, 0.22f, 0.12f), px));
             Paint(c, {0.10f, 0.45f, 0.25f}, Cover(Circle(x, y, 0.66f, 0.42f, 0.09f), px));
             Paint(c, {0.98f, 0.75f, 0.15f}, Cover(Ellipse(x, y, 0.78f, 0.44f, 0.06f, 0.025f), px));
             Paint(c, {0.02f, 0.02f, 0.02f}, Cover(Circle(x, y, 0.68f, 0.40f, 0.016f), px));
         }},
        {{"sky-archer", "Sky Archer"},
         {0.50f, 0.40f, 0.85f},
         {0.15f, 0.10f, 0.40f},
         [](float x, float y, float px, Rgb& c) {
             const Rgb rings[] = {{1, 1, 1}, {0.85f, 0.15f, 0.2f}, {1, 1, 1}, {0.85f, 0.15f, 0.2f}};
             // Largest first, since each disc covers the middle of the one before: radii 0.30,
             // 0.23, 0.16, 0.09.
             for (int i = 0; i < 4; ++i)
                 Paint(c, rings[i], Cover(Circle(x, y, 0.5f, 0.5f, 0.30f - i * 0.07f), px));
             Paint(c, {1.0f, 0.85f, 0.2f}, Cover(Circle(x, y, 0.5f, 0.5f, 0.035f), px));
             // The arrow, from the upper right into the centre.
             const float ax = (x - 0.5f + y - 0.5f) * 0.7071f,
                         ay = (x - 0.5f - (y - 0.5f)) * 0.7071f;
             // ay runs from the centre towards the upper right and ax across it, so the shaft is a
             // plain box from 0.04 to 0.44 along ay. The factor 0.7071 keeps lengths unchanged in
             // the turned axes.
             const float shaft = Box(ay, ax, 0.24f, 0, 0.20f, 0.012f, 0.006f);
             Paint(c, {0.25f, 0.15f, 0.08f}, Cover(shaft, px));
             Paint(c, {0.95f, 0.95f, 0.95f}, Cover(Box(ay, ax, 0.40f, 0, 0.05f, 0.04f, 0.01f), px));
         }},
    };
    return games;
}

}  // namespace

const std::vector<IconArt>& Games() {
    static const std::vector<IconArt> arts = [] {
        std::vector<IconArt> out;
        for (const Game& g : Catalogue()) out.push_back(g.art);
        return out;
    }();
    return arts;
}

std::string DrawIconPng(const std::string& name, int side) {
    const auto& games = Catalogue();
    const auto game =
        std::ranges::find_if(games, [&](const Game& g) { return g.art.name == name; });
    if (game == games.end()) return {};
    std::vector<unsigned char> rgba(static_cast<size_t>(side) * side * 4);
    const float px = 1.0f / static_cast<float>(side);
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            // Samples the pixel's centre, so the icon stays symmetric: at side 192, x runs from
            // 0.0026 to 0.9974.
            const float x = (static_cast<float>(i) + 0.5f) * px,
                        y = (static_cast<float>(j) + 0.5f) * px;
            Rgb c = Mix(game->top, game->bottom, y);
            game->emblem(x, y, px, c);
            // The distance is 0 at the middle of an edge but about 0.075 at a corner, many pixels
            // outside at side 192, so corners turn transparent.
            const float alpha = Cover(Box(x, y, 0.5f, 0.5f, 0.5f, 0.5f, 0.18f), px);
            unsigned char* out = &rgba[(static_cast<size_t>(j) * side + i) * 4];
            out[0] = static_cast<unsigned char>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f);
            out[1] = static_cast<unsigned char>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f);
            out[2] = static_cast<unsigned char>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f);
            out[3] = static_cast<unsigned char>(alpha * 255.0f);
        }
    }
    std::string png;
    // The encoder takes a plain function pointer, so the target string travels through `context`;
    // appending works however many pieces arrive.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<size_t>(size));
        },
        &png, side, side, 4, rgba.data(), side * 4);
    return png;
}

}  // namespace promo_server
