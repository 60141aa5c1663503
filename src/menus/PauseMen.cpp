/*
 * Runs a level's pause panel by switching objects on and off and setting the world's time scale to
 * 0 or 1. awake covers the screen and starts fadeIn, and until that ends started_ keeps Pause from
 * doing anything.
 */
#include "menus/PauseMen.h"

#include "host/Input.h"
#include "host/Object.h"
#include "host/World.h"
#include "host/ui/Label.h"
#include "menus/SceneSwitch.h"

namespace game {

namespace {
constexpr const char* kPleaseWait = "Please Wait...";
}

void PauseMen::awake() {
    show(startFade, true);
    startSequence(fadeIn(), "fadeIn");
}

host::Sequence PauseMen::fadeIn() {
    // Clears a scale of 0 before the wait begins.
    world().time().setTimeScale(1);
    co_await host::wait::seconds(fadeTime);
    show(startFade, false);
    started_ = true;
}

void PauseMen::update() {
    auto* input = world().system<host::Input>();
    // Escape is the device's back button.
    if (input && input->getKeyDown(host::KeyCode::Escape)) Pause();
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
