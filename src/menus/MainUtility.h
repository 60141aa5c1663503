#pragma once
// The main menu's utility component: fixes the display set-up when the menu opens, seeds
// the saved game on the first run, toggles the quit panel with the back key (and, with the
// developer keys switched on in the settings, adds mission money at the E key), and carries
// the menu's generic button actions (show, hide, toggle, switch scene, quit, quality presets,
// web addresses).
#include <string>

#include "host/Component.h"

namespace game {

class MainUtility : public host::Component {
    HOST_COMPONENT(MainUtility)
public:
    static constexpr int kDeveloperCoins = 14000;

    host::Object* Loading = nullptr;   // loading overlay shown before a scene switch
    host::Object* exitMenu = nullptr;  // the quit-confirmation panel

    void awake() override;
    void update() override;

    void yuksek();
    void orta();
    void dusuk();
    void giris();
    void Exit();
    void SetTrue(host::Object* target);
    void SetFalse(host::Object* target);
    void ToggleObject(host::Object* target);
    void LoadLevel(const std::string& name);
    // An address, or the name of a store page in the game's settings ("store.rateUs").
    void OpenURL(const std::string& val);
};

}  // namespace game
