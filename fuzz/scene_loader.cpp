// Fuzz target: a scene file of any bytes is loaded strictly against the game's own classes,
// templates and assets; it loads or is refused with errors, and never crashes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/PrefStore.h"
#include "host/scene/SceneLoader.h"

#ifndef TRUCKGAME_SOURCE_DIR
#define TRUCKGAME_SOURCE_DIR "."
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<host::Engine> engine = [] {
        host::Log::instance().setEcho(false);
        return game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR);
    }();
    static const std::string path = "/tmp/truckgame-fuzz-scene-" + std::to_string(::getpid()) + ".json";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    host::SceneLoader loader(engine->world, engine->registry, engine->assets,
                             std::string(TRUCKGAME_SOURCE_DIR) + "/scenes");
    // Budgets a fuzz run can afford: the game's million objects and half a gigabyte would take
    // more memory than the fuzzer allows one input, and the limits' checks are the same at any size.
    loader.setObjectLimit(20000);
    loader.setByteLimit(64u * 1024 * 1024);
    host::LoadedScene scene;
    std::vector<std::string> errors;
    if (!loader.loadFile(path, scene, errors) && errors.empty()) __builtin_trap();  // refused without a word
    // A scene that loaded is also played for a frame, as the game would.
    if (!scene.roots.empty()) {
        engine->world.attachAll(std::move(scene.roots));
        engine->world.frame(1.0f / 60);
        engine->world.clearScene();
        engine->world.frame(1.0f / 60);
    }
    host::Log::instance().clear();
    return 0;
}
