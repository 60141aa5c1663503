#pragma once
// Turns a flat object into a live mirror: each time a camera is about to draw it, the scene
// is drawn once more from that camera reflected in the mirror's plane (its local up is the
// normal) into a square texture the mirror's materials show as "_ReflectionTex". One hidden
// reflection camera serves each viewing camera; a flag shared by all mirrors keeps mirrors
// that see each other from drawing inside one another's reflection.
#include <map>
#include <memory>
#include <string>

#include "host/Component.h"
#include "host/Math.h"
#include "host/render/RenderSystem.h"
#include "host/render/Texture.h"
#include "host/render/Vec4.h"

namespace host {
class Camera;
}  // namespace host

namespace game {

class MirrorReflection : public host::Component, public host::WillRenderObject {
    HOST_COMPONENT(MirrorReflection)
public:
    static constexpr const char* kTextureProperty = "_ReflectionTex";
    static constexpr int kTextureHideFlags = 52;
    static constexpr int kCameraHideFlags = 61;
    static constexpr int kSkippedLayerBit = 16;  // layer 4 never shows in reflections

    bool m_DisablePixelLights = true;
    int m_TextureSize = 256;
    float m_ClipPlaneOffset = 0.07f;
    int m_ReflectLayers = -1;

    void onWillRenderObject() override;
    void onDisable() override;

    static bool insideRendering() { return s_InsideRendering; }

    // The reflection in the plane (a, b, c, d): row r, column k as laid out in the game's
    // notes; `m` starts all zero.
    static void CalculateReflectionMatrix(host::Mat4& m, host::Vec4 plane);
    // The plane through `pos` with normal `normal` (pushed out by the clip offset) in the
    // camera space of `cam`, facing `sideSign`.
    host::Vec4 CameraSpacePlane(const host::Camera& cam, host::Vec3 pos, host::Vec3 normal,
                                float sideSign) const;

    host::RenderTexture* reflectionTexture() const { return m_ReflectionTexture.get(); }
    host::Camera* reflectionCameraFor(const host::Camera* viewer) const;
    std::size_t reflectionCameraCount() const { return m_ReflectionCameras.size(); }

private:
    void CreateMirrorObjects(host::Camera& currentCamera, host::Camera*& reflectionCamera);
    void UpdateCameraModes(const host::Camera& src, host::Camera* dest) const;
    void cleanUp();

    std::map<const host::Camera*, host::Camera*> m_ReflectionCameras;
    std::shared_ptr<host::RenderTexture> m_ReflectionTexture;  // shared with the materials showing it
    int m_OldReflectionTextureSize = 0;

    static bool s_InsideRendering;
};

}  // namespace game
