#include "game/App.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "game/GameSetup.h"
#include "game/HeadlessDemo.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/notifications/LocalNotifications.h"
#include "host/scenario/ScenarioRunner.h"
#include "host/scene/SceneLoader.h"
#include "host/scene/SceneManager.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/headless/FileStoreBackend.h"

namespace game {

namespace {

const char* kUsage =
    "truckgame: a truck parking and delivery game\n"
    "\n"
    "usage:\n"
    "  truckgame [--scene NAME|FILE.json] [--store DIR] [--data DIR] [--size WxH]\n"
    "            [--fullscreen] [--stats]\n"
    "                                       play in a window (default: the test parking level)\n"
    "  truckgame --headless-demo [--scene NAME|FILE.json] [--store DIR]\n"
    "                                       drive the truck into the parking spot without a\n"
    "                                       window and print what happened (also --headless)\n"
    "  truckgame --screenshot FILE.png [--frames N] [--scene NAME|FILE.json]\n"
    "            [--scenario SCRIPT] [--size WxH] [--stats]\n"
    "                                       draw N frames (default 1) without a display and\n"
    "                                       write the last one; with a script, play it first\n"
    "  truckgame scenario FILE... [--report FILE]\n"
    "                                       play scenario scripts headless and check them\n"
    "  truckgame store dump                 print every key of the preference store\n"
    "  truckgame store get KEY\n"
    "  truckgame store set KEY int|float|string VALUE\n"
    "  truckgame store delete-all\n"
    "  truckgame scenes check               load every scene strictly and list every error\n"
    "  truckgame notifications              list the reminders scheduled and when they are due\n"
    "  truckgame --help\n"
    "\n"
    "In the window: arrows or WASD drive, Space is the handbrake, Esc goes back, F2 shows or\n"
    "hides the on-screen controls, F3 shows frame time and draw calls, F11 switches fullscreen.\n"
    "A gamepad steers with the left stick, drives with the triggers (right gas, left brake),\n"
    "holds the handbrake with A and goes back with Start.\n"
    "\n"
    "The preference store is in $XDG_DATA_HOME/truckgame (or ~/.local/share/truckgame);\n"
    "--store DIR or TRUCKGAME_STORE point it elsewhere.\n";

struct Options {
    std::string store;
    std::string scene;
    std::string data;
    std::string report;
    std::string screenshot;
    std::string scenario;
    int frames = 1;
    bool framesGiven = false;
    int width = 1280, height = 720;
    bool headless = false;
    bool fullscreen = false;
    bool stats = false;
    std::vector<std::string> rest;
};

int usageError(const std::string& what) {
    std::fprintf(stderr, "truckgame: %s\n(see truckgame --help)\n", what.c_str());
    return 2;
}

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "--store") {
            if (!value(o.store)) return false;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--data") {
            if (!value(o.data)) return false;
        } else if (a == "--report") {
            if (!value(o.report)) return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--scenario") {
            if (!value(o.scenario)) return false;
        } else if (a == "--frames") {
            std::string n;
            if (!value(n)) return false;
            char* end = nullptr;
            const long v = std::strtol(n.c_str(), &end, 10);
            if (n.empty() || *end || v < 1 || v > 100000) {
                error = "--frames needs a whole number from 1 to 100000, not \"" + n + "\"";
                return false;
            }
            o.frames = static_cast<int>(v);
            o.framesGiven = true;
        } else if (a == "--size") {
            std::string wh;
            if (!value(wh)) return false;
            int w = 0, h = 0;
            char tail = 0;
            if (std::sscanf(wh.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 8192 || h > 8192) {
                error = "--size needs WIDTHxHEIGHT in pixels (16 to 8192), such as 1280x720, not \"" + wh + "\"";
                return false;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--headless" || a == "--headless-demo") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            error = "unknown option " + a;
            return false;
        } else {
            o.rest.push_back(a);
        }
    }
    return true;
}

std::string storeFolder(const Options& o) {
    return o.store.empty() ? platform::defaultStoreFolder("truckgame") : o.store;
}

std::string dataFolder(const Options& o) { return o.data.empty() ? defaultDataFolder() : o.data; }

int scenarioCommand(const Options& o) {
    if (o.rest.size() < 2) return usageError("scenario needs at least one script file");
    // The log lines are checked and reported by the runner, not echoed.
    host::Log::instance().setEcho(false);
    const std::string data = dataFolder(o);
    host::ScenarioRunner runner(
        [data] { return makeEngine(std::make_unique<host::MemoryStoreBackend>(), data); });
    std::vector<std::string> files(o.rest.begin() + 1, o.rest.end());
    return runner.runAll(files, std::cout, o.report);
}

void printEntry(const std::string& key, const host::PrefStore::Value& v) {
    if (auto* i = std::get_if<int32_t>(&v))
        std::printf("%s int %d\n", key.c_str(), *i);
    else if (auto* f = std::get_if<float>(&v))
        std::printf("%s float %s\n", key.c_str(), host::floatText(*f).c_str());
    else
        std::printf("%s string \"%s\"\n", key.c_str(), std::get<std::string>(v).c_str());
}

int storeCommand(const Options& o) {
    if (o.rest.size() < 2) return usageError("store needs dump, get, set or delete-all");
    host::PrefStore store(std::make_unique<platform::FileStoreBackend>(storeFolder(o)));
    const std::string& what = o.rest[1];
    if (what == "dump" && o.rest.size() == 2) {
        for (auto& [key, value] : store.entries()) printEntry(key, value);
        return 0;
    }
    if (what == "get" && o.rest.size() == 3) {
        auto it = store.entries().find(o.rest[2]);
        if (it == store.entries().end()) {
            std::fprintf(stderr, "truckgame: no key \"%s\" in the store\n", o.rest[2].c_str());
            return 1;
        }
        printEntry(it->first, it->second);
        return 0;
    }
    if (what == "set" && o.rest.size() == 5) {
        const std::string &key = o.rest[2], &type = o.rest[3], &text = o.rest[4];
        char* end = nullptr;
        if (type == "int") {
            long long n = std::strtoll(text.c_str(), &end, 10);
            if (text.empty() || *end || n < INT32_MIN || n > INT32_MAX) return usageError("not a 32-bit int: " + text);
            store.setInt(key, static_cast<int32_t>(n));
        } else if (type == "float") {
            float f = std::strtof(text.c_str(), &end);
            if (text.empty() || *end) return usageError("not a number: " + text);
            store.setFloat(key, f);
        } else if (type == "string") {
            store.setString(key, text);
        } else {
            return usageError("the type is int, float or string");
        }
        return store.flush() ? 0 : 1;
    }
    if (what == "delete-all" && o.rest.size() == 2) {
        store.deleteAll();
        return store.flush() ? 0 : 1;
    }
    return usageError("store dump | get KEY | set KEY int|float|string VALUE | delete-all");
}

std::unique_ptr<host::StoreBackend> remindersFile(const Options& o) {
    return std::make_unique<platform::FileStoreBackend>(storeFolder(o), std::function<std::time_t()>{},
                                                        host::LocalNotifications::kFileName);
}

int notificationsCommand(const Options& o) {
    if (o.rest.size() != 1) return usageError("notifications takes no arguments");
    auto backend = remindersFile(o);
    std::string doc, error;
    if (!backend->read(doc, error)) {
        std::fprintf(stderr, "truckgame: cannot read %s: %s\n", backend->describe().c_str(), error.c_str());
        return 1;
    }
    std::vector<host::ScheduledNotification> list;
    if (!doc.empty() && !host::LocalNotifications::fromDocument(doc, list, error)) {
        std::fprintf(stderr, "truckgame: %s is damaged: %s\n", backend->describe().c_str(), error.c_str());
        return 1;
    }
    if (list.empty()) {
        std::printf("no reminders scheduled\n");
        return 0;
    }
    for (const auto& n : list)
        std::printf("%s  id %d  \"%s\": \"%s\"\n", host::LocalNotifications::utcText(n.dueUtc).c_str(),
                    n.request.Id, n.request.Title.c_str(), n.request.Message.c_str());
    return 0;
}

int scenesCommand(const Options& o) {
    if (o.rest.size() != 2 || o.rest[1] != "check") return usageError("scenes check");
    auto engine = makeEngine(std::make_unique<host::MemoryStoreBackend>(), dataFolder(o));
    host::SceneLoader loader(engine->world, engine->registry, engine->assets, dataFolder(o) + "/scenes");
    const std::vector<std::string> errors = loader.checkAll();
    for (const auto& e : errors) std::printf("%s\n", e.c_str());
    if (!errors.empty()) {
        std::printf("%zu error(s)\n", errors.size());
        return 1;
    }
    std::printf("every scene loads\n");
    return 0;
}

std::string sceneToPlay(const Options& o) {
    return o.scene.empty() ? dataFolder(o) + "/scenes/test/parking.json" : o.scene;
}

// Drives the test parking level without a window and says what happened.
int headlessDemo(const Options& o) {
    const std::string folder = storeFolder(o);
    auto engine = makeEngine(std::make_unique<platform::FileStoreBackend>(folder), dataFolder(o));
    const int code = playHeadlessDemo(*engine, sceneToPlay(o));
    std::printf("  preference store: %s\n", folder.c_str());
    return code;
}

int windowGame(const Options& o) {
    auto engine = makeEngine(std::make_unique<platform::FileStoreBackend>(storeFolder(o)), dataFolder(o));
    engine->notifications->open(remindersFile(o));
    platform::PlayOptions play;
    play.scene = sceneToPlay(o);
    play.stats = o.stats;
    play.window.width = o.width;
    play.window.height = o.height;
    play.window.fullscreen = o.fullscreen;
    play.window.title = engine->services.application.productName;
    return platform::playInWindow(*engine, play, std::cout, std::cerr);
}

int screenshot(const Options& o) {
    platform::ScreenshotOptions shot;
    shot.file = o.screenshot;
    shot.frames = o.frames;
    shot.scene = sceneToPlay(o);
    shot.scenario = o.scenario;
    shot.width = o.width;
    shot.height = o.height;
    shot.stats = o.stats;
    const std::string data = dataFolder(o);
    // A picture never touches the player's saved game.
    if (!o.scenario.empty()) host::Log::instance().setEcho(false);
    return platform::takeScreenshot(
        [data] { return makeEngine(std::make_unique<host::MemoryStoreBackend>(), data); }, shot, std::cout,
        std::cerr);
}

}  // namespace

int runApp(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    Options o;
    std::string error;
    if (!parseOptions(args, o, error)) return usageError(error);
    if (!o.rest.empty()) {
        const std::string& cmd = o.rest[0];
        if (cmd == "scenario") return scenarioCommand(o);
        if (cmd == "store") return storeCommand(o);
        if (cmd == "scenes") return scenesCommand(o);
        if (cmd == "notifications") return notificationsCommand(o);
        return usageError("unknown command " + cmd);
    }
    if (!o.scenario.empty() && o.screenshot.empty())
        return usageError("--scenario goes with --screenshot (to play a script headless: truckgame scenario FILE)");
    if (o.framesGiven && o.screenshot.empty()) return usageError("--frames goes with --screenshot");
    if (!o.screenshot.empty() && o.headless) return usageError("--screenshot and --headless-demo do not go together");
    if (!o.screenshot.empty()) return screenshot(o);
    if (o.headless) return headlessDemo(o);
    return windowGame(o);
}

}  // namespace game
