/*
 * Builds the body pieces of one animal as separate meshes, each around its own local origin, with
 * Root functions giving the places for ears, antlers, horns and tusks. Most of the long pieces
 * describe a ring as a function of t from 0 to 1; Sweep samples it and adds stripe borders, then a
 * MeshSink lofts the rings and paints the vertices. Proportions come from the rig and its species,
 * which must be set. Nothing is kept between calls, so the pieces can be made in any order. Some
 * pieces return null for species that lack them.
 */
#include "game/targets/AnimalModelParts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "game/targets/AnimalModelMesh.h"

namespace game::animal {
namespace {

using RingAt = std::function<Ring(float t)>;

// A count of 0 means a plain coat. Each of the count equal periods holds one dark band, from 30%
// to 75% of the period, so the range begins and ends in the coat colour.
struct Stripes {
    int count = 0;  // dark bands between `from` and `to`
    float from = 0, to = 1;
    Color dark = Hex("#161616");
};

bool IsZebra(const Rig& r) {
    return r.type == AnimalType::zebra;
}

float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float Bell(float x, float center, float width) {
    const float d = (x - center) / width;
    return std::exp(-d * d);
}

// Rings along t in [0, 1]: `samples` even steps plus a hard edge at each stripe border.
std::vector<Ring> Sweep(const RingAt& at, int samples, const Stripes& stripes = {}) {
    struct Mark {
        float t;
        bool edge;
    };
    std::vector<Mark> marks;
    // The last step gives exactly 1, which the lower legs and the tail test for to close their
    // ends.
    for (int k = 0; k <= samples; ++k) marks.push_back({static_cast<float>(k) / samples, false});
    const float period = stripes.count > 0 ? (stripes.to - stripes.from) / stripes.count : 0;
    for (int k = 0; k < stripes.count; ++k) {
        const float start = stripes.from + period * k;
        marks.push_back({start + 0.3f * period, true});
        marks.push_back({start + 0.75f * period, true});
    }
    std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.t < b.t; });
    auto dark = [&](float t) {
        if (period <= 0 || t < stripes.from || t >= stripes.to) return false;
        const float f = std::fmod(t - stripes.from, period) / period;
        return f >= 0.3f && f < 0.75f;
    };
    std::vector<Ring> rings;
    for (const Mark& m : marks) {
        Ring r = at(m.t);
        if (m.edge) {
            // The border gets two rings of one shape, coloured by looking 0.0001 to each side,
            // because rounding at the border itself could fall either way. Loft puts no faces
            // between them, so the colour changes without blending.
            Ring before = r;
            if (dark(m.t - 1e-4f)) before.color = stripes.dark;
            rings.push_back(before);
        }
        if (dark(m.t + (m.edge ? 1e-4f : 0.0f))) r.color = stripes.dark;
        rings.push_back(r);
    }
    return rings;
}

// Underside colour climbing the flanks by the species' share.
Color Underside(const Species& sp, const Vector3& n, Color c) {
    if (sp.underShare <= 0) return c;
    // A share of 0.4 puts the threshold at -0.3: normals with a y above that keep c, and by -0.55
    // the under colour is complete.
    const float threshold = -0.7f + sp.underShare;
    return Mix(c, sp.under, (threshold - n.y) / 0.25f);
}

struct TorsoProfile {
    float top, bottom, width;
};

// The side profile of a torso, rump (-0.5) to shoulders (+0.5), in half depths and half widths.
TorsoProfile TorsoAt(const Species& sp, float z) {
    static const float kTable[][4] = {
        {-0.50f, 0.30f, 0.30f, 0.00f}, {-0.48f, 0.70f, -0.35f, 0.50f},
        {-0.42f, 0.90f, -0.72f, 0.82f}, {-0.28f, 0.97f, -0.94f, 0.97f},
        {-0.05f, 0.93f, -1.00f, 1.00f}, {0.15f, 0.95f, -1.00f, 1.00f},
        {0.30f, 1.00f, -0.98f, 0.95f},  {0.40f, 0.98f, -0.85f, 0.85f},
        {0.47f, 0.82f, -0.45f, 0.60f},  {0.50f, 0.40f, 0.40f, 0.00f},
    };
    // The search stops at the last pair of rows at the latest, so b stays inside the table, and
    // the clamp below holds the end values outside it. For z 0.225 it picks the rows 0.15 and 0.30
    // and t is 0.5, giving top 0.975, bottom -0.99 and width 0.975.
    int i = 0;
    while (i + 2 < 10 && kTable[i + 1][0] < z) ++i;
    const float* a = kTable[i];
    const float* b = kTable[i + 1];
    const float t = std::clamp((z - a[0]) / (b[0] - a[0]), 0.0f, 1.0f);
    TorsoProfile p{a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t, a[3] + (b[3] - a[3]) * t};
    p.top += sp.hump * Bell(z, 0.3f, 0.14f);
    p.bottom += 2 * sp.waist * Bell(z, -0.18f, 0.13f) * (1 + p.bottom);
    // A chest of 0.1 lowers the belly line by up to 0.2 half depths, which is 0.1 of the full
    // depth, around z 0.28.
    p.bottom -= 2 * sp.chest * Bell(z, 0.28f, 0.1f);
    return p;
}

Color TorsoPaint(const Rig& r, const Vector3& p, const Vector3& n, Color c) {
    const Species& sp = *r.species;
    const float z = p.z / r.torsoLength;
    switch (r.type) {
        case AnimalType::zebra:
            // Returns before the general underside: here the under colour begins only at a normal
            // y of -0.55 and is full at -0.75, which keeps the stripes on the flanks.
            return Mix(c, sp.under, (-0.55f - n.y) / 0.2f);
        case AnimalType::stag:
            c = Mix(c, sp.detail, Smooth(-0.36f, -0.44f, z) * Smooth(-0.1f, -0.5f, n.z));
            break;
        case AnimalType::fox:
            c = Mix(c, sp.detail, Smooth(0.3f, 0.42f, z) * Smooth(0.3f, -0.1f, n.y));
            break;
        case AnimalType::boar:
            c = Mix(c, sp.detail, Smooth(0.7f, 0.9f, n.y));
            break;
        case AnimalType::wolf:
            c = Mix(c, Hex("#6a6862"), Smooth(0.55f, 0.85f, n.y) * Smooth(0.35f, -0.1f, z));
            break;
        default:
            break;
    }
    return Underside(sp, n, c);
}

Color Coat(const Rig& r) {
    return r.species->coat;
}

}  // namespace

MeshPtr TorsoMesh(const Rig& r) {
    const Species& sp = *r.species;
    const float hd = r.depth * 0.5f, hw = r.width * 0.5f;
    auto at = [&](float t) {
        const float z = t - 0.5f;
        const TorsoProfile p = TorsoAt(sp, z);
        // The ring sits midway between top and bottom with half their distance as ry. A top of
        // 0.95 and a bottom of -1 give a centre at -0.025 and an ry of 0.975 half depths.
        return Ring{{0, (p.top + p.bottom) * 0.5f * hd, z * r.torsoLength},
                    std::max(p.width * hw, 0.0f), std::max((p.top - p.bottom) * 0.5f * hd, 0.0f),
                    Coat(r), r.type == AnimalType::hippo ? 0.25f : 0.1f};
    };
    Stripes stripes;
    if (IsZebra(r)) stripes = {.count = 15, .from = 0.06f, .to = 0.94f};
    MeshSink sink;
    // The zebra needs fewer even samples: 15 stripes bring 30 borders of two rings, which with 11
    // samples makes 71 rings.
    sink.Loft({.rings = Sweep(at, IsZebra(r) ? 10 : 20, stripes),
               .segments = 10,
               .paint = [&](const Vector3& p, const Vector3& n, Color c) {
                   return TorsoPaint(r, p, n, c);
               }});
    if (r.type == AnimalType::boar) {
        // The bristle ridge along the spine, darker than the coat.
        LoftDef ridge{.segments = 4};
        for (float z : {-0.3f, -0.25f, -0.05f, 0.15f, 0.3f, 0.45f, 0.5f}) {
            const TorsoProfile p = TorsoAt(sp, z);
            const bool end = z < -0.28f || z > 0.48f;
            // Centred on the back line, the ridge is half sunk into the torso. Its height grows
            // forward from 0.25 of the crest at z -0.25 to 0.95 at 0.45, and the two end rings are
            // points.
            ridge.rings.push_back({{0, p.top * hd, z * r.torsoLength}, end ? 0 : 0.02f * r.shoulder,
                                   end ? 0 : r.crest * (0.5f + z), sp.detail});
        }
        sink.Loft(ridge);
    }
    return sink.Finish();
}

MeshPtr NeckMesh(const Rig& r) {
    const Species& sp = *r.species;
    const float hd = r.depth * 0.5f;
    const float base = sp.neckBase * hd, top = sp.neckTop * hd;
    const float len = r.neckLength;
    auto at = [&](float t) {
        // Runs from 0.3 of the length behind the origin to 0.1 beyond the neck's length, so that
        // both ends reach into the neighbouring parts.
        const float z = -0.3f * len + t * 1.4f * len;
        const float k = std::clamp(z / len, 0.0f, 1.0f);
        const float radius = base + (top - base) * k;
        // The half width is held to 90% of the body's before it is narrowed to between 75% and
        // 85%, so a deep neck does not bulge past the torso.
        const float width = std::min(radius, r.width * 0.5f * 0.9f) * (0.75f + 0.1f * k);
        // Over the last 8% of the path the size falls to about zero, which rounds off the far end.
        // The max guards the root against a slightly negative rounding result.
        const float cap = t > 0.92f ? std::sqrt(std::max(0.0f, 1 - (t - 0.92f) / 0.08f)) : 1.0f;
        return Ring{{0, 0, z}, width * cap, radius * cap, Coat(r)};
    };
    Stripes stripes;
    if (IsZebra(r)) stripes = {.count = 8, .from = 0.2f, .to = 0.95f};
    MeshSink sink;
    sink.Loft({.rings = Sweep(at, 8, stripes),
               .segments = 8,
               .paint = [&](const Vector3&, const Vector3& n, Color c) {
                   if (r.type == AnimalType::fox || r.type == AnimalType::wolf)
                       c = Mix(c, sp.under, Smooth(0.2f, -0.4f, n.y));
                   return IsZebra(r) ? c : Underside(sp, n, c);
               }});
    return sink.Finish();
}

MeshPtr HeadMesh(const Rig& r) {
    const Species& sp = *r.species;
    const float L = r.headLength, hd = r.headDepth * 0.5f, hw = r.headWidth * 0.5f;
    const float m = sp.muzzle;
    struct Station {
        float z, w, h, y;
    };
    // Skull to nose along the head's axis: widths and heights × half the skull's.
    const Station stations[] = {
        {-0.14f, 0.0f, 0.0f, 0.1f},  {-0.08f, 0.6f, 0.62f, 0.1f},
        {0.08f, 0.95f, 0.95f, 0.08f}, {0.28f, 1.0f, 0.98f, 0.02f},
        {0.5f, 0.5f + 0.5f * m, 0.45f + 0.5f * m, -0.05f},
        {0.78f, m, 0.3f + 0.6f * m, -0.1f}, {0.96f, m * 0.92f, 0.25f + 0.55f * m, -0.12f},
        {1.0f, m * 0.7f, 0.2f + 0.4f * m, -0.12f}, {1.02f, 0.0f, 0.0f, -0.12f},
    };
    const Color nose = (r.type == AnimalType::fox || r.type == AnimalType::wolf ||
                        r.type == AnimalType::bear || r.type == AnimalType::lion)
                           ? Hex("#1a1614")
                           : sp.muzzleColor;
    LoftDef head{.segments = 10};
    for (const Station& s : stations) {
        const float square = s.z > 0.45f ? sp.muzzleSquare : 0.0f;
        head.rings.push_back({{0, s.y * hd, s.z * L}, s.w * hw, s.h * hd, Coat(r), square});
    }
    head.paint = [&](const Vector3& p, const Vector3& n, Color c) {
        const float z = p.z / L;
        if (r.type == AnimalType::fox || r.type == AnimalType::wolf)
            c = Mix(c, sp.muzzleColor, Smooth(0.35f, 0.6f, z) * Smooth(0.3f, -0.3f, n.y));
        else if (r.type == AnimalType::zebra)
            c = Mix(c, sp.detail, std::fmod(std::max(z, 0.0f) * 5, 1.0f) > 0.55f && z < 0.62f);
        if (r.type != AnimalType::fox && r.type != AnimalType::wolf)
            c = Mix(c, sp.muzzleColor, Smooth(0.55f, 0.8f, z));
        // Applied last so that the nose covers the muzzle colour; the ramp is 0 at the 0.96
        // station and 1 at the two after it.
        c = Mix(c, nose, Smooth(0.96f, 1.0f, z));
        return c;
    };
    MeshSink sink;
    sink.Loft(head);
    const float eye = std::max(0.012f, 0.07f * hd * 2);
    const float eyeHigh = r.type == AnimalType::hippo ? 0.85f : 0.45f;
    for (float side : {-1.0f, 1.0f})
        sink.Ellipsoid({side * hw * 0.82f, eyeHigh * hd, 0.24f * L}, {eye * 0.6f, eye, eye},
                       Hex("#0e0c0a"), 6, 3);
    return sink.Finish();
}

MeshPtr UpperLegMesh(const Rig& r, const Leg& leg) {
    const float a = leg.upper, rad = leg.upperRadius;
    // Heavy animals stand on pillars; the others have a deep thigh behind.
    const bool pillar = r.type == AnimalType::elephant || r.type == AnimalType::hippo ||
                        r.type == AnimalType::rhino;
    // Fore-aft depth at the top, in upper radii. It tapers to 0.9 at the bottom, where the width
    // also reaches 0.9, so the leg ends round: a hind thigh of 1.7 is 1.3 deep halfway.
    const float ham = pillar ? 1.05f : leg.front ? 1.3f : 1.7f;
    auto at = [&](float t) {
        // The leg starts 1.2 radii above the origin, to sit inside the body, and ends at -a. Above
        // the origin k stays 0, so the taper begins there.
        const float y = rad * 1.2f - t * (a + rad * 1.2f);
        const float k = std::clamp(-y / a, 0.0f, 1.0f);
        const float w = rad * (1.35f - 0.45f * k);
        const float depth = rad * (ham - (ham - 0.9f) * k);
        const float cap = t < 0.06f ? 0.3f + t / 0.06f * 0.7f : 1.0f;
        return Ring{{0, y, 0}, w * cap, depth * cap, Coat(r)};
    };
    Stripes stripes;
    if (IsZebra(r)) stripes = {.count = 1, .from = 0.5f, .to = 1.0f};
    MeshSink sink;
    sink.Loft({.rings = Sweep(at, 5, stripes),
               .segments = 7,
               .up = {0, 0, 1},
               .paint = [&](const Vector3&, const Vector3& n, Color c) {
                   return IsZebra(r) ? c : Underside(*r.species, n, c);
               }});
    return sink.Finish();
}

MeshPtr LowerLegMesh(const Rig& r, const Leg& leg) {
    const Species& sp = *r.species;
    const float b = leg.lower, rad = leg.lowerRadius;
    const bool paw = r.type == AnimalType::bear || r.type == AnimalType::fox ||
                     r.type == AnimalType::lion || r.type == AnimalType::wolf;
    const bool pillar = r.type == AnimalType::elephant || r.type == AnimalType::hippo ||
                        r.type == AnimalType::rhino;
    const Color legColor = sp.legs;
    const Color hoof = pillar ? Mix(sp.legs, Hex("#2a2622"), 0.35f) : Hex("#2a2420");
    auto at = [&](float t) {
        const float y = rad * 0.8f - t * (b + rad * 0.8f);
        const float k = std::clamp(-y / b, 0.0f, 1.0f);
        float w = rad * (1.15f - 0.25f * k);
        Color c = legColor;
        // Pillar legs hold their radius down to 75% of the length, then flare by up to 30% toward
        // the foot instead of tapering.
        if (pillar) w = rad * (1.0f + 0.3f * Smooth(0.75f, 1.0f, k));
        if (!paw && k > 0.88f) {
            c = hoof;
            w *= 1.15f;
        }
        if (t > 0.97f) w *= 0.6f;
        // The last ring shrinks to a point, which closes the sole.
        if (t >= 1.0f) w = 0;
        return Ring{{0, y, 0}, w, w * (pillar ? 1.0f : 1.1f), c};
    };
    Stripes stripes;
    if (IsZebra(r)) stripes = {.count = 3, .from = 0.05f, .to = 0.8f};
    MeshSink sink;
    sink.Loft({.rings = Sweep(at, 7, stripes), .segments = 7, .up = {0, 0, 1}});
    // The paw is flat and shifted forward: it reaches from 1.05 radii behind the leg to 1.95 in
    // front, and 0.05 below the leg's end.
    if (paw)
        sink.Ellipsoid({0, -b + rad * 0.45f, rad * 0.45f}, {rad * 1.2f, rad * 0.5f, rad * 1.5f},
                       legColor, 8, 4);
    return sink.Finish();
}

MeshPtr TailMesh(const Rig& r) {
    const Species& sp = *r.species;
    const float L = r.tailLength, rad = sp.tailRadius * r.shoulder;
    const bool bushy = r.type == AnimalType::fox || r.type == AnimalType::wolf;
    const bool tuft = r.type == AnimalType::lion || r.type == AnimalType::zebra ||
                      r.type == AnimalType::elephant || r.type == AnimalType::rhino ||
                      r.type == AnimalType::hippo || r.type == AnimalType::boar;
    const Color tip = r.type == AnimalType::fox  ? sp.detail
                      : r.type == AnimalType::lion ? sp.detail
                      : r.type == AnimalType::wolf ? Hex("#2e2c28")
                                                   : Hex("#1a1816");
    auto at = [&](float t) {
        float w = rad;
        Color c = Coat(r);
        if (bushy) {
            // Swells from 0.45 to 1.05 radii over the first 35%, then thins from 70% on; at t 0.9
            // about 0.39 radii are left.
            w = rad * (0.45f + 0.6f * Smooth(0.0f, 0.35f, t)) * (1 - 0.85f * Smooth(0.7f, 1.0f, t));
            if (t > 0.8f) c = tip;
        } else if (tuft) {
            w = rad * (1 - 0.5f * t);
            if (t > 0.78f) {
                c = tip;
                // A half sine wave makes the tuft: about 1.02 radii at t 0.8 and 2.88 at 0.9. The
                // factor 3.1 stays just under pi, so the sine does not turn negative at the end.
                w = rad * 2.6f * std::sin(std::min(1.0f, (t - 0.78f) / 0.22f) * 3.1f) + rad * 0.3f;
            }
        } else {
            w = rad * (1 - 0.7f * t);
        }
        if (t >= 1.0f) w = 0;
        return Ring{{0, 0, t * L}, w, w * (r.type == AnimalType::stag ? 0.5f : 1.0f), c};
    };
    MeshSink sink;
    // Brushes and tufts need the 10 steps, since 4 would put no ring between 0.75 and 1 and the
    // shape near the tip would be missed.
    sink.Loft({.rings = Sweep(at, bushy || tuft ? 10 : 4), .segments = bushy ? 8 : 6});
    return sink.Finish();
}

// Given in the head's measures, with left at negative x. The y factor is of the full depth, so
// 0.36 here equals 0.72 of the half depth that HeadMesh counts in.
Vector3 EarRoot(const Rig& r, bool left) {
    const float side = left ? -1.0f : 1.0f;
    if (r.type == AnimalType::elephant)
        return {side * r.headWidth * 0.42f, r.headDepth * 0.3f, 0.02f * r.headLength};
    const float high = r.type == AnimalType::hippo ? 0.42f : 0.36f;
    return {side * r.headWidth * 0.3f, r.headDepth * high, -0.02f * r.headLength};
}

MeshPtr EarMesh(const Rig& r, bool left) {
    const Species& sp = *r.species;
    // Mirrors the ear by flipping x only; Loft turns the triangles by their normals, so the
    // mirrored one needs no other change.
    const float s = left ? -1.0f : 1.0f;
    const float e = sp.earLength * (sp.ears == Ears::Flaps ? r.scale : r.headLength);
    const Color inner = r.type == AnimalType::fox ? Hex("#1e1a18") : Mix(sp.coat, sp.under, 0.5f);
    MeshSink sink;
    switch (sp.ears) {
        case Ears::Pointed:
            sink.Loft({.rings = {{{0, -0.05f * e, 0}, 0.3f * e, 0.12f * e, sp.coat},
                                 {{s * 0.08f * e, 0.45f * e, 0}, 0.2f * e, 0.08f * e, sp.coat},
                                 {{s * 0.15f * e, e, 0.02f * e}, 0, 0, inner}},
                       .segments = 6,
                       .up = {0, 0, 1}});
            break;
        case Ears::Round:
            sink.Ellipsoid({s * 0.1f * e, 0.35f * e, 0}, {0.5f * e, 0.45f * e, 0.2f * e}, sp.coat, 6,
                           4);
            break;
        case Ears::Long:
            sink.Loft({.rings = {{{0, 0, 0}, 0.16f * e, 0.08f * e, sp.coat},
                                 {{s * 0.4f * e, 0.45f * e, -0.05f * e}, 0.22f * e, 0.08f * e, sp.coat},
                                 {{s * 0.7f * e, 0.85f * e, -0.1f * e}, 0.1f * e, 0.05f * e, sp.coat},
                                 {{s * 0.78f * e, 0.95f * e, -0.1f * e}, 0, 0, sp.coat}},
                       .segments = 6,
                       .up = {0, 0, 1}});
            break;
        case Ears::Tiny:
            sink.Ellipsoid({s * 0.1f * e, 0.3f * e, 0}, {0.35f * e, 0.5f * e, 0.3f * e}, sp.coat, 6, 3);
            break;
        case Ears::Tube:
            sink.Loft({.rings = {{{0, 0, 0}, 0.22f * e, 0.22f * e, sp.coat},
                                 {{s * 0.2f * e, 0.6f * e, -0.05f * e}, 0.24f * e, 0.2f * e, sp.coat},
                                 {{s * 0.3f * e, e, -0.1f * e}, 0.08f * e, 0.06f * e, sp.coat},
                                 {{s * 0.32f * e, 1.05f * e, -0.1f * e}, 0, 0, sp.coat}},
                       .segments = 6,
                       .up = {0, 0, 1}});
            break;
        case Ears::Flaps:
            // A thin, tall flap hanging back from the side of the head: 1.5 m from top to tip.
            sink.Ellipsoid({s * 0.05f * e, -0.2f * e, -0.25f * e}, {0.03f * e, 0.5f * e, 0.36f * e},
                           sp.coat, 10, 6);
            break;
    }
    return sink.Finish();
}

MeshPtr ManeMesh(const Rig& r) {
    const Species& sp = *r.species;
    // The same base radius as in NeckMesh, so the mane keeps fitting the neck when a species'
    // proportions change.
    const float len = r.neckLength, nr = sp.neckBase * r.depth * 0.5f;
    MeshSink sink;
    if (r.type == AnimalType::lion) {
        const Color mane = sp.detail, light = Mix(sp.detail, sp.coat, 0.35f);
        // Runs from -0.45 to 1.3 neck lengths, past both ends of the neck's own -0.3 to 1.1, and
        // closes in a point at each end.
        sink.Loft({.rings = {{{0, 0.1f * nr, -0.45f * len}, 0, 0, mane},
                             {{0, 0.1f * nr, -0.3f * len}, 0.9f * nr, 1.0f * nr, mane},
                             {{0, 0.0f, 0.25f * len}, 1.35f * nr, 1.45f * nr, mane},
                             {{0, -0.05f * nr, 0.75f * len}, 1.55f * nr, 1.6f * nr, mane},
                             {{0, -0.05f * nr, 1.05f * len}, 1.5f * nr, 1.6f * nr, light},
                             {{0, -0.05f * nr, 1.25f * len}, 0.9f * nr, 1.1f * nr, light},
                             {{0, -0.05f * nr, 1.3f * len}, 0, 0, light}},
                   .segments = 10});
    } else if (r.type == AnimalType::zebra) {
        // The upright mane: a crest along the top of the neck, striped with it.
        const float top = sp.neckTop * r.depth * 0.5f;
        auto at = [&](float t) {
            const float z = -0.1f * len + t * 1.1f * len;
            const float k = std::clamp(z / len, 0.0f, 1.0f);
            const float rad = nr + (top - nr) * k;
            const float h = t > 0.02f && t < 0.98f ? 0.07f * r.shoulder : 0.0f;
            // The centre is half of h above 0.92 of the neck's radius while ry is the full h, so
            // the crest spans from 0.5 h below that line to 1.5 h above it and its foot stays sunk
            // in the neck. At both ends width and height are 0, which closes it.
            return Ring{{0, rad * 0.92f + h * 0.5f, z}, t > 0.02f && t < 0.98f ? 0.018f : 0, h,
                        sp.coat};
        };
        sink.Loft({.rings = Sweep(at, 8, {.count = 9, .from = 0.02f, .to = 0.98f}), .segments = 4});
    } else {
        // Callers must expect null for species without a mane.
        return nullptr;
    }
    return sink.Finish();
}

// x is 0 because one mesh holds both antlers, set apart inside it.
Vector3 AntlersRoot(const Rig& r) {
    return {0, r.headDepth * 0.42f, 0.05f * r.headLength};
}

MeshPtr AntlersMesh(const Rig& r) {
    if (r.type != AnimalType::stag) return nullptr;
    const float k = r.scale;
    const Color bone = Hex("#c9b48a"), tipColor = Hex("#efe6d2");
    MeshSink sink;
    for (float s : {-1.0f, 1.0f}) {
        // Main beam sweeping up, out and back; the widest tips span 0.9 m.
        const Vector3 beam[] = {{0.03f, 0, 0},         {0.1f, 0.1f, -0.04f}, {0.2f, 0.28f, -0.1f},
                                {0.3f, 0.48f, -0.13f}, {0.38f, 0.66f, -0.08f}, {0.42f, 0.8f, 0.02f}};
        LoftDef def{.segments = 6, .up = {0, 0, 1}};
        def.rings.push_back({Vector3{s * 0.02f, -0.03f, 0} * k, 0, 0, bone});
        for (int i = 0; i < 6; ++i) {
            const float rad = (0.035f - 0.004f * i) * k;
            def.rings.push_back({Vector3{s * beam[i].x, beam[i].y, beam[i].z} * k, rad, rad, bone});
        }
        def.rings.push_back({Vector3{s * 0.43f, 0.86f, 0.05f} * k, 0, 0, tipColor});
        sink.Loft(def);
        struct Tine {
            int from;
            Vector3 tip;
        };
        const Tine tines[] = {{1, {0.14f, 0.2f, 0.22f}}, {2, {0.26f, 0.4f, 0.14f}},
                              {3, {0.4f, 0.62f, 0.08f}}, {4, {0.46f, 0.9f, -0.14f}},
                              {4, {0.34f, 0.9f, -0.02f}}};
        for (const Tine& t : tines) {
            // Starts on the beam's centre line, so tine and beam meet without a gap. The first
            // tine leaves (0.1, 0.1, -0.04) for (0.14, 0.2, 0.22) and so points mostly forward.
            const Vector3 from{s * beam[t.from].x, beam[t.from].y, beam[t.from].z};
            sink.Spike(from * k, Vector3{s * t.tip.x, t.tip.y, t.tip.z} * k, 0.02f * k, bone, 5);
        }
    }
    return sink.Finish();
}

Vector3 HornsRoot(const Rig& r) {
    return {0, r.headDepth * 0.5f * (0.25f + 0.5f * r.species->muzzle) * 0.9f, 0.86f * r.headLength};
}

MeshPtr HornsMesh(const Rig& r) {
    if (r.type != AnimalType::rhino) return nullptr;
    const float k = r.scale;
    const Color horn = r.species->detail;
    MeshSink sink;
    // The front horn 0.6 m, curving back; the rear one shorter, between the eyes and the nose.
    sink.Loft({.rings = {{{0, -0.05f * k, 0}, 0.12f * k, 0.14f * k, horn},
                         {{0, 0.15f * k, -0.01f * k}, 0.085f * k, 0.1f * k, horn},
                         {{0, 0.35f * k, -0.05f * k}, 0.05f * k, 0.055f * k, horn},
                         {{0, 0.5f * k, -0.1f * k}, 0.022f * k, 0.022f * k, horn},
                         {{0, 0.57f * k, -0.16f * k}, 0, 0, horn}},
               .segments = 8});
    // Measured from the front horn's root, which is at 0.86 of the head length, so the rear one
    // stands at 0.58.
    const Vector3 rear{0, 0.06f * k, -0.28f * r.headLength};
    sink.Loft({.rings = {{rear + Vector3{0, -0.05f, 0} * k, 0.09f * k, 0.1f * k, horn},
                         {rear + Vector3{0, 0.1f, -0.01f} * k, 0.05f * k, 0.055f * k, horn},
                         {rear + Vector3{0, 0.22f, -0.05f} * k, 0, 0, horn}},
               .segments = 8});
    return sink.Finish();
}

Vector3 TusksRoot(const Rig& r) {
    if (r.type == AnimalType::elephant) return {0, -0.12f * r.headDepth, 0.78f * r.headLength};
    return {0, -0.02f * r.headDepth, 0.9f * r.headLength};
}

MeshPtr TusksMesh(const Rig& r) {
    const float k = r.scale;
    MeshSink sink;
    if (r.type == AnimalType::elephant) {
        const Color ivory = r.species->detail;
        for (float s : {-1.0f, 1.0f}) {
            // About 1.5 m along the curve: down, forward, then up at the tip.
            const Vector3 path[] = {{0.22f, 0.1f, -0.1f}, {0.24f, -0.3f, 0.15f},
                                    {0.24f, -0.55f, 0.55f}, {0.2f, -0.5f, 0.95f},
                                    {0.14f, -0.3f, 1.22f}};
            LoftDef def{.segments = 7};
            for (int i = 0; i < 5; ++i) {
                const float rad = (0.085f - 0.016f * i) * k;
                def.rings.push_back({Vector3{s * path[i].x, path[i].y, path[i].z} * k, rad, rad, ivory});
            }
            def.rings.push_back({Vector3{s * 0.12f, -0.22f, 1.3f} * k, 0, 0, ivory});
            sink.Loft(def);
        }
    } else if (r.type == AnimalType::boar) {
        // The boar's tusks are sized by the head length, the elephant's by the animal's scale.
        const float h = r.headLength;
        for (float s : {-1.0f, 1.0f})
            sink.Loft({.rings = {{{s * 0.08f * h, -0.02f * h, -0.02f * h}, 0, 0, Hex("#e8e0cc")},
                                 {{s * 0.09f * h, 0, 0}, 0.02f * h, 0.02f * h, Hex("#e8e0cc")},
                                 {{s * 0.14f * h, 0.08f * h, 0.02f * h}, 0.014f * h, 0.014f * h,
                                  Hex("#e8e0cc")},
                                 {{s * 0.13f * h, 0.16f * h, -0.03f * h}, 0, 0, Hex("#f4f0e6")}},
                       .segments = 5});
    } else {
        return nullptr;
    }
    return sink.Finish();
}

MeshPtr TrunkMesh(const Rig& r, int segment) {
    const float l = r.trunkLength / 3;
    const float r0 = 0.2f * r.scale, r1 = 0.06f * r.scale;
    auto radius = [&](float along) { return r0 + (r1 - r0) * along; };
    const float a = segment / 3.0f, b = (segment + 1) / 3.0f;
    LoftDef def{.segments = 8};
    // Starting 0.15 of a segment early and running 0.05 past the end at full radius makes
    // neighbours overlap, which covers the joint when the trunk bends.
    def.rings.push_back({{0, 0, -0.15f * l}, radius(a), radius(a), r.species->coat});
    def.rings.push_back({{0, 0, 0.5f * l}, radius((a + b) / 2), radius((a + b) / 2), r.species->coat});
    def.rings.push_back({{0, 0, 1.05f * l}, radius(b), radius(b), r.species->coat});
    def.rings.push_back({{0, 0, 1.1f * l}, segment == 2 ? 0.0f : radius(b) * 0.5f,
                         segment == 2 ? 0.0f : radius(b) * 0.5f, r.species->coat});
    // Only the tip closes to a point, pulled in to 0.01 past the last full ring so that the trunk
    // ends blunt instead of in a cone.
    if (segment == 2) def.rings.back().center.z = 1.05f * l + 0.01f;
    MeshSink sink;
    sink.Loft(def);
    return sink.Finish();
}

}  // namespace game::animal
