#pragma once
// The pause menu of a level: a fade-in cover at the start, pause (time stands still) once
// the fade is over, resume, retry and back to the garage. The back key pauses. Play is held
// (the level's clocks and the vehicle stand still) while the cover is up and while one of
// the panels that stop play is open.
#include <string>
#include <vector>

#include "host/Component.h"

namespace host {
class Label;
}

namespace game {

class PauseMen : public host::Component {
    HOST_COMPONENT(PauseMen)
public:
    host::Object* PauseMenu = nullptr;        // the pause panel
    host::Object* mobileControlls = nullptr;  // the on-screen driving controls
    host::Object* startFade = nullptr;        // fade-in cover shown at level start
    host::Label* LoadingText = nullptr;
    std::string garageName = "Garage";
    float fadeTime = 3;  // seconds the cover stays up once nothing else holds play
    // Panels that stop play while shown (stats, settings, tips).
    std::vector<host::Object*> stopPlay;

    void awake() override;
    void update() override;
    void onDisable() override;

    void Pause();
    void Resume();
    void Retry();
    void Exit();
    void SetTrue(host::Object* target);
    void SetFalse(host::Object* target);

    bool started() const { return started_; }

private:
    host::Sequence fadeIn();
    bool started_ = false;
};

}  // namespace game
