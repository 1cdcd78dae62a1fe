/*
 * Draws random numbers, points and rotations from one shared Mersenne Twister. The float results
 * are built on Unit, while the int Range uses a standard distribution over the same generator.
 * Every draw advances that shared state, so a sequence repeats only if the seed and the order of
 * calls do.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937& Generator() {
    static std::mt19937 gen(5489u);
    return gen;
}
// [0, 1] inclusive: 24 bits of the generator over 2^24 - 1.
float Unit() {
    return static_cast<float>(Generator()() >> 8) / 16777215.0f;
}
}  // namespace

void Random::InitState(uint32_t seed) {
    Generator().seed(seed);
}

float Random::value() {
    return Unit();
}

float Random::Range(float min, float max) {
    return min + (max - min) * Unit();
}

int Random::Range(int min, int max) {
    // An empty or reversed range gives min; the distribution below needs its lower bound not to
    // exceed max - 1.
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(Generator());
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        const Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // Points in the cube's corners are redrawn, which keeps the density even inside the
        // sphere.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        const Vector3 p = insideUnitSphere();
        const float m = glm::length(p);
        // Redraws points too near the centre, where the division would be by almost zero.
        if (m > 1e-4f) return p / m;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        const Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Quaternion Random::rotation() {
    const Vector4 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    const float m = glm::length(v);
    if (m < 1e-4f) return math::Identity();
    return Quaternion(v.w / m, v.x / m, v.y / m, v.z / m);
}

}  // namespace engine
