#pragma once
#include "engine/core/TypeRegistry.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace engine::render {

// More live particles than any effect needs; files are held to it, and to as many per second.
inline constexpr int kMaxParticles = 100000;

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 10;
    static void Describe(FieldTable<ParticleBurst>& t);
};

// Soft round billboards emitted in a cone around the object's forward axis, in world space.
// Size and colour blend from start to end over each particle's life; gravity pulls them down
// by gravityModifier × 9.81 m/s².
class ParticleSystem : public Renderer {
public:
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 2;
    float startSpeed = 5;
    // Each particle leaves at startSpeed × (1 − startSpeedVariation × a random 0…1): a burst
    // that fills its cone instead of flying out as one expanding shell.
    float startSpeedVariation = 0;
    float startSize = 0.5f;
    float endSize = 0.5f;
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    float gravityModifier = 0;
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;  // at most kMaxParticles
    float shapeAngle = 25;    // cone half-angle in degrees; 180 emits in every direction
    float shapeRadius = 0;    // particles start within this distance of the object

    void Play();
    void Stop();  // stops emitting; live particles finish their lives
    void Emit(int count);
    void Clear();
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void Awake() override;
    void Update() override;
    Bounds worldBounds() const override;
    void Collect(RenderQueue& queue, const RenderView& view) override;

protected:
    const Material& DefaultMaterial() const override;

private:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age;
        float lifetime;
    };
    void Simulate(float dt);
    void FireBursts(float cycleTime);

    std::vector<Particle> particles_;
    std::vector<const Particle*> sorted_;
    std::vector<bool> burstFired_;  // this cycle
    float elapsed_ = 0;
    float rateCarry_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace engine::render
