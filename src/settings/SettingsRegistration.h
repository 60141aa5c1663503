#pragma once
namespace host {
class Assets;
class Registry;
}  // namespace host

namespace game {

// The settings panel and loader, the music volume control, the weather components.
void registerSettings(host::Registry& registry);
// The sky materials of the weather ("material:sky-sunny", "material:sky-rain") and the
// ambient sound loop ("clip:ambient").
void addSettingsAssets(host::Assets& assets);

}  // namespace game
