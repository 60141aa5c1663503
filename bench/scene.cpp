// Loading and unloading big scenes: bodies with colliders, static colliders, many bodies or
// colliders on one object or at one spot, and a scene file with an object of many keys that is
// rejected. Each case runs at 10,000 and 100,000, so the growth between the two sizes shows
// whether the work is linear (about 10x) or worse.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/scene/SceneManager.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;

class Folder {
public:
    Folder() {
        char name[] = "/tmp/truckgame-bench-XXXXXX";
        path_ = ::mkdtemp(name) ? name : "/tmp";
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    std::string write(const std::string& name, const std::string& text) const {
        const std::string file = path_ + "/" + name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// `count` objects on a grid 3 m apart, each with a box collider, on a dynamic body or static;
// `zones` adds a trigger zone around each, so every collider starts inside one.
std::string gridScene(int count, bool bodies, bool zones = false) {
    std::string text = "{\"objects\": [\n";
    const int side = 1;
    for (int i = 0; i < count; ++i) {
        const int x = (i % 300) * 3, z = (i / 300) * 3;
        text += std::string(i ? ",\n" : "") + "{\"name\": \"B" + std::to_string(i) + "\", \"position\": [" +
                std::to_string(x) + ", 0, " + std::to_string(z) + "], \"components\": [";
        if (bodies) text += "{\"type\": \"Rigidbody\"}, ";
        text += "{\"type\": \"Collider\", \"size\": [" + std::to_string(side) + ", 1, " + std::to_string(side) +
                "]}]}";
        if (zones)
            text += ",\n{\"name\": \"Z" + std::to_string(i) + "\", \"position\": [" + std::to_string(x) + ", 0, " +
                    std::to_string(z) + "], \"components\": [{\"type\": \"Collider\", \"trigger\": true, " +
                    "\"size\": [2, 1, 2]}]}";
    }
    return text + "\n]}\n";
}

// One object carrying `count` components of `type` (after a body, when `body`).
std::string oneObjectScene(int count, const std::string& type, bool body) {
    std::string text = "{\"objects\": [{\"name\": \"Crowd\", \"components\": [";
    if (body) text += "{\"type\": \"Rigidbody\"}, ";
    for (int i = 0; i < count; ++i) text += std::string(i ? ", " : "") + "{\"type\": \"" + type + "\"}";
    return text + "]}]}\n";
}

// `count` objects at the origin, each with a box collider.
std::string oneSpotScene(int count) {
    std::string text = "{\"objects\": [\n";
    for (int i = 0; i < count; ++i)
        text += std::string(i ? ",\n" : "") + "{\"name\": \"C" + std::to_string(i) +
                "\", \"components\": [{\"type\": \"Collider\"}]}";
    return text + "\n]}\n";
}

std::unique_ptr<host::Engine> makeEngine(const Folder& folder) {
    host::Log::instance().setEcho(false);
    return std::make_unique<host::Engine>(std::make_unique<host::MemoryStoreBackend>(), folder.path());
}

// Switches to `file` and plays the frame (one physics step) in which the switch happens.
void switchTo(host::Engine& engine, const std::string& file) {
    engine.scenes->loadSceneFile(file);
    engine.frame(kStep);
    host::Log::instance().clear();
}

// Time of loading the big scene (read, attach, first physics step) or of unloading it (the
// switch to an empty scene), measured by hand around just that part.
void loadOrUnloadText(benchmark::State& state, const std::string& text, bool unload) {
    Folder folder;
    const std::string big = folder.write("big.json", text);
    const std::string empty = folder.write("empty.json", "{\"objects\": []}\n");
    auto engine = makeEngine(folder);
    for (auto _ : state) {
        if (unload) switchTo(*engine, big);
        const auto start = Clock::now();
        switchTo(*engine, unload ? empty : big);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!unload) switchTo(*engine, empty);
    }
}

void loadOrUnload(benchmark::State& state, bool bodies, bool unload, bool zones = false) {
    loadOrUnloadText(state, gridScene(static_cast<int>(state.range(0)), bodies, zones), unload);
}

void BM_LoadBodies(benchmark::State& state) { loadOrUnload(state, true, false); }
void BM_UnloadBodies(benchmark::State& state) { loadOrUnload(state, true, true); }
void BM_LoadStaticColliders(benchmark::State& state) { loadOrUnload(state, false, false); }
void BM_UnloadStaticColliders(benchmark::State& state) { loadOrUnload(state, false, true); }
void BM_UnloadBodiesInsideZones(benchmark::State& state) { loadOrUnload(state, true, true, true); }
// Every body used to read every component of its object, and every collider to look for its
// body among them: each of these was quadratic.
void BM_LoadBodiesOnOneObject(benchmark::State& state) {
    loadOrUnloadText(state, oneObjectScene(static_cast<int>(state.range(0)), "Rigidbody", false), false);
}
void BM_LoadCollidersOnOneObject(benchmark::State& state) {
    loadOrUnloadText(state, oneObjectScene(static_cast<int>(state.range(0)), "Collider", false), false);
}
void BM_LoadCollidersOnOneBody(benchmark::State& state) {
    loadOrUnloadText(state, oneObjectScene(static_cast<int>(state.range(0)), "Collider", true), false);
}
// All in one cell of the broadphase: the pairs of its colliders were all made and refused.
void BM_LoadCollidersAtOneSpot(benchmark::State& state) {
    loadOrUnloadText(state, oneSpotScene(static_cast<int>(state.range(0))), false);
}

// A scene object with N keys, all unknown: the file is read and rejected with N errors.
void BM_RejectObjectWithManyKeys(benchmark::State& state) {
    Folder folder;
    std::string text = "{\"objects\": [{\"name\": \"A\"";
    for (int64_t i = 0; i < state.range(0); ++i) text += ", \"k" + std::to_string(i) + "\": 1";
    const std::string file = folder.write("keys.json", text + "}]}\n");
    auto engine = makeEngine(folder);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine->scenes->loadSceneFile(file));
        host::Log::instance().clear();
    }
}

#define SIZES ->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)
BENCHMARK(BM_LoadBodies) SIZES->UseManualTime();
BENCHMARK(BM_UnloadBodies) SIZES->UseManualTime();
BENCHMARK(BM_LoadStaticColliders) SIZES->UseManualTime();
BENCHMARK(BM_UnloadStaticColliders) SIZES->UseManualTime();
BENCHMARK(BM_UnloadBodiesInsideZones) SIZES->UseManualTime();
BENCHMARK(BM_LoadBodiesOnOneObject) SIZES->UseManualTime();
BENCHMARK(BM_LoadCollidersOnOneObject) SIZES->UseManualTime();
BENCHMARK(BM_LoadCollidersOnOneBody) SIZES->UseManualTime();
BENCHMARK(BM_LoadCollidersAtOneSpot) SIZES->UseManualTime();
BENCHMARK(BM_RejectObjectWithManyKeys) SIZES;

}  // namespace
