#pragma once
// Puts the player's picture quality into effect once each scene's own start-up is over, so that
// no component's start-up level (the wallet's, the interstitial's) outlasts the scene's first
// frame: the stored "Quality" choice, or with nothing stored a level that suits the screen
// (which is not stored). Lives on an object kept across scene loads.
#include <string>

#include "host/Component.h"

namespace host {
class Engine;
class GraphicsSettings;
class PrefStore;
}  // namespace host

namespace game {

class QualityChoice : public host::Component {
    HOST_COMPONENT(QualityChoice)
public:
    // A scene has become the active one: its start calls are made in this frame.
    void sceneStarted() { pending_ = true; }
    void lateUpdate() override;

private:
    bool pending_ = false;
};

// The index of the host's quality level of that name ("Low", "Medium", "High"), or -1.
int qualityLevelNamed(const host::GraphicsSettings& graphics, const std::string& name);
// The level a screen gets before the player has chosen one: a phone (a small screen of dense
// pixels) "Medium", or "Low" at three device pixels to the CSS pixel and more; a screen of
// more than 4K's pixels "Medium"; any other "High", as does a screen the platform has not told.
int defaultQuality(const host::GraphicsSettings& graphics);
// The player's stored choice, or the screen's default when nothing is stored.
int chosenQuality(const host::PrefStore& prefs, const host::GraphicsSettings& graphics);

// Puts the component on an object kept across loads and has it told of every new scene.
void addQualityChoice(host::Engine& engine);

}  // namespace game
