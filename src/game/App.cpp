/*
 * Turns the program's arguments into one run of one mode and returns its exit status. The words
 * are parsed once into an Options value, and runApp hands that to the function of the chosen
 * command or mode. Those functions share the helpers that find the store and data folders, build
 * the engine and check the scene name. The backend put into the engine decides whose progress is
 * touched: the demo and the window game open the store on disk, while scenario scripts, scene
 * checks, screenshots and soak runs get one in memory. The store and notifications commands work
 * on the files without an engine.
 */
#include "game/App.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/GameSetup.h"
#include "game/HeadlessDemo.h"
#include "game/SceneNotice.h"
#include "game/Soak.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/notifications/LocalNotifications.h"
#include "host/scenario/ScenarioRunner.h"
#include "host/scene/JsonPositions.h"
#include "host/scene/SceneLoader.h"
#include "host/scene/SceneManager.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/headless/FileStoreBackend.h"

namespace game {

namespace {

// Printed with fputs, so a percent sign in it needs no escaping. The defaults it quotes (frames,
// soak scene and minutes) are plain text here and have to be changed by hand together with the
// code that sets them.
const char* kUsage =
    "truckgame: a truck parking and delivery game\n"
    "\n"
    "usage:\n"
    "  truckgame [--scene NAME|FILE.json] [--store DIR] [--data DIR] [--size WxH]\n"
    "            [--fullscreen] [--stats]\n"
    "                                       play in a window (default: the entry menu \"giris\")\n"
    "  truckgame --headless-demo [--scene NAME|FILE.json] [--store DIR]\n"
    "                                       drive the truck into the parking spot without a\n"
    "                                       window and print what happened (also --headless)\n"
    "  truckgame --screenshot FILE.png [--frames N] [--scene NAME|FILE.json]\n"
    "            [--scenario SCRIPT] [--size WxH] [--stats]\n"
    "                                       draw N frames (default 1) without a display and\n"
    "                                       write the last one; with a script, play it first\n"
    "  truckgame scenario FILE|FOLDER... [--report FILE]\n"
    "                                       play scenario scripts headless and check them\n"
    "                                       (a folder: the .txt scripts in it and below it)\n"
    "  truckgame store dump                 print every key of the preference store\n"
    "  truckgame store get KEY\n"
    "  truckgame store set KEY int|float|string VALUE\n"
    "                                       (VALUE may start with '-': store set K int -5)\n"
    "  truckgame store delete-all\n"
    "  truckgame scenes check               load every scene strictly and list every error\n"
    "  truckgame notifications              list the reminders scheduled and when they are due\n"
    "  truckgame soak [MINUTES] [--scene NAME|FILE.json]\n"
    "                                       play a scene (harita1) headless for MINUTES game\n"
    "                                       minutes (120) and check memory, signal beats and\n"
    "                                       the log\n"
    "  truckgame --help | -h\n"
    "\n"
    "In the window: arrows or WASD drive, Space is the handbrake, Esc goes back, F2 shows or\n"
    "hides the on-screen controls, F3 shows frame time and draw calls, F11 switches fullscreen.\n"
    "A gamepad steers with the left stick, drives with the triggers (right gas, left brake),\n"
    "holds the handbrake with A and goes back with Start.\n"
    "\n"
    "The preference store is in $XDG_DATA_HOME/truckgame (or ~/.local/share/truckgame);\n"
    "--store DIR or TRUCKGAME_STORE point it elsewhere. Avatar and number-plate pictures are\n"
    "read from the Avatar and Plate folders beside it. Only one process at a time changes a\n"
    "store: a second game on it runs without saving, and store commands wait for it briefly.\n"
    "-- ends the options: every word after it is a command word or a value.\n"
    "--developer (in the window, the demo, a screenshot, scenarios or a soak) switches on the\n"
    "developer keys and gifts (E adds money), as \"developer\": {\"keys\": true} in\n"
    "settings/game.json does; a shipped game has them off.\n"
    "The scenes and settings are read from --data DIR, TRUCKGAME_DATA, share/truckgame beside\n"
    "the bin folder of an installed game, or the source tree of a build.\n";

struct Options {
    // In this and the other text fields an empty string means that the option was not given. That
    // works because parseOptions refuses an empty value, so the two cases cannot be confused.
    std::string store;
    std::string scene;
    std::string data;
    std::string report;
    std::string screenshot;
    std::string scenario;
    int frames = 1;
    // Kept apart from the number because "--frames 1" equals the default: without this flag runApp
    // could not refuse --frames where there is no --screenshot.
    bool framesGiven = false;
    // Within 16 to 8192 each once parsed, as --size refuses other values.
    int width = 1280, height = 720;
    bool headless = false;
    bool fullscreen = false;
    bool stats = false;
    bool help = false;
    bool developer = false;
    // The words that are not options, in order: the command first, then its arguments. The
    // commands check its size with their own name counted, so "store get KEY" has three words.
    std::vector<std::string> rest;
};

// How long a store command waits for another process to let go of the store.
constexpr double kStoreLockWait = 10.0;

// Returns the status rather than exiting, so a caller can refuse and leave in one statement.
// Status 2 stands for a request that was refused; the commands here use 1 for one that was
// understood but failed.
int usageError(const std::string& what) {
    std::fprintf(stderr, "truckgame: %s\n(see truckgame --help)\n", what.c_str());
    return 2;
}

// How many words after "store WHAT" are values, whatever they look like ("-5", "--x").
std::size_t storeValueWords(const std::vector<std::string>& rest) {
    // Answers only at the moment when the second word has just been added. With any other number
    // of words it gives 0, so the count does not start again once the values have been taken.
    if (rest.size() != 2 || rest[0] != "store") return 0;
    if (rest[1] == "set") return 3;
    if (rest[1] == "get") return 1;
    return 0;
}

// Goes through the words once from left to right and stops at the first error, leaving in the
// options what was read before it. So "--help --bogus" still has help set, while "--bogus --help"
// does not. When an option is repeated, the last value wins.
bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    bool optionsEnded = false;
    std::size_t values = 0;  // words still to be taken as values
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // Moves the loop's own index, so the value is not looked at again as an option. The
            // word is taken whatever it looks like: "--store --stats" names a folder called
            // "--stats". The reference to the option's own name still points at the earlier word,
            // which keeps the error text below right.
            into = args[++i];
            // An empty name would quietly mean the default (the player's own store, the
            // interactive game) instead of what was asked for.
            if (into.empty()) {
                error = a + " needs a value, not an empty text";
                return false;
            }
            return true;
        };
        // This test comes before any option is recognised, which is what lets a value start with a
        // dash. For "store set K int -5" the word "set" makes the count 3; K, int and -5 bring it
        // to 2, 1 and 0, and -5 never reaches the unknown option check. An option such as --store
        // therefore has to stand before "set" or after the last value.
        if (values > 0 || optionsEnded) {
            if (values > 0) --values;
            o.rest.push_back(a);
            if (values == 0) values = storeValueWords(o.rest);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--store") {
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
            // A leftover character catches "12x", and a number too large for a long comes back as
            // the largest long, which the upper limit refuses. The limit also keeps the cast to
            // int below exact.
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
            // The extra character at the end is there to catch trailing text: "1280x720" fills two
            // fields and passes, "1280x720p" fills three and is refused, and "1280" fills only
            // one.
            if (std::sscanf(wh.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 8192 ||
                h > 8192) {
                error =
                    "--size needs WIDTHxHEIGHT in pixels (16 to 8192), such as 1280x720, not \"" + wh + "\"";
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
        } else if (a == "--developer") {
            // A lone "-" is not an option and goes to the plain words below, as does an empty
            // word.
            o.developer = true;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            error = "unknown option " + a;
            return false;
        } else {
            o.rest.push_back(a);
            // Starts the count of values as soon as "store set" or "store get" is complete; after
            // other words it stays 0.
            values = storeValueWords(o.rest);
        }
    }
    return true;
}

// The store folder the command line or the environment names, or false with `error`: an
// empty or unusable name is refused rather than quietly meaning the player's own store.
bool storeFolder(const Options& o, std::string& folder, std::string& error) {
    // A folder given with --store wins, and the variable is then not examined at all, so an empty
    // TRUCKGAME_STORE is an error only when --store is absent. Whichever way the name was found,
    // it has to pass the same usability check at the end.
    const char* env = std::getenv("TRUCKGAME_STORE");
    if (!o.store.empty())
        folder = o.store;
    else if (env && !*env) {
        error = "TRUCKGAME_STORE is set but empty: name a folder or unset it";
        return false;
    } else
        folder = platform::defaultStoreFolder("truckgame");
    return platform::FileStoreBackend::usableFolder(folder, error);
}

std::string dataFolder(const Options& o) {
    return o.data.empty() ? defaultDataFolder() : o.data;
}

// The game's engine on the data folder, with the command line's developer switch over the
// settings file's.
std::unique_ptr<host::Engine> gameEngine(std::unique_ptr<host::StoreBackend> store, const std::string& data,
                                         bool developer) {
    auto engine = makeEngine(std::move(store), data);
    // Set after the engine is built, so that it replaces what the settings held. It only ever
    // switches the keys on: without --developer the settings file's choice stands.
    if (developer) engine->services.config.set(host::GameConfig::kDeveloperKeys, "true");
    return engine;
}

int scenarioCommand(const Options& o) {
    if (o.rest.size() < 2) return usageError("scenario needs at least one script file or folder");
    // The log lines are checked and reported by the runner, not echoed.
    host::Log::instance().setEcho(false);
    const std::string data = dataFolder(o);
    const bool developer = o.developer;
    // The runner gets a way to make engines rather than an engine, and each one made has a fresh
    // store in memory, so no progress passes from one engine to the next or to the player's saved
    // game. The captured values are copies and do not depend on the options staying alive.
    host::ScenarioRunner runner([data, developer] {
        return gameEngine(std::make_unique<host::MemoryStoreBackend>(), data, developer);
    });
    std::vector<std::string> files(o.rest.begin() + 1, o.rest.end());
    return runner.runAll(files, std::cout, o.report);
}

// A text in double quotes with the escapes of the scene files (JSON), so a dump reads back.
std::string quotedText(const std::string& text) {
    // An indent of -1 keeps the text on one line, with line breaks written as escapes. Letters
    // outside ASCII are left readable, and bytes that are not valid UTF-8 become the replacement
    // character; the library's default would throw on them.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Keys are plain words in a dump; one with a space, a quote or a control character is quoted.
std::string keyText(const std::string& key) {
    // An empty key is quoted as well, since it would otherwise vanish from the line and the type
    // would read as the key.
    bool plain = !key.empty();
    // The bytes have to be unsigned here: in letters outside ASCII they are above 0x7f, and as
    // signed values they would be negative and fail the comparison with a space. So such a key
    // stays plain, while "my key" is quoted.
    for (unsigned char ch : key) plain = plain && ch > ' ' && ch != '"' && ch != '\\' && ch != 0x7f;
    return plain ? key : quotedText(key);
}

// Writes key, type and value in the same order and with the same type words that "store set"
// takes. A value that is neither an int nor a float must be a string, as the last branch would
// throw for anything else.
void printEntry(const std::string& key, const host::PrefStore::Value& v) {
    const std::string k = keyText(key);
    if (auto* i = std::get_if<int32_t>(&v))
        std::printf("%s int %d\n", k.c_str(), *i);
    else if (auto* f = std::get_if<float>(&v))
        std::printf("%s float %s\n", k.c_str(), host::floatText(*f).c_str());
    else
        std::printf("%s string %s\n", k.c_str(), quotedText(std::get<std::string>(v)).c_str());
}

// A float for `store set`: refused when it does not fit, and the stored value named when the
// float is not the number that was given.
bool storeFloat(const std::string& text, float& out, std::string& note, std::string& error) {
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    // The finite check refuses "inf" and "nan", which strtod accepts, and also a number too large
    // for a double, which comes back as infinity. Empty text needs its own test because it leaves
    // nothing over at the end.
    if (text.empty() || *end || !std::isfinite(d)) {
        error = "not a number: " + text;
        return false;
    }
    // Has to come before the cast, because converting a double outside the float's range is
    // undefined. 1e39 is a good double but is refused here, the largest float being about 3.4e38.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        error = "does not fit a 32-bit float: " + text;
        return false;
    }
    out = static_cast<float>(d);
    const std::string shown = host::floatText(out);
    // Compares the printed form, not the float itself: 0.1 as a float differs from 0.1 as a
    // double, so a direct comparison would give a note for nearly every decimal fraction. 16777217
    // does get one, because the nearest float is 16777216.
    if (std::strtod(shown.c_str(), nullptr) != d) note = text + " is stored as the nearest float, " + shown;
    return true;
}

int storeCommand(const Options& o) {
    if (o.rest.size() < 2) return usageError("store needs dump, get, set or delete-all");
    std::string folder, error;
    if (!storeFolder(o, folder, error)) return usageError(error);
    const std::string& what = o.rest[1];
    // Only these two take the lock. dump and get read without it, so they do not wait for a
    // running game.
    const bool changes = what == "set" || what == "delete-all";
    auto backend = std::make_unique<platform::FileStoreBackend>(folder);
    // A change is read, made and written under the store's lock, so two writers never lose
    // each other's keys.
    if (changes && !backend->lock(kStoreLockWait, error)) {
        std::fprintf(stderr, "truckgame: %s; nothing was changed\n", error.c_str());
        return 1;
    }
    // The lock has to be taken before this line, since the backend pointer is empty once it has
    // been moved into the store.
    host::PrefStore store(std::move(backend));
    // Writes once; a failure is final, so the exit status says what is on disk.
    auto save = [&store]() {
        if (store.flush()) return 0;
        std::fprintf(stderr, "truckgame: the preference store could not be written (%s); nothing was changed\n",
                     store.lastError().c_str());
        store.abandonChanges();
        return 1;
    };
    // Each form is matched with its exact number of words. One with too few or too many, or an
    // unknown word, falls through to the usage error at the end.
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
        if (!host::PrefStore::validText(key)) return usageError("the key is not valid UTF-8");
        if (type == "string" && !host::PrefStore::validText(text)) return usageError("the text is not valid UTF-8");
        char* end = nullptr;
        if (type == "int") {
            // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE
            // would make a good number look too large.
            errno = 0;
            long long n = std::strtoll(text.c_str(), &end, 10);
            // Empty text would otherwise pass as 0. "5x" fails on the leftover character, and
            // 2147483648 fits a long long but is one more than a 32-bit int can hold.
            if (text.empty() || *end || errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
                return usageError("not a 32-bit int: " + text);
            store.setInt(key, static_cast<int32_t>(n));
        } else if (type == "float") {
            float f = 0;
            std::string note;
            if (!storeFloat(text, f, note, error)) return usageError(error);
            // Only a remark: the rounded number is still stored, and the exit status depends on
            // the write alone.
            if (!note.empty()) std::fprintf(stderr, "truckgame: %s\n", note.c_str());
            store.setFloat(key, f);
        } else if (type == "string") {
            store.setString(key, text);
        } else {
            return usageError("the type is int, float or string");
        }
        return save();
    }
    if (what == "delete-all" && o.rest.size() == 2) {
        std::printf("emptying the preference store in %s\n", folder.c_str());
        store.deleteAll();
        return save();
    }
    return usageError("store dump | get KEY | set KEY int|float|string VALUE | delete-all");
}

int notificationsCommand(const Options& o) {
    if (o.rest.size() != 1) return usageError("notifications takes no arguments");
    std::string folder, error;
    if (!storeFolder(o, folder, error)) return usageError(error);
    // The same folder that windowGame passes to useLocalReminders, so --store has to match that of
    // the game whose reminders are wanted.
    auto backend = localRemindersFile(folder);
    std::string doc;
    // Every text that comes from the file is printed escaped: a title holding an escape
    // sequence would otherwise retitle or clear the terminal.
    if (!backend->read(doc, error)) {
        std::fprintf(stderr, "truckgame: cannot read %s: %s\n", backend->describe().c_str(),
                     host::printable(error).c_str());
        return 1;
    }
    std::vector<host::ScheduledNotification> list;
    // An empty document means that there are no reminders and is not handed to the reader, so it
    // is not reported as damage.
    if (!doc.empty() && !host::LocalNotifications::fromDocument(doc, list, error)) {
        std::fprintf(stderr, "truckgame: %s is damaged: %s\n", backend->describe().c_str(),
                     host::printable(error).c_str());
        return 1;
    }
    if (list.empty()) {
        std::printf("no reminders scheduled\n");
        return 0;
    }
    for (const auto& n : list)
        std::printf("%s  id %d  \"%s\": \"%s\"\n", host::LocalNotifications::utcText(n.dueUtc).c_str(),
                    n.request.Id, host::printable(n.request.Title).c_str(),
                    host::printable(n.request.Message).c_str());
    return 0;
}

// Every file under scenes/ loaded strictly, then every scene of the scene list: a listed scene
// whose file is missing or does not load is named.
int scenesCommand(const Options& o) {
    if (o.rest.size() != 2 || o.rest[1] != "check") return usageError("scenes check");
    auto engine = makeEngine(std::make_unique<host::MemoryStoreBackend>(), dataFolder(o));
    // The engine is built with a store in memory and serves only to give the loader its world,
    // component registry and assets, and to provide the scene list.
    host::SceneLoader loader(engine->world, engine->registry, engine->assets, dataFolder(o) + "/scenes");
    std::vector<std::string> errors = loader.checkAll();
    std::vector<std::string> badScenes;
    const host::SceneManager& scenes = *engine->scenes;
    for (int k = 0; k < scenes.sceneCount(); ++k) {
        const std::string name = scenes.sceneNameAt(k);
        const std::string file = scenes.sceneFileAt(k);
        // With an error code passed in, a path that cannot be examined counts as missing instead
        // of throwing and ending the check.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            badScenes.push_back("scene \"" + name + "\" is in the scene list but its file " + file +
                                " is missing");
            continue;
        }
        host::LoadedScene scene;
        std::vector<std::string> sceneErrors;
        // Its errors are already listed above (every file under scenes/ was checked).
        if (!loader.loadFile(file, scene, sceneErrors))
            badScenes.push_back("scene \"" + name + "\" of the scene list does not load (" +
                                std::to_string(sceneErrors.size()) + " error(s) above)");
    }
    for (const auto& e : errors) std::printf("%s\n", e.c_str());
    for (const auto& e : badScenes) std::printf("%s\n", e.c_str());
    // Both lists count, because a listed scene whose file is missing leaves no trace among the
    // errors of the files that do exist.
    if (!errors.empty() || !badScenes.empty()) {
        std::printf("%zu error(s), %zu scene(s) of the list missing or not loading\n", errors.size(),
                    badScenes.size());
        return 1;
    }
    std::printf("every scene loads (%d in the scene list)\n", scenes.sceneCount());
    return 0;
}

// The scene named on the command line, or the entry menu.
std::string sceneToPlay(const Options& o) {
    return o.scene.empty() ? "giris" : o.scene;
}

bool isSceneFile(const std::string& scene) {
    // The comparison is case sensitive, and the name needs at least one character before the
    // ending, so ".json" alone is treated as a scene name.
    return scene.size() > 5 && scene.compare(scene.size() - 5, 5, ".json") == 0;
}

// A scene name that is not in the scene list is refused with the names that are.
bool knownScene(host::Engine& engine, const std::string& scene) {
    // A file name passes without a look at the disk; whether it exists shows only when it is
    // loaded. Other names need an index in the scene list, which is why callers build an engine
    // first.
    if (isSceneFile(scene) || engine.scenes->sceneIndex(scene) >= 0) return true;
    std::string names;
    for (int k = 0; k < engine.scenes->sceneCount(); ++k)
        names += (k ? ", " : "") + engine.scenes->sceneNameAt(k);
    std::fprintf(stderr, "truckgame: there is no scene \"%s\"; the scenes are: %s (or give a FILE.json)\n",
                 scene.c_str(), names.c_str());
    return false;
}

// The store backend of a game: it owns the store while it runs. A second game on the same store
// is told so and runs without saving, rather than overwriting the first one's progress.
std::unique_ptr<platform::FileStoreBackend> gameStore(const std::string& folder) {
    auto backend = std::make_unique<platform::FileStoreBackend>(folder);
    std::string error;
    // A wait of 0 means that a second game does not hold up its start for the first one. The
    // backend is returned in both cases, and a caller can ask it whether it holds the lock.
    if (!backend->lock(0, error)) {
        std::fprintf(stderr, "truckgame: %s; this game runs without saving progress\n", error.c_str());
        backend->setReadOnly(error + " (this game runs without saving)");
    }
    return backend;
}

// Drives the test parking level without a window and says what happened.
int headlessDemo(const Options& o) {
    std::string folder, error;
    if (!storeFolder(o, folder, error)) return usageError(error);
    auto engine = gameEngine(gameStore(folder), dataFolder(o), o.developer);
    // The demo drives the test parking level unless told otherwise.
    const std::string scene = o.scene.empty() ? dataFolder(o) + "/scenes/test/parking.json" : o.scene;
    if (!knownScene(*engine, scene)) return 2;
    int code = playHeadlessDemo(*engine, scene);
    std::printf("  preference store: %s\n", folder.c_str());
    if (!engine->prefs->flush()) {
        std::printf("headless demo: progress could not be saved (%s)\n", engine->prefs->lastError().c_str());
        engine->prefs->abandonChanges();
        // A failed save turns success into 1, but a failure the demo itself reported keeps its own
        // code.
        code = code == 0 ? 1 : code;
    }
    return code;
}

int windowGame(const Options& o) {
    std::string folder, error;
    if (!storeFolder(o, folder, error)) return usageError(error);
    auto backend = gameStore(folder);
    // Read before the backend is moved into the engine on the next line, after which this pointer
    // is empty.
    const bool storeInUse = !backend->locked();
    auto engine = gameEngine(std::move(backend), dataFolder(o), o.developer);
    // The player's own pictures live beside the saved game, and so do the reminders.
    useLocalPictureFolders(*engine, folder);
    useLocalReminders(*engine, folder);
    if (!knownScene(*engine, sceneToPlay(o))) return 2;
    // Said on screen too: a player in the window never reads the terminal.
    if (storeInUse)
        if (auto* notice = engine->world.findFirst<SceneNotice>())
            notice->say("Another game is using this saved game: progress made here will not be saved");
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
    if (o.scenario.empty()) {
        // An engine used only to look up the name, and gone before the real one is made. With a
        // script this check is skipped.
        auto probe = makeEngine(std::make_unique<host::MemoryStoreBackend>(), data);
        if (!knownScene(*probe, shot.scene)) return 2;
    }
    // A picture never touches the player's saved game.
    if (!o.scenario.empty()) host::Log::instance().setEcho(false);
    const bool developer = o.developer;
    return platform::takeScreenshot(
        [data, developer] {
            return gameEngine(std::make_unique<host::MemoryStoreBackend>(), data, developer);
        },
        shot, std::cout, std::cerr);
}

// A long headless run of one scene: memory, signal beats and log errors, judged at the end.
int soakCommand(const Options& o) {
    if (o.rest.size() > 2) return usageError("soak takes at most a number of game minutes");
    SoakOptions soak;
    if (o.rest.size() == 2) {
        char* end = nullptr;
        soak.minutes = std::strtod(o.rest[1].c_str(), &end);
        // Written as a negated range so that "nan" is refused too: each comparison with it is
        // false, so the range test fails. Text with no number in it leaves the end pointer at the
        // start.
        if (end == o.rest[1].c_str() || *end || !(soak.minutes >= 1 && soak.minutes <= 100000))
            return usageError("soak: the game minutes must be a number from 1 to 100000");
    }
    // The largest map by default: the most traffic, pedestrians and light cycles.
    soak.scene = o.scene.empty() ? std::string("harita1") : o.scene;
    host::Log::instance().setEcho(false);
    auto engine = gameEngine(std::make_unique<host::MemoryStoreBackend>(), dataFolder(o), o.developer);
    return runSoak(*engine, soak, std::cout);
}

}  // namespace

int runApp(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options o;
    std::string error;
    const bool parsed = parseOptions(args, o, error);
    // Looked at before the parse result, so help asked for ahead of a mistake is still answered.
    // The data folder printed is the one chosen by the options read up to that point.
    if (o.help) {
        std::fputs(kUsage, stdout);
        std::printf("data folder: %s\n", dataFolder(o).c_str());
        return 0;
    }
    if (!parsed) return usageError(error);
    // A command word decides the run before the mode options are considered: "store dump
    // --headless" dumps the store, and the checks on how options combine further down apply only
    // when there is no command.
    if (!o.rest.empty()) {
        const std::string& cmd = o.rest[0];
        if (cmd == "scenario") return scenarioCommand(o);
        if (cmd == "store") return storeCommand(o);
        if (cmd == "scenes") return scenesCommand(o);
        if (cmd == "notifications") return notificationsCommand(o);
        if (cmd == "soak") return soakCommand(o);
        return usageError("unknown command " + cmd);
    }
    if (!o.scenario.empty() && o.screenshot.empty())
        return usageError(
            "--scenario goes with --screenshot (to play a script headless: truckgame scenario FILE)");
    if (o.framesGiven && o.screenshot.empty()) return usageError("--frames goes with --screenshot");
    // The conflicts are refused before either mode starts, so the order of the choices below does
    // not quietly drop one of the two requests. With neither given, the window game is what
    // remains.
    if (!o.screenshot.empty() && o.headless)
        return usageError("--screenshot and --headless-demo do not go together");
    if (!o.screenshot.empty()) return screenshot(o);
    if (o.headless) return headlessDemo(o);
    return windowGame(o);
}

}  // namespace game
