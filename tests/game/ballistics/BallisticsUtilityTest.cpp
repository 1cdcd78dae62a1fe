#include "game/ballistics/BallisticsUtility.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/ballistics/ConversionConstants.h"
#include "game/ballistics/UtilityMethods.h"

namespace game {
namespace {

using engine::Vector3;
using G = BallisticsUtility::DragGModel;

constexpr double kFeet = static_cast<double>(ConversionConstants::s_meterToFeet);

double PowerLaw(double a, double m, double fps, double bc) {
    return a * std::pow(fps, m) / bc / kFeet;
}

TEST(RetardationTest, OutsideTheModelledRangeIsZero) {
    for (const G model : {G::G1, G::G2, G::G5, G::G6, G::G7, G::G8}) {
        EXPECT_EQ(BallisticsUtility::GetRetardation(0.0, 0.3, model), 0.0);
        EXPECT_EQ(BallisticsUtility::GetRetardation(-50.0, 0.3, model), 0.0);
        EXPECT_EQ(BallisticsUtility::GetRetardation(100000.0, 0.3, model), 0.0);
        EXPECT_EQ(BallisticsUtility::GetRetardation(NAN, 0.3, model), 0.0);
    }
    EXPECT_EQ(BallisticsUtility::GetRetardation(2000.0, 0.3, static_cast<G>(3 + 6)), 0.0);
}

struct BandCase {
    G model;
    double fps;
    double a;
    double m;
};

class RetardationBandTest : public testing::TestWithParam<BandCase> {};

TEST_P(RetardationBandTest, UsesThePowerLawOfTheBandHoldingTheSpeed) {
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
    EXPECT_EQ(BallisticsUtility::GetDragVector(Vector3(0), G::G1, 0.295f, 0.01f), Vector3(0));

    const Vector3 v(30.0f, -40.0f, 800.0f);
    const Vector3 drag = BallisticsUtility::GetDragVector(v, G::G7, 0.243f, 0.01f);
    const float fps = glm::length(v) * ConversionConstants::s_meterToFeet;
    const auto r = static_cast<float>(BallisticsUtility::GetRetardation(fps, 0.243f, G::G7));
    EXPECT_FLOAT_EQ(glm::length(drag), r * 0.01f);
    EXPECT_NEAR(glm::dot(glm::normalize(drag), glm::normalize(v)), 1.0f, 1e-6f);
}

TEST(BallisticsUtilityTest, GravityAndWindPerStep) {
    EXPECT_EQ(BallisticsUtility::GetGravity(-9.81f, 0.01f), Vector3(0.0f, -9.81f * 0.01f, 0.0f));
    EXPECT_FLOAT_EQ(BallisticsUtility::GetGravity(-9.81f, 0.01f).y, -0.0981f);
    const Vector3 wind = BallisticsUtility::GetWindVector(Vector3(36.0f, 0.0f, -18.0f), 0.01f);
    EXPECT_FLOAT_EQ(wind.x, 36.0f * 0.1f * 0.277778f * 0.01f);
    EXPECT_FLOAT_EQ(wind.z, -18.0f * 0.1f * 0.277778f * 0.01f);
}

TEST(KineticEnergyTest, TenGramsAt800MetresPerSecond) {
    EXPECT_FLOAT_EQ(BallisticsUtility::GetKineticEnergy(Vector3(0, 0, 800), 10.0f), 3200.0f);
    EXPECT_FLOAT_EQ(BallisticsUtility::GetKineticEnergy(Vector3(480, 0, 640), 10.0f), 3200.0f);
}

TEST(KineticEnergyTest, UpdateShortensTheVelocityAndRecomputesTheEnergy) {
    Vector3 v(0.0f, 600.0f, 800.0f);
    float ke = 0.0f;
    BallisticsUtility::UpdateKEAndVelocity(v, ke, 10.0f, 1250.0f);
    EXPECT_NEAR(glm::length(v), 500.0f, 1e-3f);
    EXPECT_NEAR(v.y / v.z, 0.75f, 1e-6f);
    EXPECT_EQ(ke, BallisticsUtility::GetKineticEnergy(v, 10.0f));

    // Never lengthens a slower vector.
    Vector3 slow(0.0f, 0.0f, 100.0f);
    BallisticsUtility::UpdateKEAndVelocity(slow, ke, 10.0f, 3200.0f);
    EXPECT_EQ(slow, Vector3(0.0f, 0.0f, 100.0f));
    EXPECT_FLOAT_EQ(ke, 50.0f);
}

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
    const double sg = BallisticsUtility::GetStability(31.1912f, 7.8232f, 254.0f, 10.886f, 853.44f,
                                                      101.325f, 15.0f);
    EXPECT_NEAR(sg / expected, 1.0, 2e-5);
}

TEST(StabilityTest, WarmThinAirAndSpeedRaiseIt) {
    const double base = BallisticsUtility::GetStability(29.69f, 9, 254, 16, 500, 101.325f, 15);
    const double warm = BallisticsUtility::GetStability(29.69f, 9, 254, 16, 500, 101.325f, 30);
    const double thin = BallisticsUtility::GetStability(29.69f, 9, 254, 16, 500, 80.0f, 15);
    const double fast = BallisticsUtility::GetStability(29.69f, 9, 254, 16, 1000, 101.325f, 15);
    EXPECT_NEAR(warm / base, (30 + 273.15) / (15 + 273.15), 1e-12);
    EXPECT_NEAR(thin / base, static_cast<double>(101.325f) / 80.0, 1e-12);
    EXPECT_NEAR(fast / base, std::cbrt(2.0), 1e-6);
}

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
    EXPECT_FLOAT_EQ(ConversionConstants::FahrenheitToCelcius(-40.0f), -40.0f);
}

TEST(UtilityMethodsTest, Remap) {
    EXPECT_FLOAT_EQ(UtilityMethods::Remap(5, 0, 10, 0, 100), 50.0f);
    EXPECT_FLOAT_EQ(UtilityMethods::Remap(-1, 0, 10, 100, 0), 110.0f);
}

}  // namespace
}  // namespace game
