/*
 * Checks the ballistic formulas on their own, without a scene or a running engine. The drag tests
 * compare the retardation function with a power law evaluated here, using the constants of the
 * speed band that should apply. The remaining tests cover the per-step changes to velocity, the
 * link between energy and speed, gyroscopic stability, spin drift, unit conversion and remapping.
 * Speeds go into the drag tables in feet per second, while velocities and the resulting
 * deceleration are metric, so many expected values hinge on the conversion factor.
 */
#include "game/ballistics/BallisticsUtility.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/ballistics/ConversionConstants.h"
#include "game/ballistics/UtilityMethods.h"

namespace game {
namespace {

using engine::Vector3;
using G = BallisticsUtility::DragGModel;

// Taken from the constant of the tested code instead of being typed in, because EXPECT_DOUBLE_EQ
// tolerates a difference of just 4 units in the last place and a differently rounded factor could
// exceed that.
constexpr double kFeet = static_cast<double>(ConversionConstants::s_meterToFeet);

// The power law gives a deceleration in ft/s², which the last division turns into m/s². With a =
// 0.0022033, m = 1.625 and bc = 1, a speed of 2000 ft/s gives about 510 ft/s², or 155 m/s².
double PowerLaw(double a, double m, double fps, double bc) {
    return a * std::pow(fps, m) / bc / kFeet;
}

// Speeds of zero or below and speeds from 100000 ft/s give no drag instead of an extrapolated
// value. NaN needs its own check because comparisons such as < and > are false for it, so a range
// test written the wrong way round would let it through.
TEST(RetardationTest, OutsideTheModelledRangeIsZero) {
    for (const G model : {G::G1, G::G2, G::G5, G::G6, G::G7, G::G8}) {
        EXPECT_EQ(BallisticsUtility::GetRetardation(0.0, 0.3, model), 0.0);
        EXPECT_EQ(BallisticsUtility::GetRetardation(-50.0, 0.3, model), 0.0);
        EXPECT_EQ(BallisticsUtility::GetRetardation(100000.0, 0.3, model), 0.0);
        EXPECT_EQ(BallisticsUtility::GetRetardation(NAN, 0.3, model), 0.0);
    }
    // The cast makes a model value of 9, and the speed is one that the tables cover, so the zero
    // has to come from the model and not from the range check.
    EXPECT_EQ(BallisticsUtility::GetRetardation(2000.0, 0.3, static_cast<G>(3 + 6)), 0.0);
}

// A speed together with the constants a and m of the band expected to hold it.
struct BandCase {
    G model;
    double fps;
    double a;
    double m;
};

class RetardationBandTest : public testing::TestWithParam<BandCase> {};

TEST_P(RetardationBandTest, UsesThePowerLawOfTheBandHoldingTheSpeed) {
    // The ballistic coefficient is fixed at 0.295 because it merely divides the result and plays
    // no part in choosing the band.
    const BandCase c = GetParam();
    EXPECT_DOUBLE_EQ(BallisticsUtility::GetRetardation(c.fps, 0.295, c.model),
                     PowerLaw(c.a, c.m, c.fps, 0.295));
}

// Upper bounds are inclusive: a speed on a boundary belongs to the band below it.
INSTANTIATE_TEST_SUITE_P(
    Bands, RetardationBandTest,
    testing::Values(BandCase{G::G1, 1025.0, 2.916938264100495e-14, 5.125},
                    BandCase{G::G1, std::nextafter(1025.0, 2000.0), 1.228597370774746e-14, 5.25},
                    BandCase{G::G1, 2225.0, 0.003222942271262336, 1.575},
                    BandCase{G::G1, std::nextafter(2225.0, 3000.0), 0.003904368218691249, 1.55},
                    BandCase{G::G1, 1e-3, 5.206214107320588e-05, 2.0},
                    BandCase{G::G1, 99999.0, 0.0001477404177730177, 1.9565},
                    BandCase{G::G2, 1674.0, 0.00100419763721974, 1.65392237010294},
                    BandCase{G::G2, 99999.0, 0.0079470052136733, 1.36999902851493},
                    BandCase{G::G5, 1004.5, 1.34713064017409e-22, 7.8100555281422},
                    BandCase{G::G6, 3236.0, 0.0716726184965377, 1.10704436538885},
                    BandCase{G::G7, 2000.0, 0.00233355948302505, 1.52693913274526},
                    BandCase{G::G7, 99999.0, 1.29081656775919e-09, 3.24121295355962},
                    BandCase{G::G8, 1100.0, 2.0538037167098e-16, 5.80410776994789}));

// One row of a drag table: the speeds it covers and the constants of its power law.
struct DragBand {
    G model;
    double above;  // ft/s, exclusive
    double upTo;   // ft/s, inclusive
    double a;
    double m;
};

// Marks the open end of a model's last band. The test below replaces it with kTopSpeed, since
// infinity cannot be used as a probe and has no midpoint.
constexpr double kNoLimit = INFINITY;
constexpr double kTopSpeed = 99999.0;  // the fastest speed the tables model

// Within a model the rows run upwards, and the upper bound of one row is the lower bound of the
// next, so the table has no gaps or overlaps. A new row must keep this. Neighbouring rows can
// share an exponent and differ just in the factor, as G1 does at 250 to 550 and 550 to 600 ft/s,
// so both constants matter.
constexpr DragBand kDragBands[] = {
    {G::G1, 0.0, 65.0, 5.206214107320588e-05, 2.0},
    {G::G1, 65.0, 100.0, 5.792684957074546e-05, 1.975},
    {G::G1, 100.0, 250.0, 7.225247327590413e-05, 1.925},
    {G::G1, 250.0, 550.0, 9.337991957131389e-05, 1.875},
    {G::G1, 550.0, 600.0, 9.226557091973427e-05, 1.875},
    {G::G1, 600.0, 640.0, 5.71117468873424e-05, 1.95},
    {G::G1, 640.0, 700.0, 1.839015095899579e-05, 2.125},
    {G::G1, 700.0, 750.0, 3.569169672385163e-06, 2.375},
    {G::G1, 750.0, 780.0, 6.824429329105383e-07, 2.625},
    {G::G1, 780.0, 810.0, 1.291159200846216e-07, 2.875},
    {G::G1, 810.0, 860.0, 1.045513263966272e-08, 3.25},
    {G::G1, 860.0, 905.0, 3.566129470974951e-10, 3.75},
    {G::G1, 905.0, 945.0, 1.185097045689854e-11, 4.25},
    {G::G1, 945.0, 980.0, 3.855099424807451e-13, 4.75},
    {G::G1, 980.0, 1025.0, 2.916938264100495e-14, 5.125},
    {G::G1, 1025.0, 1060.0, 1.228597370774746e-14, 5.25},
    {G::G1, 1060.0, 1100.0, 2.938236954847331e-14, 5.125},
    {G::G1, 1100.0, 1150.0, 4.070157961147882e-13, 4.75},
    {G::G1, 1150.0, 1185.0, 1.379746590025088e-11, 4.25},
    {G::G1, 1185.0, 1220.0, 4.745469537157371e-10, 3.75},
    {G::G1, 1220.0, 1280.0, 1.657956321067612e-08, 3.25},
    {G::G1, 1280.0, 1315.0, 2.419485191895565e-07, 2.875},
    {G::G1, 1315.0, 1360.0, 1.456922328720298e-06, 2.625},
    {G::G1, 1360.0, 1420.0, 8.847742581674416e-06, 2.375},
    {G::G1, 1420.0, 1520.0, 5.431896266462351e-05, 2.125},
    {G::G1, 1520.0, 1595.0, 0.0001954473210037398, 1.95},
    {G::G1, 1595.0, 1730.0, 0.0004086146797305117, 1.85},
    {G::G1, 1730.0, 1810.0, 0.0008609957592468259, 1.75},
    {G::G1, 1810.0, 1890.0, 0.001511001028891904, 1.675},
    {G::G1, 1890.0, 2015.0, 0.002203329542297809, 1.625},
    {G::G1, 2015.0, 2225.0, 0.003222942271262336, 1.575},
    {G::G1, 2225.0, 2460.0, 0.003904368218691249, 1.55},
    {G::G1, 2460.0, 2680.0, 0.003209559783129881, 1.575},
    {G::G1, 2680.0, 2830.0, 0.002162887202930376, 1.625},
    {G::G1, 2830.0, 2960.0, 0.001453721560187286, 1.675},
    {G::G1, 2960.0, 3130.0, 0.0009748073694078696, 1.725},
    {G::G1, 3130.0, 3295.0, 0.0006520421871892662, 1.775},
    {G::G1, 3295.0, 3450.0, 0.0004349905111115636, 1.825},
    {G::G1, 3450.0, 3680.0, 0.0002894751026819746, 1.875},
    {G::G1, 3680.0, 4230.0, 0.0001920339268755614, 1.925},
    {G::G1, 4230.0, kNoLimit, 0.0001477404177730177, 1.9565},
    {G::G2, 0.0, 335.0, 5.18033561289704e-05, 1.98160270524632},
    {G::G2, 335.0, 670.0, 0.000177962438921838, 1.76877550388679},
    {G::G2, 670.0, 949.0, 0.000234364342818625, 1.71869536324748},
    {G::G2, 949.0, 1060.0, 1.39589807205091e-10, 3.81439537623717},
    {G::G2, 1060.0, 1172.0, 7.15571228255369e-23, 7.91913562392361},
    {G::G2, 1172.0, 1674.0, 0.00100419763721974, 1.65392237010294},
    {G::G2, 1674.0, kNoLimit, 0.0079470052136733, 1.36999902851493},
    {G::G5, 0.0, 335.0, 3.51963178524273e-05, 2.00477856801111},
    {G::G5, 335.0, 837.0, 0.000109301593869823, 1.81096361579504},
    {G::G5, 837.0, 1004.0, 1.03965974081168e-07, 2.84204791809926},
    {G::G5, 1004.0, 1116.0, 1.34713064017409e-22, 7.8100555281422},
    {G::G5, 1116.0, 1228.0, 1.84029481181151e-13, 4.81927320350395},
    {G::G5, 1228.0, 1730.0, 3.50563361516117e-05, 2.13077307854948},
    {G::G5, 1730.0, kNoLimit, 0.00724854775171929, 1.41538574492812},
    {G::G6, 0.0, 670.0, 7.50912466084823e-05, 1.92031057847052},
    {G::G6, 670.0, 1004.0, 2.04835650496866e-05, 2.11688446325998},
    {G::G6, 1004.0, 1144.0, 4.31542773103552e-18, 6.34106317069757},
    {G::G6, 1144.0, 1311.0, 1.01482730119215e-07, 2.9569674731838},
    {G::G6, 1311.0, 2065.0, 0.00166676386084348, 1.60085100195952},
    {G::G6, 2065.0, 3236.0, 0.0716726184965377, 1.10704436538885},
    {G::G6, 3236.0, kNoLimit, 0.0455384883480781, 1.15997674041274},
    {G::G7, 0.0, 540.0, 1.34504843776525e-05, 2.08702306738884},
    {G::G7, 540.0, 670.0, 1.31766281225189e-05, 2.08774690257991},
    {G::G7, 670.0, 960.0, 7.52285155782535e-06, 2.1738019851075},
    {G::G7, 960.0, 1110.0, 3.02865108244904e-17, 5.99074203776707},
    {G::G7, 1110.0, 1260.0, 5.71086414289273e-12, 4.3212826264889},
    {G::G7, 1260.0, 1470.0, 0.000797592111627665, 1.67688974440324},
    {G::G7, 1470.0, 3000.0, 0.00233355948302505, 1.52693913274526},
    {G::G7, 3000.0, 4200.0, 0.0171422231434847, 1.27907168025204},
    {G::G7, 4200.0, kNoLimit, 1.29081656775919e-09, 3.24121295355962},
    {G::G8, 0.0, 976.0, 4.3917343795117e-05, 1.99978116283334},
    {G::G8, 976.0, 1088.0, 5.92182174254121e-12, 4.29275576134191},
    {G::G8, 1088.0, 1120.0, 2.0538037167098e-16, 5.80410776994789},
    {G::G8, 1120.0, 1841.0, 0.00220172456619625, 1.55636358091189},
    {G::G8, 1841.0, 3571.0, 0.0167252613732636, 1.28662041261785},
    {G::G8, 3571.0, kNoLimit, 0.0112263766252305, 1.33207346655961},
};

// Every band of every drag table, probed just above its lower bound, in its middle and on its
// inclusive upper bound.
TEST(RetardationTest, EveryBandOfEveryDragTable) {
    for (const DragBand& band : kDragBands) {
        const double top = std::isinf(band.upTo) ? kTopSpeed : band.upTo;
        // For the G1 band from 65 to 100 the probes are the next double after 65, then 82.5, then
        // 100. In a band that starts at 0 the first probe is the smallest positive double, whose
        // power underflows to 0.
        const double probes[] = {std::nextafter(band.above, top), (band.above + top) / 2, top};
        for (const double fps : probes) {
            if (fps <= 0.0) continue;
            // The message names the model and band because a single loop covers the whole table,
            // and EXPECT lets the loop go on after a mismatch.
            EXPECT_DOUBLE_EQ(BallisticsUtility::GetRetardation(fps, 0.31, band.model),
                             PowerLaw(band.a, band.m, fps, 0.31))
                << "model " << static_cast<int>(band.model) << ", band above " << band.above
                << ", at " << fps << " ft/s";
        }
    }
}

// A coefficient of exactly 1 works as a switch that turns drag off, whatever the speed or model.
// It is not a limit that the formula approaches: the next double above 1 already gives the full
// power law, checked here with the G1 band from 1890 to 2015 ft/s.
TEST(RetardationTest, CoefficientOfExactlyOneMeansNoDrag) {
    for (const G model : {G::G1, G::G2, G::G5, G::G6, G::G7, G::G8}) {
        for (const double fps : {10.0, 1025.0, 2800.0, 5000.0}) {
            EXPECT_EQ(BallisticsUtility::GetRetardation(fps, 1.0, model), 0.0);
        }
    }
    const double nearOne = std::nextafter(1.0, 2.0);
    EXPECT_DOUBLE_EQ(BallisticsUtility::GetRetardation(2000.0, nearOne, G::G1),
                     PowerLaw(0.002203329542297809, 1.625, 2000.0, nearOne));
}

TEST(DragVectorTest, PointsAlongTheVelocityWithRetardationTimesStep) {
    // A zero velocity has no direction, and normalising it would give NaN, so the result has to be
    // a plain zero vector.
    EXPECT_EQ(BallisticsUtility::GetDragVector(Vector3(0), G::G1, 0.295f, 0.01f), Vector3(0));

    const Vector3 v(30.0f, -40.0f, 800.0f);
    const Vector3 drag = BallisticsUtility::GetDragVector(v, G::G7, 0.243f, 0.01f);
    // The vector is metric, while the tables expect ft/s. Its length is about 801.6 m/s, or
    // roughly 2630 ft/s, which falls in the G7 band from 1470 to 3000.
    const float fps = glm::length(v) * ConversionConstants::s_meterToFeet;
    const auto r = static_cast<float>(BallisticsUtility::GetRetardation(fps, 0.243f, G::G7));
    EXPECT_FLOAT_EQ(glm::length(drag), r * 0.01f);
    // A dot product of +1 means that the result points with the velocity and not against it, so
    // code that applies it as drag has to subtract it.
    EXPECT_NEAR(glm::dot(glm::normalize(drag), glm::normalize(v)), 1.0f, 1e-6f);
}

TEST(BallisticsUtilityTest, GravityAndWindPerStep) {
    EXPECT_EQ(BallisticsUtility::GetGravity(-9.81f, 0.01f), Vector3(0.0f, -9.81f * 0.01f, 0.0f));
    EXPECT_FLOAT_EQ(BallisticsUtility::GetGravity(-9.81f, 0.01f).y, -0.0981f);
    // The wind of 36 becomes about 10 when multiplied by 0.277778, a tenth of that is 1, and a
    // step of 0.01 s leaves a change of about 0.01.
    const Vector3 wind = BallisticsUtility::GetWindVector(Vector3(36.0f, 0.0f, -18.0f), 0.01f);
    EXPECT_FLOAT_EQ(wind.x, 36.0f * 0.1f * 0.277778f * 0.01f);
    EXPECT_FLOAT_EQ(wind.z, -18.0f * 0.1f * 0.277778f * 0.01f);
}

// The mass is given in grams, so the energy is half of 0.010 kg times 800 squared, which is 3200
// J. The second vector has the same length of 800 spread over two axes, which shows that the whole
// speed counts and not just its z part.
TEST(KineticEnergyTest, TenGramsAt800MetresPerSecond) {
    EXPECT_FLOAT_EQ(BallisticsUtility::GetKineticEnergy(Vector3(0, 0, 800), 10.0f), 3200.0f);
    EXPECT_FLOAT_EQ(BallisticsUtility::GetKineticEnergy(Vector3(480, 0, 640), 10.0f), 3200.0f);
}

// The starting speed is 1000 m/s. With 1250 J left, a 10 g bullet flies at sqrt(2 * 1250 / 0.010)
// = 500 m/s, and the ratio of y to z stays at 600 / 800 = 0.75, so the direction is kept.
TEST(KineticEnergyTest, UpdateShortensTheVelocityAndRecomputesTheEnergy) {
    Vector3 v(0.0f, 600.0f, 800.0f);
    float ke = 0.0f;
    BallisticsUtility::UpdateKEAndVelocity(v, ke, 10.0f, 1250.0f);
    EXPECT_NEAR(glm::length(v), 500.0f, 1e-3f);
    EXPECT_NEAR(v.y / v.z, 0.75f, 1e-6f);
    EXPECT_EQ(ke, BallisticsUtility::GetKineticEnergy(v, 10.0f));

    // Never lengthens a slower vector.
    Vector3 slow(0.0f, 0.0f, 100.0f);
    // An energy of 3200 J would call for 800 m/s, but the vector keeps its 100 m/s. The reported
    // energy is then recomputed from that kept speed as 50 J, instead of echoing the 3200 J passed
    // in.
    BallisticsUtility::UpdateKEAndVelocity(slow, ke, 10.0f, 3200.0f);
    EXPECT_EQ(slow, Vector3(0.0f, 0.0f, 100.0f));
    EXPECT_FLOAT_EQ(ke, 50.0f);
}

// Zero or negative energy must not reach the square root, where a negative value would give NaN
// and spoil the velocity. The energy is stored as exactly 0 too, so callers do not see the
// negative number.
TEST(KineticEnergyTest, NoEnergyLeftStopsTheBullet) {
    for (const float newKE : {0.0f, -5.0f}) {
        Vector3 v(10.0f, 20.0f, 700.0f);
        float ke = 123.0f;
        BallisticsUtility::UpdateKEAndVelocity(v, ke, 16.0f, newKE);
        EXPECT_EQ(v, Vector3(0));
        EXPECT_EQ(ke, 0.0f);
    }
}

TEST(StabilityTest, MillerRuleAtStandardAtmosphereAndReferenceVelocity) {
    // 168 gr .308 bullet, 1.228 in long, 1:10 in twist, at 2800 ft/s, 15 degrees C, 101.325 kPa.
    const double d = 0.308, l = 1.228 / d, t = 10.0 / d;
    const double expected = 30.0 * 168.0 / (t * t * d * d * d * l * (1.0 + l * l));
    // These are the same values in millimetres, grams and m/s. The mass of 10.886 g is a rounded
    // 168 grains, which is why the tolerance is relative and no tighter than 2e-5.
    const double sg = BallisticsUtility::GetStability(31.1912f, 7.8232f, 254.0f, 10.886f, 853.44f,
                                                      101.325f, 15.0f);
    EXPECT_NEAR(sg / expected, 1.0, 2e-5);
}

// The calls differ from the base in one argument at a time, so the ratios isolate the three
// corrections. Temperature acts as an absolute ratio, 303.15 / 288.15 or about 1.052. Pressure
// acts inversely, 101.325 / 80 or about 1.267. Doubling the speed multiplies the result by the
// cube root of 2, about 1.26.
TEST(StabilityTest, WarmThinAirAndSpeedRaiseIt) {
    const double base = BallisticsUtility::GetStability(29.69f, 9, 254, 16, 500, 101.325f, 15);
    const double warm = BallisticsUtility::GetStability(29.69f, 9, 254, 16, 500, 101.325f, 30);
    const double thin = BallisticsUtility::GetStability(29.69f, 9, 254, 16, 500, 80.0f, 15);
    const double fast = BallisticsUtility::GetStability(29.69f, 9, 254, 16, 1000, 101.325f, 15);
    EXPECT_NEAR(warm / base, (30 + 273.15) / (15 + 273.15), 1e-12);
    // The float is widened before dividing so that both sides carry its rounding. A double literal
    // would differ by far more than the tolerance of 1e-12 allows.
    EXPECT_NEAR(thin / base, static_cast<double>(101.325f) / 80.0, 1e-12);
    EXPECT_NEAR(fast / base, std::cbrt(2.0), 1e-6);
}

// The function keeps its state in the caller's vector: it stores the total drift reached at the
// given time and returns the growth since the last call, scaled by the step. At 0.5 s the drift is
// about 1.29, so the first call returns about 0.0129. A repeat at the same time has no growth and
// returns zero. Each bullet in flight therefore needs its own vector, starting at zero.
TEST(SpinDriftTest, IncrementFollowsTheDriftCurveAndRemembersIt) {
    Vector3 previous(0);
    const Vector3 first = BallisticsUtility::GetSpinDrift(previous, 1.5, 0.01f, 0.5f);
    const auto drift = static_cast<float>(2.7 * 1.02 * std::pow(0.5, 1.09));
    EXPECT_EQ(previous, Vector3(drift, 0, 0));
    EXPECT_FLOAT_EQ(first.x, drift * 0.01f);
    EXPECT_EQ(first.y, 0.0f);
    EXPECT_EQ(first.z, 0.0f);
    EXPECT_EQ(BallisticsUtility::GetSpinDrift(previous, 1.5, 0.01f, 0.5f), Vector3(0));
}

TEST(ConversionConstantsTest, TemperatureRoundTrip) {
    EXPECT_FLOAT_EQ(ConversionConstants::CelciusToFahrenheit(25.0f), 77.0f);
    EXPECT_FLOAT_EQ(ConversionConstants::FahrenheitToCelcius(77.0f), 25.0f);
    // Both scales meet at -40, which also covers a negative input.
    EXPECT_FLOAT_EQ(ConversionConstants::FahrenheitToCelcius(-40.0f), -40.0f);
}

TEST(UtilityMethodsTest, Remap) {
    EXPECT_FLOAT_EQ(UtilityMethods::Remap(5, 0, 10, 0, 100), 50.0f);
    // The input lies below its range and the output range runs backwards. The result of 110 shows
    // that values are extrapolated and not clamped to 0 to 100.
    EXPECT_FLOAT_EQ(UtilityMethods::Remap(-1, 0, 10, 100, 0), 110.0f);
}

}  // namespace
}  // namespace game
