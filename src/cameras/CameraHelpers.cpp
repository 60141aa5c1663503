#include "cameras/CameraHelpers.h"

#include "host/Object.h"
#include "host/World.h"
#include "host/scene/SceneManager.h"

namespace game {

void DragCamera::start() {
    startSequence(checkCamera(), "DragCamera check");
}

host::Sequence DragCamera::checkCamera() {
    co_await host::wait::endOfFrame();
    if (!cm) setEnabled(false);
}

void DragCamera::EnableDrag(bool) {
    // The orbit camera's drag switch is authored in the scene; buttons bound here change
    // nothing.
}

void MenuCamera::start() {
    const auto* scenes = world().system<host::SceneManager>();
    if (scenes && scenes->activeSceneName().find("Garage") != std::string::npos) object().setActive(false);
}

void rotate::lateUpdate() {
    object().rotate(axis * world().time().deltaTime());
}

}  // namespace game
