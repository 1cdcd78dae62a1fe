/*
 * Simulates particles on the CPU and draws them as one dynamic batch. Update first ages and moves
 * the live particles, then emits from bursts and from the steady rate, so a new particle does not
 * move until the next step. playing_ and emitting_ are separate: Stop ends emission at once, while
 * playing_ holds until an Update finds no particle left. Collect reads the particles without
 * changing them, so several cameras can draw the same state.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

constexpr float kGravity = 9.81f;

// A direction within `degrees` of +z, spread evenly over the cap of the sphere.
Vector3 RandomConeDirection(float degrees) {
    const float cosMax = std::cos(glm::radians(std::clamp(degrees, 0.0f, 180.0f)));
    // Area on a sphere is proportional to height along the axis, so a uniform z gives an even
    // spread. 180 degrees gives z from -1 to 1, the whole sphere; 0 degrees gives +z alone.
    const float z = math::LerpUnclamped(cosMax, 1.0f, Random::value());
    const float a = Random::Range(0.0f, 6.2831853f);
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

}  // namespace

void ParticleBurst::Describe(FieldTable<ParticleBurst>& t) {
    t.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count, 0, kMaxParticles);
}

// Built on first use and never deleted, so the reference stays valid through the destruction of
// other statics at exit.
const Material& ParticleSystem::DefaultMaterial() const {
    static const Material* material = new Material(ShaderKind::Particle);
    return *material;
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Calling Play while already emitting does not restart the cycle. After Stop it begins a new
    // one with every burst unfired, and particles still alive are kept.
    if (!isEmitting()) {
        elapsed_ = 0;
        rateCarry_ = 0;
        burstFired_.assign(bursts.size(), false);
    }
    playing_ = true;
    emitting_ = true;
}

void ParticleSystem::Stop() {
    emitting_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    const Transform& t = transform();
    const Vector3 origin = t.position();
    const Quaternion rotation = t.rotation();
    // Particles over the limit are dropped, not postponed: with 995 alive and maxParticles at
    // 1000, Emit(10) adds five.
    const int limit = std::min(maxParticles, kMaxParticles);
    for (int i = 0; i < count && particleCount() < limit; ++i) {
        const Vector3 dir = rotation * RandomConeDirection(shapeAngle);
        const Vector3 start = origin + Random::insideUnitSphere() * shapeRadius;
        const float speed = startSpeedVariation > 0
                                ? startSpeed * (1 - startSpeedVariation * Random::value())
                                : startSpeed;
        // The lower bound on lifetime keeps the age / lifetime division in Collect away from zero.
        particles_.push_back({start, dir * speed, 0, std::max(startLifetime, 1e-3f)});
    }
}

void ParticleSystem::FireBursts(float cycleTime) {
    // The flags stop a burst from firing again on later frames of the cycle, when its time is
    // still in the past. Resizing keeps one flag per burst if the list has changed since Play;
    // added entries start unfired.
    burstFired_.resize(bursts.size(), false);
    for (size_t i = 0; i < bursts.size(); ++i) {
        if (!burstFired_[i] && bursts[i].time <= cycleTime) {
            burstFired_[i] = true;
            Emit(bursts[i].count);
        }
    }
}

void ParticleSystem::Update() {
    const float dt = Time::deltaTime();
    Simulate(dt);
    if (!playing_) return;
    if (emitting_) {
        elapsed_ += dt;
        const float cycle = std::max(duration, 1e-3f);
        // Capping at the cycle's end means a long frame still fires the bursts it passed over, but
        // one timed beyond the cycle never fires.
        FireBursts(std::min(elapsed_, cycle));
        // The fraction is carried between frames, or low rates would emit nothing: at 10 a second
        // and a dt of 0.016 each frame adds 0.16, so the seventh reaches 1.12, emits one and keeps
        // about 0.12.
        rateCarry_ += rateOverTime * dt;
        // The cap comes before the cast because converting a float beyond the range of int is
        // undefined.
        rateCarry_ = std::min(rateCarry_, static_cast<float>(kMaxParticles));
        const int n = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(n);
        Emit(n);
        if (elapsed_ >= cycle) {
            if (loop) {
                // The overshoot is kept so that cycles do not drift: with a cycle of 5 and 5.02
                // elapsed, the next starts at 0.02, and bursts due by then fire in this same
                // frame.
                elapsed_ = std::fmod(elapsed_, cycle);
                burstFired_.assign(bursts.size(), false);
                FireBursts(elapsed_);
            } else {
                emitting_ = false;
            }
        }
    }
    // A system that stopped emitting keeps playing until its last particle dies.
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Simulate(float dt) {
    const Vector3 gravity{0, -kGravity * gravityModifier, 0};
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so the move already uses the new speed (semi-implicit
        // Euler).
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

Bounds ParticleSystem::worldBounds() const {
    Bounds b;
    const float pad = std::max(startSize, endSize) * 0.5f;
    for (const Particle& p : particles_) {
        b.Encapsulate(p.position - Vector3{pad});
        b.Encapsulate(p.position + Vector3{pad});
    }
    return b;
}

void ParticleSystem::Collect(RenderQueue& queue, const RenderView& view) {
    if (particles_.empty() || !view.frustum.Intersects(worldBounds())) return;
    // The pointers lead into particles_, where emitting or erasing can invalidate them, so they
    // are gathered afresh for each view and used only within this call.
    sorted_.clear();
    for (const Particle& p : particles_) sorted_.push_back(&p);
    // Far to near, so blended billboards cover each other correctly.
    std::sort(sorted_.begin(), sorted_.end(), [&](const Particle* a, const Particle* b) {
        return math::SqrMagnitude(a->position - view.position) >
               math::SqrMagnitude(b->position - view.position);
    });
    auto geometry = queue.BeginDynamic(drawMaterial(), sortingOrder,
                                       math::Distance(transform().position(), view.position));
    for (const Particle* p : sorted_) {
        const float t = p->age / p->lifetime;
        AddBillboard(geometry, p->position, math::LerpUnclamped(startSize, endSize, t),
                     Lerp(startColor, endColor, t), view);
    }
    queue.EndDynamic();
}

}  // namespace engine::render

using engine::render::ParticleSystem;
LONGSHOT_REGISTER_TYPE(ParticleSystem) {
    type.Base<engine::render::Renderer>();
    type.Field("duration", &ParticleSystem::duration);
    type.Field("loop", &ParticleSystem::loop);
    type.Field("playOnAwake", &ParticleSystem::playOnAwake);
    type.Field("startLifetime", &ParticleSystem::startLifetime);
    type.Field("startSpeed", &ParticleSystem::startSpeed);
    // Within 0 to 1, the speed factor in Emit cannot turn negative and flip a particle's
    // direction.
    type.Field("startSpeedVariation", &ParticleSystem::startSpeedVariation, 0.0f, 1.0f);
    type.Field("startSize", &ParticleSystem::startSize);
    type.Field("endSize", &ParticleSystem::endSize);
    type.Field("startColor", &ParticleSystem::startColor);
    type.Field("endColor", &ParticleSystem::endColor);
    type.Field("gravityModifier", &ParticleSystem::gravityModifier);
    type.Field("rateOverTime", &ParticleSystem::rateOverTime, 0.0f,
               static_cast<float>(engine::render::kMaxParticles));
    type.Field("bursts", &ParticleSystem::bursts);
    type.Field("maxParticles", &ParticleSystem::maxParticles, 0, engine::render::kMaxParticles);
    type.Field("shapeAngle", &ParticleSystem::shapeAngle);
    type.Field("shapeRadius", &ParticleSystem::shapeRadius);
    type.Operation("Play", &ParticleSystem::Play);
    type.Operation("Stop", &ParticleSystem::Stop);
    type.Operation("Clear", &ParticleSystem::Clear);
}
