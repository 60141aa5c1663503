#pragma once
// The game's own notice for a scene that cannot be loaded while playing: the current scene
// stays, and a line at the top of the screen says which scene did not load, for a few seconds.
// It also tells the player at the start when the saved game was damaged.
#include <string>

#include "host/Component.h"

namespace host {
class Engine;
class Label;
}  // namespace host

namespace game {

class SceneNotice : public host::Component {
    HOST_COMPONENT(SceneNotice)
public:
    static constexpr double kShownSeconds = 5;
    // Said at the start when the saved game was damaged (the log says what was wrong).
    static constexpr const char* kSomeSavedValuesLost =
        "Some saved values could not be read; the rest of your progress is kept";
    static constexpr const char* kSavedGameLost = "The saved game could not be read; a new game starts";

    host::Object* panel = nullptr;
    host::Label* text = nullptr;

    void update() override;
    // Shows `line` (in real time, so a paused game shows it too).
    void say(const std::string& line);

private:
    double hideAt_ = 0;
};

// Puts the notice on an object kept across scene loads and listens to the scene manager; says
// at once when the engine's preference store found its document damaged.
void addSceneNotice(host::Engine& engine);

}  // namespace game
