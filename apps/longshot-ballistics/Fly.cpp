/*
 * Flies one bullet with the game's BulletFlight and prints the state after each step as JSON.
 * RunFly builds the bullet and the range settings from the options, lets Range set up the system
 * and zero the bullet, then steps the flight until it ends. Each step is copied into a FlightStep
 * and checked for finite numbers.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/longshot-ballistics/CommandLine.h"
#include "apps/longshot-ballistics/Commands.h"
#include "apps/longshot-ballistics/Range.h"
#include "game/ballistics/BulletFlight.h"

namespace ballistics_cli {
namespace {

// The refusal message in BulletFrom spells out 60, so the two must change together.
constexpr float kMaxLifetime = 60.0f;

// --drag, --bc and --velocity have no fallback and are required. The effects are on unless their
// --no- flag is given. Options are read in this order, so the first bad one is the one reported.
std::shared_ptr<game::BulletProperties> BulletFrom(const CommandLine& line) {
    auto bullet = std::make_shared<game::BulletProperties>();
    bullet->m_dragModel = line.Drag();
    bullet->m_ballisticCoef = line.PositiveFloat("--bc");
    bullet->m_muzzleVelocityInMetric = line.PositiveFloat("--velocity");
    bullet->m_massInMetric = line.PositiveFloat("--mass", 16.0f);
    bullet->m_diameterInMetric = line.PositiveFloat("--diameter", 9.0f);
    bullet->m_lengthInMetric = line.PositiveFloat("--length", 29.69f);
    bullet->m_barrelTwistInMetric = line.PositiveFloat("--twist", 254.0f);
    bullet->m_lifeTime = line.PositiveFloat("--lifetime", 3.0f);
    if (bullet->m_lifeTime > kMaxLifetime) throw UsageError("--lifetime must be at most 60 s");
    bullet->m_affectedByAirResistance = !line.Flag("--no-drag");
    bullet->m_affectedByWind = !line.Flag("--no-wind");
    bullet->m_affectedBySpinDrift = !line.Flag("--no-spin");
    return bullet;
}

// Pressure, temperature and gravity fall back to the values RangeSettings starts with, so those
// defaults are kept in one place.
RangeSettings SettingsFrom(const CommandLine& line) {
    RangeSettings settings;
    settings.elevation = line.Float("--elevation", 0.0f);
    // Both ends are allowed: 90 is straight up and -90 straight down.
    if (settings.elevation < -90.0f || settings.elevation > 90.0f)
        throw UsageError("--elevation must be between -90 and 90 degrees");
    settings.zeroDistance = line.Float("--zero", 0.0f);
    if (settings.zeroDistance < 0.0f) throw UsageError("--zero must not be negative");
    settings.wind = line.Vector("--wind");
    settings.airPressure = line.PositiveFloat("--pressure", settings.airPressure);
    settings.temperature = line.Float("--temperature", settings.temperature);
    if (!(settings.temperature > -273.15f))
        throw UsageError("--temperature must be above absolute zero (-273.15)");
    settings.gravity = line.Float("--gravity", settings.gravity);
    return settings;
}

struct FlightStep {
    float t;
    engine::Vector3 position, velocity;
    float energy;
};

// Copies the values, since the flight object goes on changing with the next step.
FlightStep StepOf(const game::BulletFlight& flight) {
    return {flight.travelTime, flight.position, flight.velocity, flight.kineticEnergyInMetric};
}

bool IsFinite(const FlightStep& s) {
    const float values[] = {s.t,          s.position.x, s.position.y, s.position.z,
                            s.velocity.x, s.velocity.y, s.velocity.z, s.energy};
    return std::all_of(std::begin(values), std::end(values),
                       [](float v) { return std::isfinite(v); });
}

void PrintStep(const FlightStep& s, bool first) {
    std::printf(
        "%s{\"t\":%.9g,\"x\":%.9g,\"y\":%.9g,\"z\":%.9g,\"vx\":%.9g,\"vy\":%.9g,\"vz\":%.9g,"
        "\"energy_j\":%.9g}",
        first ? "" : ",", s.t, s.position.x, s.position.y, s.position.z, s.velocity.x, s.velocity.y,
        s.velocity.z, s.energy);
}

}  // namespace

int RunFly(const std::vector<std::string>& args) {
    const CommandLine line(
        args, {{"--drag", "--bc", "--velocity", "--mass", "--diameter", "--length", "--twist",
                "--elevation", "--zero", "--wind", "--pressure", "--temperature", "--gravity",
                "--lifetime", "--format"},
               {"--no-drag", "--no-wind", "--no-spin"},
               {}});
    const auto bullet = BulletFrom(line);
    const RangeSettings settings = SettingsFrom(line);
    // The result is dropped: the call is there to refuse a format other than json.
    line.Choice("--format", {"json"});

    Range range(settings);
    // Must run before the flight is built, so that the flight gets a zeroed bullet. It throws if
    // --zero is out of the bullet's reach. The range is declared before the flight and so outlives
    // it.
    range.Activate(bullet);
    // The game's flight, its steps run back to back instead of one per frame.
    game::BulletFlight flight(range.system(), bullet, nullptr, nullptr, false);
    // Flown whole before printing, so refused arguments print nothing.
    std::vector<FlightStep> steps;
    // BeginStep, Advance and FinishStep together make one step, in this order. The state is stored
    // before the flying test, so the step that ends the flight is printed too. If the first
    // BeginStep returns false, the output is an empty steps array.
    while (flight.BeginStep()) {
        flight.Advance();
        const bool flying = flight.FinishStep();
        steps.push_back(StepOf(flight));
        if (!IsFinite(steps.back()))
            throw UsageError("these arguments give numbers that are not finite");
        if (!flying) break;
    }
    std::printf("{\"steps\":[");
    for (size_t i = 0; i < steps.size(); ++i) PrintStep(steps[i], i == 0);
    std::printf("]}\n");
    return 0;
}

}  // namespace ballistics_cli
