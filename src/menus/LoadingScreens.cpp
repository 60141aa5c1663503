#include "menus/LoadingScreens.h"

#include "host/Log.h"
#include "host/Value.h"
#include "host/World.h"
#include "host/scene/SceneManager.h"
#include "host/ui/Label.h"

namespace game {

namespace {
constexpr float kSwitchAt = 0.9f;
}

void LoadingScreen::awake() {
    startSequence(load(), "load");
}

host::Sequence LoadingScreen::load() {
    co_await host::wait::frame();
    auto* scenes = world().system<host::SceneManager>();
    if (!scenes) co_return;
    auto loading = scenes->loadSceneAsync(target_);
    // Held back: the background load stops at 0.9 and the direct switch below ends the screen.
    loading->allowSceneActivation = false;
    host::log("Pro :" + host::floatText(loading->progress()));
    while (!loading->isDone()) {
        if (m_Text) m_Text->setText("Loading progress: " + host::floatText(loading->progress() * 100) + "%");
        if (loading->progress() >= kSwitchAt) {
            if (m_Text) m_Text->setText("MAPS LOADING...");
            // A scene that does not load leaves this screen as it is, without retrying every frame.
            if (!scenes->loadScene(target_)) co_return;
        }
        co_await host::wait::frame();
    }
}

void haritayukle::awake() {
    startSequence(preload(), "preload");
}

host::Sequence haritayukle::preload() {
    co_await host::wait::frame();
    auto* scenes = world().system<host::SceneManager>();
    if (!scenes) co_return;
    auto loading = scenes->loadSceneAsync(kTarget);
    loading->allowSceneActivation = false;
    while (!loading->isDone()) co_await host::wait::frame();
}

}  // namespace game
