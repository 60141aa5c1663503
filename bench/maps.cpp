// The game's own scenes as a player gets them: loading each map, and one headless frame of it
// (logic, traffic and pedestrians, physics; no drawing) once its traffic is on the roads.
// Each case's label gives the scene's object count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefStore.h"
#include "host/World.h"
#include "host/scene/SceneManager.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

const char* const kScenes[] = {"harita1", "harita2", "harita3", "harita4", "harita5", "serbest1", "drift"};

std::unique_ptr<host::Engine> engineFor() {
    host::Log::instance().setEcho(false);
    return game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), game::defaultDataFolder());
}

std::size_t objectCount(host::World& world) {
    std::size_t n = 0;
    std::function<void(host::Object&)> count = [&](host::Object& o) {
        ++n;
        for (auto& child : o.children()) count(*child);
    };
    for (auto& root : world.roots()) count(*root);
    return n;
}

// The switch happens in the next frame; that frame (creation and start calls, the first
// physics step) counts as part of the load.
bool load(host::Engine& engine, const char* scene) {
    if (!engine.scenes->loadScene(scene)) return false;
    engine.frame(kFrame);
    return engine.scenes->activeSceneName() == scene;
}

void BM_LoadMap(benchmark::State& state) {
    const char* scene = kScenes[state.range(0)];
    std::size_t objects = 0;
    for (auto _ : state) {
        auto engine = engineFor();  // a fresh start each time, outside the timing
        const auto start = Clock::now();
        if (!load(*engine, scene)) {
            state.SkipWithError("scene did not load");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        objects = objectCount(engine->world);
        host::Log::instance().clear();
    }
    state.SetLabel(std::string(scene) + ", " + std::to_string(objects) + " objects");
}

void BM_MapFrame(benchmark::State& state) {
    const char* scene = kScenes[state.range(0)];
    auto engine = engineFor();
    if (!load(*engine, scene)) {
        state.SkipWithError("scene did not load");
        return;
    }
    // Thirty seconds of play first: traffic spawned, lights cycling, pedestrians walking.
    for (int i = 0; i < 1800; ++i) engine->frame(kFrame);
    host::Log::instance().clear();
    for (auto _ : state) engine->frame(kFrame);
    state.SetLabel(std::string(scene) + ", " + std::to_string(objectCount(engine->world)) + " objects");
}

void sceneArgs(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < static_cast<int>(sizeof kScenes / sizeof *kScenes); ++i) b->Arg(i);
}

BENCHMARK(BM_LoadMap)->Apply(sceneArgs)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFrame)->Apply(sceneArgs)->Unit(benchmark::kMicrosecond);

}  // namespace
