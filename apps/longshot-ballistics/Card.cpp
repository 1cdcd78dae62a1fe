/*
 * Prints a bullet's trajectory as rows at regular distances, in a table, JSON or CSV. RunCard
 * reads the arguments, has Range zero the bullet, then flies it once with CardFlight and turns the
 * state at each distance into a row. The zeroing has to come first, because the bore elevation and
 * the flight both use its result. Rows are collected before printing starts, so a bad argument
 * found halfway through the flight throws UsageError with nothing yet on stdout.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "apps/longshot-ballistics/CommandLine.h"
#include "apps/longshot-ballistics/Commands.h"
#include "apps/longshot-ballistics/Range.h"
#include "game/ballistics/WindDrift.h"

namespace ballistics_cli {
namespace {

// drop is the signed height against the line of sight in metres, negative below it; dropMil and
// dropMoa give the same drop as an angle seen from the muzzle.
struct CardRow {
    float distance, drop, dropMil, dropMoa, time, velocity, energy, windDrift;
};

struct Card {
    float zeroDistance = 0.0f;
    // Degrees the bore points above the line of sight: the opposite of the game's zero angle,
    // which is the (negative) drop it corrects.
    float boreElevation = 0.0f;
    std::vector<CardRow> rows;
};

constexpr double kMaxRows = 100000;
constexpr float kMaxFlightSeconds = 60.0f;

using FlatShot = game::BulletProperties::FlatShot;

// The game's zeroing simulation (BulletProperties::SimulateFlatShot) flown once to the farthest
// row and read off as it first passes each distance: the numbers of one simulation per row, in
// one flight. It starts from the game's own first step so the zero angle is applied as it is.
class CardFlight {
public:
    CardFlight(const game::BulletProperties& bullet, float zero, float gravity)
        : bullet_(bullet),
          shot_(bullet.SimulateFlatShot(0.0f, zero, gravity)),
          gravityStep_(game::BallisticsUtility::GetGravity(gravity, kStep)) {}

    // The flight when it first passes the distance; distances come in increasing order.
    const FlatShot& At(float distance) {
        // Written as a negated comparison so that a NaN position enters the loop and ends in the
        // error below instead of being returned. A distance already passed needs no step: if one
        // step covers 8 m, rows at 2 m and 4 m read the same state.
        while (!(shot_.position.z > distance)) {
            if (shot_.time > kMaxFlightSeconds) throw UsageError(TooFar(distance));
            const float previousZ = shot_.position.z;
            Step();
            // A bullet that drag has stopped or turned back gains no distance, and is refused at
            // once rather than flown until the time limit.
            if (!(shot_.position.z > previousZ)) throw UsageError(TooFar(distance));
        }
        return shot_;
    }

private:
    static constexpr float kStep = game::BulletProperties::DEFAULT_STEPTIME;

    void Step() {
        // The order matters: drag is taken from the velocity gravity has already changed, and the
        // position moves by the new velocity. gravityStep_ is already the change for one kStep, so
        // it is not multiplied by the time again.
        shot_.velocity += gravityStep_;
        if (bullet_.m_affectedByAirResistance)
            shot_.velocity -= game::BallisticsUtility::GetDragVector(
                shot_.velocity, bullet_.m_dragModel, bullet_.m_ballisticCoef, kStep);
        shot_.forwardSpeedSum += shot_.velocity.z;
        ++shot_.steps;
        shot_.position += shot_.velocity * kStep;
        shot_.time += kStep;
    }

    static std::string TooFar(float distance) {
        char problem[96];
        std::snprintf(problem, sizeof problem, "--max: the bullet does not reach %g m within %g s",
                      static_cast<double>(distance), static_cast<double>(kMaxFlightSeconds));
        return problem;
    }

    const game::BulletProperties& bullet_;
    FlatShot shot_;
    engine::Vector3 gravityStep_;
};

CardRow MakeRow(const FlatShot& shot, float distance, float mass, const engine::Vector3& wind) {
    // The angle uses the row's nominal distance, though the height belongs to the step that just
    // passed it. A height of -1 m at 500 m is about -0.002 rad, so -2 mil and -6.88 MOA.
    const double angle = std::atan2(static_cast<double>(shot.position.y), distance);
    CardRow row{};
    row.distance = distance;
    row.drop = shot.position.y;
    row.dropMil = static_cast<float>(angle * 1000.0);
    row.dropMoa = static_cast<float>(angle * 180.0 / std::numbers::pi * 60.0);
    row.time = shot.time;
    row.velocity = glm::length(shot.velocity);
    row.energy = game::BallisticsUtility::GetKineticEnergy(shot.velocity, mass);
    // Wind is worked out from the flight time alone and does not enter the flight, so it changes
    // no other column.
    row.windDrift =
        game::LateralWindDrift(game::WindDriftAfter(wind, shot.time), engine::math::Forward);
    return row;
}

// A field added to CardRow must be listed here too, or a NaN in it would reach the JSON, which has
// no way to write one.
bool IsFinite(const CardRow& r) {
    const float values[] = {r.distance, r.drop,     r.dropMil, r.dropMoa,
                            r.time,     r.velocity, r.energy,  r.windDrift};
    return std::all_of(std::begin(values), std::end(values),
                       [](float v) { return std::isfinite(v); });
}

void PrintJson(const Card& card) {
    std::printf("{\"zero_distance\":%.9g,\"bore_elevation_deg\":%.9g,\"rows\":[", card.zeroDistance,
                card.boreElevation);
    for (size_t i = 0; i < card.rows.size(); ++i) {
        const CardRow& r = card.rows[i];
        std::printf(
            "%s{\"distance\":%.9g,\"drop_m\":%.9g,\"drop_mil\":%.9g,\"drop_moa\":%.9g,"
            "\"time_s\":%.9g,\"velocity_ms\":%.9g,\"energy_j\":%.9g,\"wind_drift_m\":%.9g}",
            i == 0 ? "" : ",", r.distance, r.drop, r.dropMil, r.dropMoa, r.time, r.velocity,
            r.energy, r.windDrift);
    }
    std::printf("]}\n");
}

// Same order as the values in PrintCsv and PrintTable, which print by position; PrintJson spells
// its own keys.
constexpr const char* kColumns[] = {"distance", "drop_m",      "drop_mil", "drop_moa",
                                    "time_s",   "velocity_ms", "energy_j", "wind_drift_m"};

void PrintCsv(const Card& card) {
    for (size_t i = 0; i < std::size(kColumns); ++i) std::printf("%s%s", i ? "," : "", kColumns[i]);
    std::printf("\n");
    for (const CardRow& r : card.rows)
        std::printf("%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g\n", r.distance, r.drop, r.dropMil,
                    r.dropMoa, r.time, r.velocity, r.energy, r.windDrift);
}

void PrintTable(const Card& card) {
    std::printf("zero distance %.9g m, bore %.9g deg above the line of sight\n", card.zeroDistance,
                card.boreElevation);
    for (const char* column : kColumns) std::printf("%-16s", column);
    std::printf("\n");
    // At nine digits a float takes at most 15 characters, as in -1.23456789e-05, so a width of 16
    // always leaves a gap.
    for (const CardRow& r : card.rows)
        std::printf("%-16.9g%-16.9g%-16.9g%-16.9g%-16.9g%-16.9g%-16.9g%.9g\n", r.distance, r.drop,
                    r.dropMil, r.dropMoa, r.time, r.velocity, r.energy, r.windDrift);
}

}  // namespace

int RunCard(const std::vector<std::string>& args) {
    const CommandLine line(args, {{"--drag", "--bc", "--velocity", "--mass", "--gravity", "--zero",
                                   "--max", "--step", "--wind", "--format"},
                                  {"--no-drag"},
                                  {}});
    auto bullet = std::make_shared<game::BulletProperties>();
    bullet->m_dragModel = line.Drag();
    bullet->m_ballisticCoef = line.PositiveFloat("--bc");
    bullet->m_muzzleVelocityInMetric = line.PositiveFloat("--velocity");
    bullet->m_massInMetric = line.PositiveFloat("--mass", 16.0f);
    bullet->m_affectedByAirResistance = !line.Flag("--no-drag");
    RangeSettings settings;
    settings.gravity = line.Float("--gravity", settings.gravity);
    settings.zeroDistance = line.Float("--zero");
    // Zero is allowed and means the bore line, so PositiveFloat would not do.
    if (settings.zeroDistance < 0.0f) throw UsageError("--zero must not be negative");
    const float max = line.PositiveFloat("--max", 1000.0f);
    const float step = line.PositiveFloat("--step", 100.0f);
    const engine::Vector3 wind = line.Vector("--wind");
    const std::string format = line.Choice("--format", {"table", "json", "csv"});

    Range range(settings);
    range.Activate(bullet);
    Card card;
    card.zeroDistance = settings.zeroDistance;
    if (card.zeroDistance != 0.0f)
        card.boreElevation = -bullet->GetZeroAngleAtDistance(card.zeroDistance);
    // Checked before the loop: a step of 0.001 m up to 1000 m would be about a million rows and is
    // refused here.
    if (static_cast<double>(max) / step > kMaxRows)
        throw UsageError("--max and --step: more than 100000 rows");
    CardFlight flight(*bullet, card.zeroDistance, settings.gravity);
    // Multiplying avoids the rounding error that adding step over and over would build up. With
    // --max 250 and --step 100 the rows are 100 and 200; there is none at the muzzle.
    for (int k = 1; static_cast<float>(k) * step <= max; ++k) {
        const float distance = static_cast<float>(k) * step;
        card.rows.push_back(MakeRow(flight.At(distance), distance, bullet->m_massInMetric, wind));
        if (!IsFinite(card.rows.back()))
            throw UsageError("these arguments give numbers that are not finite");
    }

    if (format == "json")
        PrintJson(card);
    else if (format == "csv")
        PrintCsv(card);
    else
        PrintTable(card);
    return 0;
}

}  // namespace ballistics_cli
