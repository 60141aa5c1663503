/*
 * Wraps the scene manager and object visibility so that menus can pass unset objects, or run
 * without a manager, and get a plain refusal.
 */
#include "menus/SceneSwitch.h"

#include "host/Object.h"
#include "host/World.h"
#include "host/scene/SceneManager.h"

namespace game {

bool switchScene(host::World& world, const std::string& name) {
    auto* scenes = world.system<host::SceneManager>();
    return scenes && scenes->loadScene(name);
}

std::shared_ptr<host::SceneLoad> switchSceneWhenLoaded(host::World& world, const std::string& name) {
    auto* scenes = world.system<host::SceneManager>();
    if (!scenes) return nullptr;
    auto load = scenes->loadSceneAsync(name);
    // A load that has already failed is turned into null, so callers test one thing only.
    return load->failed() ? nullptr : load;
}

bool reloadScene(host::World& world) {
    auto* scenes = world.system<host::SceneManager>();
    return scenes && scenes->reloadScene();
}

void show(host::Object* object, bool shown) {
    if (object) object->setActive(shown);
}

void toggle(host::Object* object) {
    if (object) object->setActive(!object->activeSelf());
}

}  // namespace game
