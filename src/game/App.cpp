#include "game/App.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "game/GameSetup.h"
#include "game/HeadlessDemo.h"
#include "host/Engine.h"
#include "host/scenario/ScenarioRunner.h"
#include "host/scene/SceneLoader.h"
#include "host/scene/SceneManager.h"
#include "platform/headless/FileStoreBackend.h"

namespace game {

namespace {

const char* kUsage =
    "truckgame: a truck parking and delivery game\n"
    "\n"
    "usage:\n"
    "  truckgame [--headless] [--store DIR] [--scene NAME] [--data DIR]\n"
    "                                       play the game (headless: a short demo run)\n"
    "  truckgame scenario FILE... [--report FILE]\n"
    "                                       play scenario scripts headless and check them\n"
    "  truckgame store dump                 print every key of the preference store\n"
    "  truckgame store get KEY\n"
    "  truckgame store set KEY int|float|string VALUE\n"
    "  truckgame store delete-all\n"
    "  truckgame scenes check               load every scene strictly and list every error\n"
    "  truckgame --help\n"
    "\n"
    "The preference store is in $XDG_DATA_HOME/truckgame (or ~/.local/share/truckgame);\n"
    "--store DIR or TRUCKGAME_STORE point it elsewhere.\n";

struct Options {
    std::string store;
    std::string scene;
    std::string data;
    std::string report;
    bool headless = false;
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
        } else if (a == "--headless") {
            o.headless = true;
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

// Until the game has a window of its own: drive the test parking level headless and say
// what happened.
int headlessDemo(const Options& o) {
    const std::string folder = storeFolder(o);
    auto engine = makeEngine(std::make_unique<platform::FileStoreBackend>(folder), dataFolder(o));
    const std::string scene = o.scene.empty() ? dataFolder(o) + "/scenes/test/parking.json" : o.scene;
    const int code = playHeadlessDemo(*engine, scene);
    std::printf("  preference store: %s\n", folder.c_str());
    return code;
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
        return usageError("unknown command " + cmd);
    }
    if (!o.headless)
        std::printf("truckgame: this build has no game window yet; playing the headless demo instead\n");
    return headlessDemo(o);
}

}  // namespace game
