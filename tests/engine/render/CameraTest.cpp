/*
 * Projects points through a Camera on an 800 x 600 screen and back again, in perspective and
 * orthographic modes, then checks rays, viewport rectangles and the choice of main camera. The
 * fixture builds a tagged camera in its own TestWorld and steps it once before the test body runs.
 * Screen size is global state, so SetUp sets it again for the next test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace engine;
using namespace engine::render;

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(800, 600);
        GameObject* go = world_.Create("Camera");
        go->SetTag("MainCamera");
        camera_ = go->AddComponent<Camera>();
        world_.Step();
    }

    testing_support::TestWorld world_;
    Camera* camera_ = nullptr;
};

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CameraTest, ProjectsWithXRightYUpZForward) {
    // The camera sits at the origin looking along +z, so a point on its axis lands at the screen
    // centre. Screen z carries the distance, here 10, rather than a normalized depth.
    ExpectNear(camera_->WorldToScreenPoint({0, 0, 10}), {400, 300, 10}, 1e-3f);
    const Vector3 right = camera_->WorldToScreenPoint({1, 0, 10});
    const Vector3 up = camera_->WorldToScreenPoint({0, 1, 10});
    EXPECT_GT(right.x, 400);
    EXPECT_NEAR(right.y, 300, 1e-3f);
    EXPECT_GT(up.y, 300);
    // The top edge of the screen is half the vertical field of view above the axis.
    const float top = 10 * std::tan(glm::radians(camera_->fieldOfView * 0.5f));
    EXPECT_NEAR(camera_->WorldToScreenPoint({0, top, 10}).y, 600, 1e-2f);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTripInBothProjections) {
    camera_->transform().SetPosition({3, 2, -5});
    camera_->transform().SetRotation(math::Euler(20, -35, 0));
    const Vector3 points[] = {{0, 0, 0}, {4, 1, 7}, {-3, 5, 2}, {10, -2, 30}};
    for (bool ortho : {false, true}) {
        camera_->orthographic = ortho;
        for (const Vector3& p : points) {
            // The z of the screen point has to be passed on unchanged: without that depth the
            // inverse could not tell which point along the ray was meant.
            const Vector3 screen = camera_->WorldToScreenPoint(p);
            ExpectNear(camera_->ScreenToWorldPoint(screen), p, 1e-3f);
        }
    }
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheVerticalExtent) {
    camera_->orthographic = true;
    camera_->orthographicSize = 4;
    EXPECT_NEAR(camera_->WorldToScreenPoint({0, 4, 10}).y, 600, 1e-3f);
    // Half the width is half the height times the aspect: 4 * 800 / 600 = 5.33, so x = -5.33 is
    // the left edge. Depth has no influence here.
    EXPECT_NEAR(camera_->WorldToScreenPoint({-4 * 800.0f / 600.0f, 0, 3}).x, 0, 1e-3f);
    EXPECT_NEAR(camera_->ScreenToWorldPoint({0, 0, 0}).x, -4 * 800.0f / 600.0f, 1e-3f);
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPassThroughTheProjectedPoint) {
    camera_->transform().SetRotation(math::Euler(0, 90, 0));
    const Ray centre = camera_->ScreenPointToRay({400, 300, 0});
    ExpectNear(centre.direction, {1, 0, 0}, 1e-4f);
    // The yaw of 90 degrees turns +z into +x, which puts the centre of the near plane on the x
    // axis.
    ExpectNear(centre.origin, {camera_->nearClipPlane, 0, 0}, 1e-4f);

    const Vector3 target{20, 3, -4};
    const Ray ray = camera_->ScreenPointToRay(camera_->WorldToScreenPoint(target));
    // Distance from the origin to the foot of the perpendicular from the target. That foot equals
    // the target just when the ray passes through it.
    const float along = glm::dot(target - ray.origin, ray.direction);
    ExpectNear(ray.GetPoint(along), target, 1e-3f);
}

TEST_F(CameraTest, ViewportRectPlacesTheCameraOnPartOfTheScreen) {
    camera_->rect = {0.5f, 0, 0.5f, 1};
    EXPECT_EQ(camera_->pixelWidth(), 400);
    // The camera covers pixels 400 to 800, so its centre is at 600 on the screen but still at 0.5
    // in its own viewport.
    EXPECT_NEAR(camera_->WorldToScreenPoint({0, 0, 10}).x, 600, 1e-3f);
    EXPECT_NEAR(camera_->WorldToViewportPoint({0, 0, 10}).x, 0.5f, 1e-5f);
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), camera_);
    GameObject* other = world_.Create("Other");
    other->AddComponent<Camera>();
    world_.Step();
    EXPECT_EQ(Camera::main(), camera_);
    EXPECT_EQ(Camera::allCameras().size(), 2u);
    camera_->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    camera_->SetEnabled(true);
    camera_->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    camera_->gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), camera_);
    Destroy(&camera_->gameObject());
    world_.Step();
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}

TEST_F(CameraTest, AnUnsizedScreenGivesFiniteRays) {
    // A zero height leaves the aspect ratio undefined. The length check below also covers z, since
    // a NaN or infinite component cannot give a length of 1.
    Screen::SetSize(0, 0);
    const Ray ray = camera_->ScreenPointToRay({10, 10, 0});
    EXPECT_TRUE(std::isfinite(ray.direction.x) && std::isfinite(ray.direction.y));
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-4f);
}

}  // namespace
