// The driving, orbit and free-look cameras on a full engine stepped by hand.
#include <gtest/gtest.h>

#include <memory>

#include "cameras/CameraHelpers.h"
#include "cameras/CameraRigs.h"
#include "cameras/CameraViews.h"
#include "cameras/PlayerMove.h"
#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Input.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefStore.h"
#include "host/World.h"
#include "host/render/Camera.h"

namespace camerastest {
namespace {

using host::Object;
using host::Vec3;

// Each fixture test gets a fresh engine over an in-memory preference store, builds objects in its
// world, sets input, steps frames and reads the components' state back. The world moves only
// inside frames(), so a value set between two calls is first seen by the next frame. Delays are
// counted in frames of this length, 20 to the second. Many expected numbers depend on the order of
// work within a frame, such as a radius used for placement before it is clamped.
constexpr float kFrame = 0.05f;

class Cameras : public ::testing::Test {
protected:
    Cameras() : engine(game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR)) {
        host::Log::instance().setEcho(false);
    }
    host::World& world() { return engine->world; }
    host::Input& input() { return *engine->input; }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine->frame(dt);
    }
    // The truck has a tag and a position but no rigidbody, so it stays put unless a test moves it.
    Object* player(Vec3 at = {}) {
        Object* p = world().createObject("Truck");
        p->setTag("Player");
        p->setPosition(at);
        return p;
    }
    game::CameraMove* orbitCamera() {
        Object* o = world().createObject("Camera");
        o->add<host::Camera>();
        return o->add<game::CameraMove>();
    }
    std::unique_ptr<host::Engine> engine;
};

TEST(AngleClamp, FoldsOnceThenClamps) {
    struct Case {
        // Only one turn is folded away before the limits apply: -370 becomes -10, but -800 becomes
        // -440 and not -80. The last three cases need no folding and show the lower limit, the
        // upper limit and a value left as it is.
        float angle, lo, hi, expected;
    } cases[] = {{-370, -400, 400, -10}, {370, -400, 400, 10}, {-800, -1000, 1000, -440},
                 {5, 10, 80, 10},        {95, 10, 80, 80},     {45, 10, 80, 45}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(game::ClampAngle(c.angle, c.lo, c.hi), c.expected) << c.angle;
}

TEST_F(Cameras, CameraMoveClampsTheRadiusOnItsFirstActiveFrameAndTakesThePlayerAfterTheDelay) {
    Object* truck = player({5, 0, 5});
    game::CameraMove* cm = orbitCamera();
    cm->canDrag = true;
    // A target set by hand shows that the player replaces it only once the delay has run out, not
    // on the first frame.
    cm->target = world().createObject("Pivot");
    frames(1);
    EXPECT_FLOAT_EQ(cm->distance, 1.5f);
    EXPECT_EQ(cm->target->name(), "Pivot");
    frames(6);  // 0.35 s
    EXPECT_EQ(cm->target, truck);
    EXPECT_FLOAT_EQ(cm->yaw(), -15);
    // The pose is compared one frame after the target was seen to be the truck, so the camera has
    // been placed around the new pivot.
    frames(1);
    // The camera stands on the orbit exactly (follow factor 5 is limited to 1), pitch 10.
    const game::OrbitPose pose = game::orbitPose(-15, 10, 1.5f, {5, 0, 5});
    EXPECT_NEAR(host::distance(cm->object().position(), pose.position), 0, 1e-4f);
}

TEST_F(Cameras, CameraMoveKeepsItsYawWhenNoPlayerTurnsUp) {
    game::CameraMove* cm = orbitCamera();
    cm->object().setEulerAngles({20, 40, 0});
    // Half a second is longer than the 0.35 s after which a player would have been taken, so the
    // search has had its chance and the starting angles must survive it.
    frames(10);
    EXPECT_EQ(cm->target, nullptr);
    EXPECT_NEAR(cm->yaw(), 40, 1e-3f);
    EXPECT_NEAR(cm->pitch(), 20, 1e-3f);
}

TEST_F(Cameras, PinchLeavesTheRadiusUnclampedForOneFrameAndFirstComparesWithZero) {
    player();
    game::CameraMove* cm = orbitCamera();
    cm->canDrag = true;
    cm->pinchSpeed = 1;
    // Eight frames, 0.4 s, take the rig past its delay, so the truck is the pivot before the
    // fingers go down.
    frames(8);
    input().touchDown(0, 100, 100);
    input().touchDown(1, 200, 100);
    frames(1);
    // Closing the fingers by 50 px: a first pinch counts as spreading (lastDist is 0).
    input().touchMove(1, 150, 100);
    frames(1);
    // The fingers are now at x 100 and 150. The frame in which both rested did not store their
    // distance of 100, so 50 is compared with 0 and the radius grows by 50 / 10 = 5.
    EXPECT_FLOAT_EQ(cm->lastPinchDistance(), 50);
    EXPECT_FLOAT_EQ(cm->distance, 1.5f + 50.0f / 10.0f);  // placed outside the limits this frame
    const Vec3 pivot = cm->target->position();
    EXPECT_NEAR(host::distance(cm->object().position(), pivot), 6.5f, 1e-3f);
    // Closing again now compares with 50: the radius shrinks, and the next frame clamps it.
    input().touchMove(1, 130, 100);
    frames(1);
    // The frame first clamps 6.5 back to 1.5. The fingers are then 30 px apart, 20 less than
    // before, which takes off 2 and leaves -0.5 until the following frame raises it to the lower
    // limit.
    EXPECT_FLOAT_EQ(cm->distance, 1.5f - 20.0f / 10.0f);
    frames(1);
    EXPECT_FLOAT_EQ(cm->distance, 0.5f);
}

TEST_F(Cameras, ARestingFingerLeavesTheViewAloneAndAMovingOneOrbits) {
    player();
    game::CameraMove* cm = orbitCamera();
    cm->canDrag = true;
    frames(8);
    input().touchDown(0, 300, 300);
    frames(3);
    EXPECT_FLOAT_EQ(cm->yaw(), -15);
    input().touchMove(0, 310, 300);
    frames(1);
    // Ten pixels of movement turn the view by 10 * 175 * 0.02 = 35 degrees, from -15 to 20.
    EXPECT_FLOAT_EQ(cm->yaw(), -15 + 10 * 175 * 0.02f);
}

TEST_F(Cameras, OrbitExZoomsThroughZeroAndFreezesWhileRightShiftIsHeld) {
    Object* cam = world().createObject("Camera");
    auto* orbit = cam->add<game::CameraOrbitEx>();
    orbit->target_Car = player({0, 0, 0});
    orbit->distance = 1;
    // A held axis is read again each frame, so 0.1 takes one unit off the distance per frame: 1,
    // 0, -1.
    input().holdAxis("Mouse ScrollWheel", 0.1f);
    frames(1);
    EXPECT_FLOAT_EQ(orbit->distance, 0);
    frames(1);
    EXPECT_FLOAT_EQ(orbit->distance, -1);
    // The camera stands on the opposite side of the pivot (in front of it at yaw 0).
    EXPECT_NEAR(cam->position().z, 0, 1e-4f);  // placed with the distance of that frame (0)
    // Placement uses the distance from before the frame's own scroll step. This frame therefore
    // places the camera with -1, which puts it at z = +1.
    frames(1);
    EXPECT_NEAR(cam->position().z, 1, 1e-4f);
    input().releaseAxis("Mouse ScrollWheel");

    input().pressKey(host::KeyCode::RightShift);
    frames(1);
    EXPECT_FLOAT_EQ(orbit->yawSpeed(), 0);
    input().holdAxis("Mouse X", 1);
    // The yaw is stored with the mouse axis already held, so three unchanged frames prove that the
    // zero speed blocks the movement.
    const float yaw = orbit->yaw();
    frames(3);
    EXPECT_FLOAT_EQ(orbit->yaw(), yaw);
    input().releaseKey(host::KeyCode::RightShift);
    frames(1);
    EXPECT_FLOAT_EQ(orbit->yawSpeed(), 250);
    EXPECT_FLOAT_EQ(orbit->pitchSpeed(), 120);
}

TEST_F(Cameras, PlayerMoveKeepsAccumulatingPastTheSeventyDegreeLimit) {
    Object* walker = world().createObject("Walker");
    Object* eye = world().createObject("Camera", walker);
    auto* pm = walker->add<game::PlayerMove>();
    // No frame has run yet: adding the component is enough to pick up the child camera and hide
    // the cursor. The child has to exist before the component is added.
    EXPECT_EQ(pm->cam, eye);
    EXPECT_FALSE(input().cursorVisible());
    input().holdAxis("Mouse Y", 1);  // looking up: 10 degrees a frame once smoothed in
    frames(20);
    // The look value itself has no limit; only the rotation given to the eye stops at 70 degrees.
    // That surplus has to be undone before the view moves again, which the three downward frames
    // below do not manage.
    EXPECT_GT(pm->accumulatedLook().y, 150);
    EXPECT_NEAR(host::toEuler(eye->localRotation()).x, 290, 1e-2f);  // -70 read back in [0, 360)
    // Bringing the pointer back down: the view stays at the limit until the look passes it.
    input().holdAxis("Mouse Y", -1);
    frames(3);
    EXPECT_GT(pm->accumulatedLook().y, 70);
    EXPECT_NEAR(host::toEuler(eye->localRotation()).x, 290, 1e-2f);
    input().pressKey(host::KeyCode::Escape);
    frames(1);
    EXPECT_TRUE(input().cursorVisible());
}

TEST_F(Cameras, DragCameraSwitchesItselfOffWithoutAnOrbitCameraAndRotateSpins) {
    auto* lone = world().createObject("Lone")->add<game::DragCamera>();
    Object* spinner = world().createObject("Spinner");
    auto* r = spinner->add<game::rotate>();
    r->axis = {0, 90, 0};
    // One long frame covers both checks: the drag camera has switched itself off by its end, and
    // the spinner's angle is read only afterwards, so its first frame does not affect the measured
    // turn of 90 * 0.5 = 45 degrees.
    frames(1, 0.5f);
    EXPECT_FALSE(lone->enabled());
    const float before = spinner->eulerAngles().y;
    frames(1, 0.5f);
    EXPECT_NEAR(spinner->eulerAngles().y - before, 45, 1e-3f);
}

TEST_F(Cameras, TheChaseViewKeepsTheTruckInThePictureWhateverItDoes) {
    Object* truck = player();
    Object* camObject = world().createObject("Camera");
    auto* camera = camObject->add<host::Camera>();
    auto* views = camObject->add<game::CameraViews>();
    frames(1);
    // Reversing fast, then swinging round and off the lot.
    for (int i = 0; i < 200; ++i) {
        const float t = static_cast<float>(i) * kFrame;
        // At 20 frames a second this is 12 m/s backwards for the first four seconds and 18 m/s
        // forwards after that, while the heading turns 2 degrees a frame.
        truck->setPosition(truck->position() + truck->forward() * (i < 80 ? -0.6f : 0.9f));
        truck->setEulerAngles({0, t * 40, 0});
        frames(1);
        const Vec3 v = camera->worldToViewportPoint(truck->position() + Vec3(0, 1, 0));
        // The picture runs from 0 to 1 on both axes, so the truck must stay in the middle three
        // fifths and in front of the camera. The assertion ends the test at the first bad frame
        // instead of reporting each later one.
        ASSERT_TRUE(v.x > 0.2f && v.x < 0.8f && v.y > 0.2f && v.y < 0.8f && v.z > 0)
            << "frame " << i << ": " << v.x << ", " << v.y << ", " << v.z;
    }
    views->NextView();
    EXPECT_EQ(views->view, game::CameraViews::Cab);
    views->NextView();
    views->NextView();  // no orbit camera on this rig: back to the chase
    EXPECT_EQ(views->view, game::CameraViews::Chase);
}

}  // namespace
}  // namespace camerastest
