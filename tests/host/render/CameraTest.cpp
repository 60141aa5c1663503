/*
 * Checks a camera's geometry and selection against hand-worked values: world to camera space,
 * projection into clip space, the oblique near plane used for mirrors, viewport rays, aspect, and
 * which camera a world treats as main. Cameras are placed through one fixture, and points go
 * through the view matrix first and a projection second. An unrotated object faces world +z while
 * camera space looks down -z, so something 5 units ahead has camera z -5. Clip results stay
 * undivided until a test compares depths, because the sign and size of w matter too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/PrefStore.h"
#include "host/Registry.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/render/Camera.h"
#include "host/render/MeshRenderer.h"
#include "host/render/RenderRegistration.h"
#include "host/render/Texture.h"

namespace host {
namespace {

// Three %g floats with their punctuation fit well within 96 characters, and returning std::string
// copies the text out before the local buffer goes away.
std::string str(Vec3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
    return buf;
}

// The arguments are expanded again for the failure message, so pass expressions without side
// effects. A braced list with commas works only inside parentheses, as in transformPoint({100, 0,
// 1}), since the preprocessor would otherwise split it.
#define EXPECT_VEC_NEAR(a, b, eps) EXPECT_TRUE(approxEqual((a), (b), (eps))) << str(a) << " vs " << str(b)

class CameraTest : public ::testing::Test {
protected:
    CameraTest() { registerRender(registry); }

    // The defaults put the object at the origin, unrotated, so such a camera sits at world zero
    // and faces +z.
    Camera* makeCamera(const std::string& name, Vec3 position = {}, Vec3 euler = {}) {
        Object* o = world.createObject(name);
        o->setPosition(position);
        o->setEulerAngles(euler);
        return o->add<Camera>();
    }

    // The view matrix is applied first; w = 1 makes the point pick up its translation. The
    // projection is a parameter so that one camera can be compared under its regular and its
    // oblique matrix. The result is not divided by w.
    static Vec4 clip(const Camera& cam, const Mat4& projection, Vec3 world) {
        return projection * (cam.worldToCameraMatrix() * Vec4(world, 1));
    }

    // Declaration order matters: services is built from prefs and clock, and world from registry
    // and services, so each must already exist. Destruction runs in reverse, so the world goes
    // first.
    PrefStore prefs{std::make_unique<MemoryStoreBackend>()};
    ManualClock clock;
    Services services{prefs, clock};
    Registry registry;
    World world{&registry, &services};
};

TEST_F(CameraTest, WorldToCameraLooksDownMinusZ) {
    struct Case {
        const char* what;
        Vec3 position, euler, world, camera;
    };
    // With a yaw of 90 the camera faces +x and its right side is -z. From x = 10, the point at x =
    // 15 is therefore 5 ahead, camera z -5, and the point at z = -3 is 3 to the right, camera x 3.
    const Case cases[] = {
        {"at the origin, ahead", {}, {}, {1, 2, 5}, {1, 2, -5}},
        {"at the origin, behind", {}, {}, {0, 0, -3}, {0, 0, 3}},
        {"turned to +x, ahead", {10, 0, 0}, {0, 90, 0}, {15, 0, 0}, {0, 0, -5}},
        {"turned to +x, on its right", {10, 0, 0}, {0, 90, 0}, {10, 0, -3}, {3, 0, 0}},
        {"looking down, ground below", {0, 5, 0}, {90, 0, 0}, {0, 0, 0}, {0, 0, -5}},
        {"looking down, screen up is +z", {0, 5, 0}, {90, 0, 0}, {0, 0, 2}, {0, 2, -5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Camera* cam = makeCamera(c.what, c.position, c.euler);
        EXPECT_VEC_NEAR(cam->worldToCameraMatrix().transformPoint(c.world), c.camera, 1e-4f);
        // The same pair is run backwards, which shows that the two matrices undo each other.
        EXPECT_VEC_NEAR(cam->cameraToWorldMatrix().transformPoint(c.camera), c.world, 1e-4f);
    }

    // Set explicitly (a mirror camera), it no longer follows the object.
    Camera* cam = makeCamera("Mirror");
    Mat4 fixed = Mat4::translation({0, 0, -7});
    cam->setWorldToCameraMatrix(fixed);
    // The move comes after the matrix is set, so the exact comparison below would fail if the
    // camera still followed its object.
    cam->object().setPosition({100, 0, 0});
    EXPECT_EQ(cam->worldToCameraMatrix(), fixed);
    cam->resetWorldToCameraMatrix();
    // The object now stands at x = 100, so this point is one unit ahead of it: the reset picks up
    // the current pose, not the one from before the override.
    EXPECT_VEC_NEAR(cam->worldToCameraMatrix().transformPoint({100, 0, 1}), Vec3(0, 0, -1), 1e-4f);
}

TEST_F(CameraTest, ProjectionKeepsWhatIsInTheFrustum) {
    Camera* persp = makeCamera("Persp");
    persp->fieldOfView = 60;
    persp->setAspect(2);
    persp->nearClipPlane = 0.5f;
    persp->farClipPlane = 100;
    Camera* ortho = makeCamera("Ortho");
    ortho->orthographic = true;
    // The size is half the view's height. With aspect 2 the half width is 10, which is why x = 9.9
    // is inside and 10.1 is outside.
    ortho->orthographicSize = 5;
    ortho->setAspect(2);
    ortho->nearClipPlane = 0.5f;
    ortho->farClipPlane = 100;

    // The field of view is vertical: half of 60 degrees gives a half height of about 5.77 at
    // distance 10, and aspect 2 doubles it to a half width of about 11.55.
    const float halfWidthAt10 = std::tan(30 * kDegToRad) * 10 * 2;
    struct Case {
        const char* what;
        Camera* cam;
        Vec3 world;
        bool inside;
    };
    const Case cases[] = {
        {"ahead", persp, {0, 0, 10}, true},
        {"just inside the side", persp, {halfWidthAt10 * 0.99f, 0, 10}, true},
        {"just outside the side", persp, {halfWidthAt10 * 1.01f, 0, 10}, false},
        {"nearer than the near plane", persp, {0, 0, 0.4f}, false},
        {"beyond the far plane", persp, {0, 0, 101}, false},
        {"behind", persp, {0, 0, -10}, false},
        {"ortho corner", ortho, {9.9f, 4.9f, 50}, true},
        {"ortho beside", ortho, {10.1f, 0, 50}, false},
        {"ortho behind", ortho, {0, 0, -1}, false},
    };
    for (const auto& c : cases) {
        Vec4 p = clip(*c.cam, c.cam->projectionMatrix(), c.world);
        // Comparing with w instead of dividing by it keeps points behind a perspective camera from
        // passing as visible. The orthographic camera rejects its point behind through depth
        // alone: z = -1 lands at about -1.03, just past the near plane's -1.
        bool inside = p.w > 0 && std::fabs(p.x) <= p.w && std::fabs(p.y) <= p.w && std::fabs(p.z) <= p.w;
        EXPECT_EQ(inside, c.inside) << c.what;
    }
    // The near and far planes map to NDC z -1 and +1.
    for (Camera* cam : {persp, ortho}) {
        Vec4 n = clip(*cam, cam->projectionMatrix(), {0, 0, 0.5f});
        Vec4 f = clip(*cam, cam->projectionMatrix(), {0, 0, 100});
        EXPECT_NEAR(n.z / n.w, -1, 1e-4f);
        EXPECT_NEAR(f.z / f.w, 1, 1e-3f);
    }
}

// Works through the fallbacks from weakest to strongest, then removes the stronger ones. The
// expected 2.0 is the target's 512 / 256.
TEST_F(CameraTest, AspectComesFromExplicitThenTargetThenGraphicsSettings) {
    RenderTexture target("Reflection", 512, 256);
    services.graphics.cameraAspect = 4.0f / 3.0f;
    Camera* cam = makeCamera("Cam");
    EXPECT_FLOAT_EQ(cam->aspect(), 4.0f / 3.0f);
    cam->targetTexture = &target;
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    cam->setAspect(1.5f);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.5f);
    // The horizontal scale is the vertical scale divided by the aspect, so multiplying it back
    // must give the vertical one.
    EXPECT_FLOAT_EQ(cam->projectionMatrix().at(0, 0) * 1.5f, cam->projectionMatrix().at(1, 1));
    cam->resetAspect();
    // Clearing the explicit aspect alone would fall back to the target's 2.0, so the target has to
    // go as well before the settings count again.
    cam->targetTexture = nullptr;
    EXPECT_FLOAT_EQ(cam->aspect(), 4.0f / 3.0f);

    // A world without services has no graphics settings to ask, which leaves the built-in 16:9.
    World bare;
    Camera* lone = bare.createObject("Cam")->add<Camera>();
    EXPECT_FLOAT_EQ(lone->aspect(), 16.0f / 9.0f);
}

// A mirror's plane through `point` with `normal` toward what the mirror shows, in the
// camera's space, as mirror code builds it.
Vec4 cameraSpacePlane(const Camera& cam, Vec3 point, Vec3 normal) {
    const Mat4 view = cam.worldToCameraMatrix();
    const Vec3 p = view.transformPoint(point);
    const Vec3 n = normalized(view.transformDirection(normal));
    // The camera is the origin of its own space, so the last component is its signed distance from
    // the plane. With the camera at the origin and a mirror at z = 6 facing +z, p is (0, 0, -6), n
    // is (0, 0, -1) and the result is -6: the camera is behind the plane.
    return {n, -dot(p, n)};
}

// Casts rays through several viewport points, finds where each meets the mirror plane and checks
// that the oblique matrix gives exactly the near depth there, less in front of it and more beyond
// it.
TEST_F(CameraTest, ObliqueMatrixPutsTheNearPlaneOnTheClipPlane) {
    Camera* cam = makeCamera("Reflection", {2, 1.5f, -3}, {10, 20, 0});
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 500;
    cam->setAspect(16.0f / 9.0f);
    struct Case {
        const char* what;
        Vec3 point, normal;
    };
    // Normals point away from the camera, toward what is kept. For the water, the camera at (2,
    // 1.5, -3) gives (-1.5 - 0.9) / 1.044, about -2.3, so it is on the back as required.
    const Case cases[] = {
        {"upright mirror ahead", {0, 0, 6}, {0, 0, 1}},
        {"tilted mirror", {3, 1, 8}, normalized({0.3f, 0.2f, 1})},
        {"water below", {0, 0, 0}, normalized({0, -1, 0.3f})},
    };
    const float viewports[][2] = {{0.5f, 0.5f}, {0.2f, 0.3f}, {0.8f, 0.1f}, {0.3f, 0.8f}, {0.9f, 0.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec4 plane = cameraSpacePlane(*cam, c.point, c.normal);
        ASSERT_LT(plane.w, 0) << "the camera must be on the plane's back";
        const Mat4 regular = cam->projectionMatrix();
        const Mat4 oblique = cam->calculateObliqueMatrix(plane);
        int hits = 0;
        for (const auto& vp : viewports) {
            const Ray ray = cam->viewportPointToRay(vp[0], vp[1]);
            const float along = dot(c.normal, ray.direction);
            // A ray nearly parallel to the plane would divide by almost zero, and one heading
            // against the normal cannot cross from back to front.
            if (along <= 1e-3f) continue;
            // Solves dot(normal, origin + direction * t - point) = 0 for t. A t at or below zero
            // means the plane lies behind the ray's start.
            const float t = dot(c.normal, c.point - ray.origin) / along;
            if (t <= 0 || t > 100) continue;
            ++hits;
            const Vec3 onPlane = ray.origin + ray.direction * t;
            const Vec4 on = clip(*cam, oblique, onPlane);
            ASSERT_GT(on.w, 0);
            EXPECT_NEAR(on.z / on.w, -1, 1e-3f) << "viewport " << vp[0] << ", " << vp[1];
            // Only depth changes: the picture stays where it was.
            const Vec4 was = clip(*cam, regular, onPlane);
            EXPECT_NEAR(on.x, was.x, 1e-3f);
            EXPECT_NEAR(on.y, was.y, 1e-3f);
            EXPECT_NEAR(on.w, was.w, 1e-3f);
            const Vec4 before = clip(*cam, oblique, ray.origin + ray.direction * (t * 0.5f));
            EXPECT_LT(before.z / before.w, -1) << "between camera and mirror is clipped";
            const Vec4 beyond = clip(*cam, oblique, ray.origin + ray.direction * (t * 1.5f));
            EXPECT_GT(beyond.z / beyond.w, -1) << "behind the mirror stays";
        }
        // Skipped rays check nothing, so without this count a plane that no ray reached would pass
        // unnoticed.
        EXPECT_GE(hits, 2);

        // The tilted far plane still takes in the whole far end of the frustum and touches
        // its farthest corner, so nothing in the distance of the picture is lost.
        float farthest = -2;
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                // Takes a corner of the regular far plane back to camera space and through the
                // oblique matrix. The unprojected point needs no divide of its own, because its
                // scale cancels in p.z / p.w.
                const Vec4 p = oblique * (inverse(regular) * Vec4(sx, sy, 1, 1));
                farthest = std::max(farthest, p.z / p.w);
            }
        EXPECT_NEAR(farthest, 1, 2e-3f);
    }
}

TEST_F(CameraTest, ViewportPointsAndRaysAgree) {
    Camera* cam = makeCamera("Cam", {5, 2, -10}, {15, -30, 0});
    cam->setAspect(1.6f);
    const Ray centre = cam->viewportPointToRay(0.5f, 0.5f);
    EXPECT_VEC_NEAR(centre.direction, cam->object().forward(), 1e-4f);
    // Rays start on the near plane rather than at the camera's position.
    EXPECT_VEC_NEAR(centre.origin, cam->object().position() + cam->object().forward() * cam->nearClipPlane,
                    1e-3f);
    for (const auto& vp : {Vec3(0.5f, 0.5f, 0), Vec3(0.1f, 0.9f, 0), Vec3(0.75f, 0.2f, 0), Vec3(1, 0, 0)}) {
        const Ray r = cam->viewportPointToRay(vp.x, vp.y);
        // Any point along the ray must project back to the viewport position it came from; 20
        // direction lengths is an arbitrary sample.
        const Vec3 p = cam->worldToViewportPoint(r.origin + r.direction * 20);
        EXPECT_NEAR(p.x, vp.x, 1e-4f);
        EXPECT_NEAR(p.y, vp.y, 1e-4f);
        EXPECT_GT(p.z, 0);
    }
    // The returned z is the distance ahead in world units, not a normalized depth: 7 units ahead
    // gives 7.
    EXPECT_NEAR(cam->worldToViewportPoint(cam->object().position() + cam->object().forward() * 7).z, 7,
                1e-4f);
}

// The tagged cameras that are hidden or switched off are created before the usable ones, so taking
// the first tagged camera without checking its state would fail.
TEST_F(CameraTest, MainCameraIsTheFirstSwitchedOnTaggedOne) {
    EXPECT_EQ(Camera::main(world), nullptr);
    Camera* minimap = makeCamera("Minimap");
    minimap->depth = 5;
    Camera* hidden = makeCamera("Hidden");
    hidden->object().setTag(Camera::kMainCameraTag);
    hidden->object().setActive(false);
    Camera* off = makeCamera("Off");
    off->object().setTag(Camera::kMainCameraTag);
    off->setEnabled(false);
    Camera* chase = makeCamera("Chase");
    chase->object().setTag(Camera::kMainCameraTag);
    chase->depth = -1;
    Camera* spare = makeCamera("Spare");
    spare->object().setTag(Camera::kMainCameraTag);

    EXPECT_EQ(Camera::main(world), chase);
    // The list is ordered by ascending depth, not creation: minimap was made first but comes last
    // with depth 5. It needs no tag to be listed, while hidden and off are left out.
    EXPECT_EQ(Camera::allCameras(world), (std::vector<Camera*>{chase, spare, minimap}));
    chase->setEnabled(false);
    EXPECT_EQ(Camera::main(world), spare);

    // Culling mask against the renderer's layer.
    auto* r = world.createObject("Sign")->add<MeshRenderer>();
    r->layer = 4;
    // Each bit of the mask stands for one layer; clearing bit 4 hides just the sign's layer from
    // the minimap.
    minimap->cullingMask = ~(1 << 4);
    EXPECT_FALSE(minimap->draws(*r));
    EXPECT_TRUE(spare->draws(*r));
}

TEST_F(CameraTest, ClearFlagsReadByNameOrSceneNumber) {
    const ClassInfo* info = registry.find("Camera");
    ASSERT_NE(info, nullptr);
    Camera* cam = makeCamera("Cam");
    std::string err;
    ASSERT_TRUE(info->field("clearFlags")->set(*cam, Value::ofString("SolidColor"), err)) << err;
    EXPECT_EQ(cam->clearFlags, CameraClear::SolidColor);
    // The numeric form goes through the same field as the name, and 3 selects Depth.
    ASSERT_TRUE(info->field("clearFlags")->set(*cam, Value::ofInt(3), err)) << err;
    EXPECT_EQ(cam->clearFlags, CameraClear::Depth);
    EXPECT_FALSE(info->field("clearFlags")->set(*cam, Value::ofString("Sky"), err));
    // The registered default is 0, not the ratio that aspect() works out for a camera with none
    // set.
    EXPECT_EQ(info->field("aspect")->defaultValue.number(), 0);
}

}  // namespace
}  // namespace host
