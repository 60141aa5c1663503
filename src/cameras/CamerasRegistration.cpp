/*
 * Registers the camera components with the host registry, pairing a text name with a member
 * pointer for each exposed field and operation. The names are plain strings, independent of the
 * C++ identifiers, so renaming a member doesn't rename its registered entry.
 */
#include "cameras/CamerasRegistration.h"

#include "cameras/CameraHelpers.h"
#include "cameras/CameraRigs.h"
#include "cameras/CameraViews.h"
#include "cameras/MirrorReflection.h"
#include "cameras/PlayerMove.h"
#include "host/Registry.h"
#include "host/ui/Label.h"

namespace game {

void registerCameras(host::Registry& registry) {
    // Only the settings are exposed; the current yaw, pitch and pinch distances stay private
    // because startUp() and update() work them out.
    registry.add<CameraMove>()
        .field("target", &CameraMove::target)
        .field("distance", &CameraMove::distance)
        .field("cameraSpeed", &CameraMove::cameraSpeed)
        .field("xSpeed", &CameraMove::xSpeed)
        .field("ySpeed", &CameraMove::ySpeed)
        .field("pinchSpeed", &CameraMove::pinchSpeed)
        .field("yMinLimit", &CameraMove::yMinLimit)
        .field("yMaxLimit", &CameraMove::yMaxLimit)
        .field("minDistance", &CameraMove::minDistance)
        .field("maxDistance", &CameraMove::maxDistance)
        .field("canDrag", &CameraMove::canDrag)
        .field("isGarage", &CameraMove::isGarage)
        .field("newXValue", &CameraMove::newXValue)
        .field("yOffset", &CameraMove::yOffset);

    // The turning speeds are left out: lateUpdate() sets them to zero and back to constants as
    // right shift is pressed and released.
    registry.add<CameraOrbitEx>()
        .field("target_Car", &CameraOrbitEx::target_Car)
        .field("distance", &CameraOrbitEx::distance);

    registry.add<PlayerMove>()
        .field("sensitivity", &PlayerMove::sensitivity)
        .field("smoothing", &PlayerMove::smoothing)
        .field("cam", &PlayerMove::cam);

    registry.add<DragCamera>().field("cm", &DragCamera::cm).op("EnableDrag", &DragCamera::EnableDrag);
    registry.add<MenuCamera>();
    registry.add<rotate>().field("axis", &rotate::axis);

    // A registered view value is still checked, since start() passes it through SetView(). orbit
    // and label may stay unset: viewCount() then drops the orbit view, and applyView() skips
    // whichever is null.
    registry.add<CameraViews>()
        .field("target", &CameraViews::target)
        .field("view", &CameraViews::view)
        .field("chaseDistance", &CameraViews::chaseDistance)
        .field("chaseHeight", &CameraViews::chaseHeight)
        .field("lookHeight", &CameraViews::lookHeight)
        .field("turnRate", &CameraViews::turnRate)
        .field("cabOffset", &CameraViews::cabOffset)
        .field("topHeight", &CameraViews::topHeight)
        .field("orbit", &CameraViews::orbit)
        .field("label", &CameraViews::label)
        .op("NextView", &CameraViews::NextView)
        .op("SetView", &CameraViews::SetView);

    // A changed m_TextureSize takes effect at the next reflection, when CreateMirrorObjects()
    // compares it with the size it last built.
    registry.add<MirrorReflection>()
        .field("m_DisablePixelLights", &MirrorReflection::m_DisablePixelLights)
        .field("m_TextureSize", &MirrorReflection::m_TextureSize)
        .field("m_ClipPlaneOffset", &MirrorReflection::m_ClipPlaneOffset)
        .field("m_ReflectLayers", &MirrorReflection::m_ReflectLayers);
}

}  // namespace game
