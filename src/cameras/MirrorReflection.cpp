/*
 * Draws a planar mirror's picture just before the mirror itself is rendered. For the camera
 * currently drawing, onWillRenderObject obtains a texture and a hidden second camera, copies the
 * viewer's settings to it, renders the scene reflected across the object's plane, and puts the
 * result into the mirror's materials. Each viewer gets its own hidden camera, but one texture
 * serves them all, so it holds the picture of the viewer that rendered last. Disabling the
 * component releases both.
 */
#include "cameras/MirrorReflection.h"

#include <algorithm>

#include "host/Object.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/render/Camera.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Quality.h"
#include "host/render/Skybox.h"
#include "host/render/Texture.h"

namespace game {

// Shared by every mirror: a mirror met while another's reflection is being drawn returns early,
// which stops two facing mirrors from recursing without end.
bool MirrorReflection::s_InsideRendering = false;

namespace {

constexpr int kDepthBits = 16;

host::GraphicsSettings& graphicsOf(host::World& world) {
    return world.services().graphics;
}

}  // namespace

void MirrorReflection::onWillRenderObject() {
    auto* renderer = object().get<host::MeshRenderer>();
    if (!isActiveAndEnabled() || !renderer || !renderer->sharedMaterial() || !renderer->enabled()) return;
    // The lowest quality level draws no reflections (the mirror keeps its last picture).
    if (!host::qualityProfile(graphicsOf(world()).qualityLevel()).reflections) return;

    host::RenderSystem* rs = host::RenderSystem::of(world());
    host::Camera* cam = rs ? rs->currentCamera() : nullptr;
    if (!cam) return;
    if (s_InsideRendering) return;
    // Every early return has to stay above this line. Leaving between here and the reset at the
    // end would keep the flag set and stop all mirrors from updating.
    s_InsideRendering = true;

    host::Camera* reflectionCamera = nullptr;
    CreateMirrorObjects(*cam, reflectionCamera);

    const host::Vec3 pos = object().position();
    const host::Vec3 normal = object().up();

    host::GraphicsSettings& graphics = graphicsOf(world());
    // The light count belongs to the whole world's graphics settings, so it is lowered for the
    // reflection only and put back afterwards.
    const int oldPixelLightCount = graphics.pixelLightCount;
    if (m_DisablePixelLights) graphics.pixelLightCount = 0;

    UpdateCameraModes(*cam, reflectionCamera);

    // Plane as normal and distance, with dot(normal, point) + d = 0 on it. A mirror facing up at
    // height 2 with no offset gives d = -2; a positive offset moves the plane along the normal.
    const float d = -host::dot(normal, pos) - m_ClipPlaneOffset;
    const host::Vec4 reflectionPlane(normal, d);
    host::Mat4 reflection;
    std::fill(std::begin(reflection.m), std::end(reflection.m), 0.0f);
    CalculateReflectionMatrix(reflection, reflectionPlane);
    const host::Vec3 oldpos = cam->object().position();
    const host::Vec3 newpos = reflection.transformPoint(oldpos);
    // World points are mirrored first and then seen through the viewer's own view. This must
    // precede CameraSpacePlane, which reads the matrix back.
    reflectionCamera->setWorldToCameraMatrix(cam->worldToCameraMatrix() * reflection);

    // The mirror plane becomes the near clipping plane, so that objects behind the glass do not
    // show up in the reflection.
    const host::Vec4 clipPlane = CameraSpacePlane(*reflectionCamera, pos, normal, 1.0f);
    reflectionCamera->setProjectionMatrix(cam->calculateObliqueMatrix(clipPlane));

    reflectionCamera->cullingMask = m_ReflectLayers & ~kSkippedLayerBit;
    reflectionCamera->targetTexture = m_ReflectionTexture.get();
    // A reflection reverses the winding of triangles; without inverted culling the picture would
    // show back faces instead of front faces.
    rs->invertCulling = true;
    host::Object& rObject = reflectionCamera->object();
    rObject.setPosition(newpos);
    const host::Vec3 euler = cam->object().eulerAngles();
    rObject.setEulerAngles({0, euler.y, euler.z});
    rs->renderNow(*reflectionCamera);
    rObject.setPosition(oldpos);
    rs->invertCulling = false;

    for (host::Material* mat : renderer->sharedMaterials())
        if (mat && mat->hasProperty(kTextureProperty)) mat->setTexture(kTextureProperty, m_ReflectionTexture);

    if (m_DisablePixelLights) graphics.pixelLightCount = oldPixelLightCount;
    s_InsideRendering = false;
}

void MirrorReflection::onDisable() {
    cleanUp();
}

void MirrorReflection::cleanUp() {
    if (m_ReflectionTexture) {
        // The mirror's materials stop showing a picture that nobody draws any more.
        if (auto* renderer = object().get<host::MeshRenderer>())
            for (host::Material* mat : renderer->sharedMaterials())
                if (mat && mat->getTexture(kTextureProperty) == m_ReflectionTexture.get())
                    mat->setTexture(kTextureProperty, nullptr);
        // The render system is told by raw pointer, so this comes before the reset that lets go of
        // the texture.
        if (auto* rs = host::RenderSystem::of(world())) rs->forget(m_ReflectionTexture.get());
        m_ReflectionTexture.reset();
    }
    for (auto& [viewer, reflectionCamera] : m_ReflectionCameras)
        if (reflectionCamera && !reflectionCamera->object().destroyed())
            world().destroy(&reflectionCamera->object());
    m_ReflectionCameras.clear();
}

// Gives null for a viewer not met before as well as for one whose camera is no longer among the
// world's roots; CreateMirrorObjects then builds a new camera and overwrites the entry.
host::Camera* MirrorReflection::reflectionCameraFor(const host::Camera* viewer) const {
    auto it = m_ReflectionCameras.find(viewer);
    if (it == m_ReflectionCameras.end()) return nullptr;
    // The camera's object may have gone with a scene change; only a live one counts.
    for (const auto& root : world().roots())
        if (root.get() == &it->second->object() && !root->destroyed()) return it->second;
    return nullptr;
}

void MirrorReflection::CreateMirrorObjects(host::Camera& currentCamera, host::Camera*& reflectionCamera) {
    // A changed m_TextureSize takes effect at the next render: the old texture is dropped and a
    // square one of the new size made, while the viewers' cameras are kept.
    if (!m_ReflectionTexture || m_OldReflectionTextureSize != m_TextureSize) {
        if (m_ReflectionTexture) {
            if (auto* rs = host::RenderSystem::of(world())) rs->forget(m_ReflectionTexture.get());
            m_ReflectionTexture.reset();
        }
        auto texture = std::make_shared<host::RenderTexture>(
            "__MirrorReflection" + std::to_string(instanceId()), m_TextureSize, m_TextureSize);
        texture->depthBits = kDepthBits;
        texture->isPowerOfTwo = true;
        texture->hideFlags = kTextureHideFlags;
        m_ReflectionTexture = std::move(texture);
        m_OldReflectionTextureSize = m_TextureSize;
    }

    reflectionCamera = reflectionCameraFor(&currentCamera);
    if (reflectionCamera) return;

    const std::string name = "Mirror Refl Camera id" + std::to_string(instanceId()) + " for " +
                             std::to_string(currentCamera.instanceId());
    // Must remain a root object, since reflectionCameraFor searches only the roots; under a parent
    // it would not be found and each pass would create another camera.
    host::Object* go = world().createObject(name);
    reflectionCamera = go->add<host::Camera>();
    go->add<host::Skybox>();
    // Kept disabled because the mirror draws it explicitly through renderNow.
    reflectionCamera->setEnabled(false);
    go->setPosition(object().position());
    go->setRotation(object().rotation());
    m_ReflectionCameras[&currentCamera] = reflectionCamera;
}

// Runs on every pass, so changes to the viewer's settings carry over. The projection these values
// describe is then replaced by the oblique one.
void MirrorReflection::UpdateCameraModes(const host::Camera& src, host::Camera* dest) const {
    if (!dest) return;
    dest->clearFlags = src.clearFlags;
    dest->backgroundColor = src.backgroundColor;
    if (src.clearFlags == host::CameraClear::Skybox) {
        const auto* sky = src.object().get<host::Skybox>();
        auto* mysky = dest->object().get<host::Skybox>();
        if (mysky) {
            if (!sky || !sky->material) {
                mysky->setEnabled(false);
            } else {
                mysky->setEnabled(true);
                mysky->material = sky->material;
            }
        }
    }
    dest->farClipPlane = src.farClipPlane;
    dest->nearClipPlane = src.nearClipPlane;
    dest->orthographic = src.orthographic;
    dest->fieldOfView = src.fieldOfView;
    dest->setAspect(src.aspect());
    dest->orthographicSize = src.orthographicSize;
}

// Maps a point x to x - 2(n·x + w)n, which is a true reflection only for a unit normal. With n =
// (0, 1, 0) and w = -2 the second row is 0, -1, 0, 4, so an eye at height 5 lands at -1, as far
// below the plane as it was above.
void MirrorReflection::CalculateReflectionMatrix(host::Mat4& m, host::Vec4 p) {
    m.at(0, 0) = 1 - 2 * p.x * p.x;
    m.at(0, 1) = -2 * p.x * p.y;
    m.at(0, 2) = -2 * p.x * p.z;
    m.at(0, 3) = -2 * p.w * p.x;
    m.at(1, 0) = -2 * p.y * p.x;
    m.at(1, 1) = 1 - 2 * p.y * p.y;
    m.at(1, 2) = -2 * p.y * p.z;
    m.at(1, 3) = -2 * p.w * p.y;
    m.at(2, 0) = -2 * p.z * p.x;
    m.at(2, 1) = -2 * p.z * p.y;
    m.at(2, 2) = 1 - 2 * p.z * p.z;
    m.at(2, 3) = -2 * p.w * p.z;
    m.at(3, 0) = 0;
    m.at(3, 1) = 0;
    m.at(3, 2) = 0;
    m.at(3, 3) = 1;
}

// Expresses the mirror plane in the camera's space, shifted by the same offset as the reflection
// plane so the two coincide. The last component makes points on the plane evaluate to zero: cpos
// (0, 0, -5) with cnormal (0, 0, -1) gives -5, and 5 - 5 = 0. A negative sideSign would flip which
// side is kept.
host::Vec4 MirrorReflection::CameraSpacePlane(const host::Camera& cam, host::Vec3 pos, host::Vec3 normal,
                                              float sideSign) const {
    const host::Vec3 offsetPos = pos + normal * m_ClipPlaneOffset;
    const host::Mat4 m = cam.worldToCameraMatrix();
    const host::Vec3 cpos = m.transformPoint(offsetPos);
    const host::Vec3 cnormal = host::normalized(m.transformDirection(normal)) * sideSign;
    return {cnormal.x, cnormal.y, cnormal.z, -host::dot(cpos, cnormal)};
}

}  // namespace game
