/*
 * Checks conversions between Euler angles and quaternions, and the building of a rotation from a
 * viewing direction. Angles are judged mostly by the rotation they produce, since different
 * triples can describe the same one. The cases crowd around a pitch of 90 degrees, where yaw and
 * roll turn about the same axis and can no longer be told apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Math.h"

using namespace engine;

namespace {

// Compared by the axes they turn to (1e-4 is about 0.006 degrees): angles from a quaternion dot
// read zero below about 0.16 degrees.
float Difference(const Quaternion& a, const Quaternion& b) {
    // Two axes are needed: a turn about Forward leaves Forward where it is and shows only in Up.
    return std::max(math::Distance(a * math::Forward, b * math::Forward),
                    math::Distance(a * math::Up, b * math::Up));
}

struct EulerCase {
    Vector3 degrees;
};

class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

}  // namespace

// The angles read back may differ (x past 90 degrees folds over) but give the same rotation.
TEST_P(EulerRoundTrip, AnglesReadBackGiveTheSameRotation) {
    const Quaternion q = math::Euler(GetParam().degrees);
    const Vector3 back = math::EulerAngles(q);
    EXPECT_LT(Difference(q, math::Euler(back)), 1e-4f)
        << "read back " << back.x << ", " << back.y << ", " << back.z;
    // Angles are read back from 0 up to but not including 360, so a pitch of -30 cannot come back
    // as -30.
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(back[i], 0.0f);
        EXPECT_LT(back[i], 360.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(EulerCase{{0, 0, 0}}, EulerCase{{30, 45, 60}},
                                           EulerCase{{-30, 200, -10}}, EulerCase{{89, 10, 20}},
                                           EulerCase{{89.5f, 10, 20}}, EulerCase{{89.9f, 30, 40}},
                                           EulerCase{{89.99f, 30, 40}}, EulerCase{{90, 30, 0}},
                                           EulerCase{{90, 30, 40}}, EulerCase{{-90, 30, 40}},
                                           EulerCase{{-89.5f, 120, -70}}, EulerCase{{270, 0, 15}},
                                           EulerCase{{0, 0, 180}}, EulerCase{{180, 0, 0}}));

// Walks through about a thousand pitches on either side of zero, to catch a jump where the
// conversion changes its method near 90 degrees. Only the largest difference is kept, so a failure
// gives one figure.
TEST(EulerAngles, PitchesSweptThroughTheQuarterTurnRoundTrip) {
    float worst = 0;
    for (float x = 85; x <= 95; x += 0.01f)
        for (float sign : {1.0f, -1.0f}) {
            const Quaternion q = math::Euler(sign * x, 30, 40);
            worst = std::max(worst, Difference(q, math::Euler(math::EulerAngles(q))));
        }
    EXPECT_LT(worst, 1e-4f);
}

// Comparing rotations would also accept 150, 225, 240, which describes the same one. This test
// demands the original angles.
TEST(EulerAngles, ReadBackKeepsAnglesWithinTheQuarterTurn) {
    const Vector3 back = math::EulerAngles(math::Euler(30, 45, 60));
    EXPECT_NEAR(back.x, 30, 1e-3);
    EXPECT_NEAR(back.y, 45, 1e-3);
    EXPECT_NEAR(back.z, 60, 1e-3);
}

TEST(LookRotation, ForwardIsTheDirectionAndUpStaysInItsPlane) {
    struct Case {
        Vector3 forward, up;
    };
    // Includes directions that are not of unit length, such as 3, 4, 5, and directions straight
    // along or against up, where up alone cannot settle the roll.
    const Case cases[] = {
        {{0, 0, 1}, math::Up},     {{1, 0, 0}, math::Up},   {{0, 0, -1}, math::Up},
        {{3, 4, 5}, math::Up},     {{0, 1, 0}, math::Up},   {{0, -1, 0}, math::Up},
        {{0, 1e-4f, 1}, math::Up}, {{1, 0, 0}, {0, -1, 0}}, {{0.3f, 0.999f, 0}, math::Up},
        {{0, 0, 1}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        const Quaternion q = math::LookRotation(c.forward, c.up);
        const Vector3 f = q * math::Forward;
        const Vector3 u = q * math::Up;
        const Vector3 r = q * math::Right;
        const std::string where = std::to_string(c.forward.x) + "," + std::to_string(c.forward.y) +
                                  "," + std::to_string(c.forward.z);
        EXPECT_LT(math::Distance(f, math::Normalized(c.forward)), 1e-4f) << where;
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5) << where;
        EXPECT_NEAR(glm::dot(glm::cross(u, f), r), 1.0f, 1e-4) << where;  // x = y cross z
        // Up is rarely at right angles to forward, so the result can only match the part of it
        // that is.
        const Vector3 upInPlane = math::ProjectOnPlane(c.up, math::Normalized(c.forward));
        // When forward is vertical, nothing of up is left in the plane. There is then no expected
        // direction, and normalizing would divide by a length near zero.
        if (math::Magnitude(upInPlane) > 1e-3f) {
            EXPECT_LT(math::Distance(u, math::Normalized(upInPlane)), 1e-3f) << where;
        }
    }
}
