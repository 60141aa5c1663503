/*
 * Turns a camera's settings and its object's pose into view and projection matrices, maps points
 * between world and viewport with them, and selects cameras for drawing. The point mapping goes
 * through worldToCameraMatrix and projectionMatrix, so an explicitly set matrix takes effect there
 * too. Neither result is cached: a changed pose or field shows in the next call.
 */
#include "host/render/Camera.h"

#include <algorithm>

#include "host/Object.h"
#include "host/World.h"
#include "host/render/MeshRenderer.h"
#include "host/render/RenderSettings.h"
#include "host/render/Texture.h"

namespace host {

namespace {
float sign(float v) {
    return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f;
}
}  // namespace

float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    // A texture without a positive size is passed over, which also keeps a zero height out of the
    // ratio.
    if (targetTexture && targetTexture->width > 0 && targetTexture->height > 0)
        return targetTexture->aspect();
    if (const GraphicsSettings* g = graphicsSettingsOf(world()); g && g->cameraAspect > 0)
        return g->cameraAspect;
    return 16.0f / 9.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
    if (worldToCamera_) return *worldToCamera_;
    const Quat q = object().rotation();
    const Vec3 eye = object().position();
    // Rows are right, up and -forward: OpenGL's view looks down -z.
    const Vec3 rows[3] = {q * Vec3::right(), q * Vec3::up(), -(q * Vec3::forward())};
    Mat4 v;
    for (int row = 0; row < 3; ++row) {
        v.at(row, 0) = rows[row].x;
        v.at(row, 1) = rows[row].y;
        v.at(row, 2) = rows[row].z;
        // Moves the eye to the origin. With the eye at z = 5 looking along +z, the last row is (0,
        // 0, -1, 5), so a point at z = 8 lands at -3.
        v.at(row, 3) = -dot(rows[row], eye);
    }
    return v;
}

Mat4 Camera::projectionMatrix() const {
    if (projection_) return *projection_;
    if (orthographic) return Mat4::orthographic(orthographicSize, aspect(), nearClipPlane, farClipPlane);
    return Mat4::perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Mat4 Camera::calculateObliqueMatrix(Vec4 clipPlane) const {
    // Moves the near plane onto the clip plane and tilts the far plane as little as the
    // frustum corner opposite the plane allows (Lengyel's oblique near-plane clipping).
    Mat4 p = projectionMatrix();
    const Vec4 corner = inverse(p) * Vec4(sign(clipPlane.x), sign(clipPlane.y), 1, 1);
    const float d = dot(clipPlane, corner);
    if (d == 0) return p;
    // Scaled so that c dotted with the corner is 2. Row 2 then gives z = w at the corner, keeping
    // it on the far plane, and z = -w wherever the clip plane's equation is 0, which makes that
    // plane the near one.
    const Vec4 c = clipPlane * (2.0f / d);
    const float row2[4] = {c.x, c.y, c.z, c.w};
    for (int col = 0; col < 4; ++col) p.at(2, col) = row2[col] - p.at(3, col);
    return p;
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    const Vec4 view = worldToCameraMatrix() * Vec4(world, 1);
    const Vec4 clip = projectionMatrix() * view;
    // No perspective division is possible here, so the viewport centre stands in for x and y.
    if (clip.w == 0) return {0.5f, 0.5f, -view.z};
    return {(clip.x / clip.w + 1) * 0.5f, (clip.y / clip.w + 1) * 0.5f, -view.z};
}

Ray Camera::viewportPointToRay(float x, float y) const {
    const Mat4 toWorld = inverse(projectionMatrix() * worldToCameraMatrix());
    const float nx = x * 2 - 1, ny = y * 2 - 1;
    // Unprojecting a near and a far point gives the ray for both perspective and orthographic
    // cameras.
    const Vec3 nearPoint = toWorld.transformPoint({nx, ny, -1});
    const Vec3 farPoint = toWorld.transformPoint({nx, ny, 1});
    return {nearPoint, normalized(farPoint - nearPoint)};
}

bool Camera::draws(const MeshRenderer& renderer) const {
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such layers
    // are never drawn. A mask of 5 draws layers 0 and 2.
    if (renderer.layer < 0 || renderer.layer > 31) return false;
    return (static_cast<unsigned>(cullingMask) >> renderer.layer) & 1u;
}

Camera* Camera::main(const World& world) {
    for (Object* o : world.findAllWithTag(kMainCameraTag))
        for (const auto& c : o->components())
            if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->isActiveAndEnabled()) return cam;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras(const World& world) {
    std::vector<Camera*> out = world.findAll<Camera>();
    std::erase_if(out, [](Camera* c) { return !c->isActiveAndEnabled(); });
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

}  // namespace host
