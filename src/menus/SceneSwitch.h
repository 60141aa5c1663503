#pragma once
// The scene switches the menus use, through the host's scene manager. A switch that is
// refused (an unknown name, a scene that does not load) keeps the current scene; the manager
// logs why and the game shows it on screen, and the menus take their loading overlays away
// again so the player is not left in front of one.
#include <memory>
#include <string>

namespace host {
class Object;
class SceneLoad;
class World;
}  // namespace host

namespace game {

// Replaces the current scene at the start of the next frame.
bool switchScene(host::World& world, const std::string& name);
// Loads in the background; the scene replaces the current one once it is ready. Null when refused.
std::shared_ptr<host::SceneLoad> switchSceneWhenLoaded(host::World& world, const std::string& name);
// Loads the current scene again.
bool reloadScene(host::World& world);

// Shows or hides an object that may be unset (a menu field the scene left empty).
void show(host::Object* object, bool shown);
void toggle(host::Object* object);

}  // namespace game
