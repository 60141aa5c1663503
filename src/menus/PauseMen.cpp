#include "menus/PauseMen.h"

#include "host/Input.h"
#include "host/Object.h"
#include "host/World.h"
#include "host/ui/Label.h"
#include "menus/SceneSwitch.h"

namespace game {

namespace {
constexpr const char* kPleaseWait = "Please Wait...";
constexpr const char* kCoverHold = "start cover";
constexpr const char* kPanelHold = "panel over play";
}  // namespace

void PauseMen::awake() {
    show(startFade, true);
    // Held from the level's first frame: the clocks and the vehicle wait for the cover.
    world().time().holdPlay(this, kCoverHold, true);
    startSequence(fadeIn(), "fadeIn");
}

host::Sequence PauseMen::fadeIn() {
    host::Time& time = world().time();
    time.setTimeScale(1);
    // Game time stands still under the cover, so it is timed in real time; and only while
    // nothing but a cover holds play, so a player back from an advert gets the whole cover.
    float shown = 0;
    while (shown < fadeTime) {
        co_await host::wait::frame();
        if (!time.playHeldBesides(kCoverHold)) shown += time.unscaledDeltaTime();
    }
    show(startFade, false);
    time.holdPlay(this, kCoverHold, false);
    started_ = true;
}

void PauseMen::update() {
    bool panelOpen = false;
    for (const host::Object* panel : stopPlay) panelOpen = panelOpen || (panel && panel->activeInHierarchy());
    world().time().holdPlay(this, kPanelHold, panelOpen);
    auto* input = world().system<host::Input>();
    // Escape is the device's back button.
    if (input && input->getKeyDown(host::KeyCode::Escape)) Pause();
}

void PauseMen::onDisable() {
    // Switched off or hidden, it holds nothing: its cover's sequence and its panel watch
    // have stopped with it.
    world().time().releasePlay(this);
}

void PauseMen::Pause() {
    if (!started_) return;
    show(PauseMenu, true);
    world().time().setTimeScale(0);
}

void PauseMen::Resume() {
    show(mobileControlls, true);
    show(PauseMenu, false);
    world().time().setTimeScale(1);
}

void PauseMen::Retry() {
    if (LoadingText) LoadingText->setText(kPleaseWait);
    show(PauseMenu, false);
    // Pause left the scale at 0, so it is restored before the reload is requested; Exit does the
    // same.
    world().time().setTimeScale(1);
    reloadScene(world());
}

void PauseMen::Exit() {
    if (LoadingText) LoadingText->object().setActive(true);
    world().time().setTimeScale(1);
    if (LoadingText) LoadingText->setText(kPleaseWait);
    switchScene(world(), garageName);
}

void PauseMen::SetTrue(host::Object* target) {
    show(target, true);
}
void PauseMen::SetFalse(host::Object* target) {
    show(target, false);
}

}  // namespace game
