#pragma once
// A camera: how it clears, what it sees (projection, culling mask) and where it draws
// (the screen or a render texture), in the order of `depth`.
//
// Conventions: the camera looks along its object's +z (forward), +y up. Camera space is
// the OpenGL view space, looking down -z, so the world-to-camera matrix mirrors z: a point
// d metres in front of the camera has camera-space z = -d. Projections map into OpenGL
// clip space (NDC z from -1 at the near plane to +1 at the far plane).
#include <optional>
#include <vector>

#include "host/Color.h"
#include "host/Component.h"
#include "host/Math.h"
#include "host/render/Vec4.h"

namespace host {

class MeshRenderer;
class RenderTexture;

// Values as scene files number them.
enum class CameraClear { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

class Camera : public Component {
    HOST_COMPONENT(Camera)
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float fieldOfView = 60;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5;              // half the view height in metres
    int cullingMask = -1;                    // bit n set: draws renderers on layer n
    RenderTexture* targetTexture = nullptr;  // nullptr: the screen
    float depth = 0;                         // lower draws first

    // Width over height: the explicit value when set, else the target texture's, else the
    // graphics settings' camera aspect (16:9 in a world without services).
    float aspect() const;
    void setAspect(float aspect) { aspect_ = aspect > 0 ? aspect : 0; }
    void resetAspect() { aspect_ = 0; }
    float explicitAspect() const { return aspect_; }  // 0 when automatic

    // From the object's pose, unless set explicitly (mirror cameras do).
    Mat4 worldToCameraMatrix() const;
    void setWorldToCameraMatrix(const Mat4& m) { worldToCamera_ = m; }
    void resetWorldToCameraMatrix() { worldToCamera_.reset(); }
    Mat4 cameraToWorldMatrix() const { return inverse(worldToCameraMatrix()); }

    // From the fields above, unless set explicitly.
    Mat4 projectionMatrix() const;
    void setProjectionMatrix(const Mat4& m) { projection_ = m; }
    void resetProjectionMatrix() { projection_.reset(); }

    // The projection with its near plane replaced by `clipPlane` (camera space, normal
    // toward what stays visible, the camera on its negative side), for planar mirrors:
    // what lies between the camera and the mirror plane is clipped away.
    Mat4 calculateObliqueMatrix(Vec4 clipPlane) const;

    // Viewport x and y in 0..1 from the bottom left, z the distance in front of the camera.
    Vec3 worldToViewportPoint(Vec3 world) const;
    // The ray from the near plane through a viewport point.
    Ray viewportPointToRay(float x, float y) const;

    bool draws(const MeshRenderer& renderer) const;

    // The first switched-on Camera on a shown object tagged "MainCamera", or nullptr.
    static Camera* main(const World& world);
    // Switched-on cameras on shown objects in drawing order (depth, then scene order).
    static std::vector<Camera*> allCameras(const World& world);

private:
    float aspect_ = 0;
    std::optional<Mat4> worldToCamera_;
    std::optional<Mat4> projection_;
};

}  // namespace host
