// truckgame in the browser: the game on the page's canvas, its data files unpacked under
// /data (scenes) and /fonts before this runs.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "game/GameSetup.h"
#include "host/Log.h"
#include "platform/web/WebApp.h"
#include "platform/web/WebStoreBackend.h"

// clang-format off
// The page address's "scene" parameter ("" when absent): a list name or a scene file under
// the data folder, such as ?scene=scenes/test/menu.json.
EM_JS(char*, truckgame_scene_parameter, (), {
    var s = new URLSearchParams(window.location.search).get("scene");
    return allocateUTF8(s || "");
});
// clang-format on

namespace {

constexpr const char* kDataFolder = "/data";
constexpr const char* kFontFolder = "/fonts";

// A scene file must stay inside the data folder whatever the address says.
bool safeScenePath(const std::string& s) {
    return !s.empty() && s[0] != '/' && s.find("..") == std::string::npos &&
           s.find('\\') == std::string::npos;
}

}  // namespace

int main() {
    char* asked = truckgame_scene_parameter();
    std::string scene = asked ? asked : "";
    const std::string addressed = scene;
    std::free(asked);
    const bool isFile = scene.size() > 5 && scene.compare(scene.size() - 5, 5, ".json") == 0;
    std::string notice;
    if (isFile && !safeScenePath(scene)) {
        host::log("the scene \"" + scene + "\" is not a file of the game; opening the entry menu");
        notice = platform::sceneNotice(scene, "not a file of the game");
        scene.clear();
    }
    // As on the desktop, the game opens on the entry menu.
    if (scene.empty()) scene = "giris";
    if (scene.size() > 5 && scene.compare(scene.size() - 5, 5, ".json") == 0)
        scene = std::string(kDataFolder) + "/" + scene;

    auto engine = game::makeEngine(std::make_unique<platform::WebStoreBackend>(), kDataFolder);
    platform::WebOptions options;
    options.scene = scene;
    options.fontFolder = kFontFolder;
    options.asked = addressed;
    options.notice = notice;
    std::string error;
    if (!platform::startInBrowser(std::move(engine), options, error)) {
        host::log("truckgame: " + error);
        return 1;
    }
    return 0;
}
