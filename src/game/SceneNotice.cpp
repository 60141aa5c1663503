#include "game/SceneNotice.h"

#include "host/Engine.h"
#include "host/Object.h"
#include "host/PrefStore.h"
#include "host/scene/SceneManager.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Label.h"
#include "host/ui/RectTransform.h"

namespace game {

void SceneNotice::say(const std::string& line) {
    if (text) text->setText(line);
    if (panel) panel->setActive(true);
    // A new failure replaces the text and restarts the wait: a line shown at 10 s and replaced at
    // 12 s goes at 17 s.
    hideAt_ = world().time().realtime() + kShownSeconds;
}

void SceneNotice::update() {
    if (panel && panel->activeSelf() && world().time().realtime() >= hideAt_) panel->setActive(false);
}

void addSceneNotice(host::Engine& engine) {
    host::World& world = engine.world;
    host::Object* root = world.createObject("SceneNotice");
    world.keepAcrossLoads(root);
    auto* canvas = root->add<host::Canvas>();
    canvas->sortOrder = 1000;  // above every scene's own UI
    host::Object* panel = world.createObject("Panel", root);
    auto* rect = panel->add<host::RectTransform>();
    rect->setAnchor(host::AnchorPreset::Top);
    rect->size = {1500, 90, 0};
    rect->position = {0, -70, 0};
    auto* background = panel->add<host::Image>();
    background->color = host::Color{0.55f, 0.08f, 0.08f, 0.92f};
    // A notice never takes a tap meant for the buttons under it.
    background->raycastTarget = false;
    host::Object* textObject = world.createObject("Text", panel);
    auto* textRect = textObject->add<host::RectTransform>();
    textRect->setAnchor(host::AnchorPreset::Stretch);
    textRect->size = {-40, -10, 0};
    auto* label = textObject->add<host::Label>();
    label->fontSize = 34;
    label->alignment = host::TextAlignment::MiddleCenter;
    label->color = host::Color::white();
    label->raycastTarget = false;
    panel->setActive(false);
    auto* notice = root->add<SceneNotice>();
    notice->panel = panel;
    notice->text = label;
    // Listening as the notice: the listener goes with it.
    notice->listen(engine.scenes->loadFailed,
                   [notice](const std::string& reason) { notice->say(reason + "; staying in this scene"); });
    // The player never reads the log, and a save that starts over, or lacks a few values,
    // would otherwise look like the game's own fault.
    if (!engine.prefs->damage().empty())
        notice->say(engine.prefs->entries().empty() ? SceneNotice::kSavedGameLost
                                                    : SceneNotice::kSomeSavedValuesLost);
}

}  // namespace game
