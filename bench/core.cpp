// Costs of the engine core a busy scene pays every frame: frame calls, waiting sequences,
// scene-wide lookups, and writing the preference store.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "host/Component.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefStore.h"
#include "host/Sequence.h"
#include "host/World.h"
#include "platform/headless/FileStoreBackend.h"

namespace {

using host::Component;
using host::Object;
using host::Sequence;
using host::World;

constexpr int kCount = 10000;
constexpr float kFrame = 1.0f / 60;

class Idle : public Component {
    HOST_COMPONENT(Idle)
public:
    void update() override {}
};

class Cone : public Component {
    HOST_COMPONENT(Cone)
};

class Target : public Component {
    HOST_COMPONENT(Target)
};

Sequence everyFrame() {
    for (;;) co_await host::wait::frame();
}

// Frame calls of 10,000 components on 10,000 objects; reported per component and frame.
void BM_FrameDispatchPerComponent(benchmark::State& state) {
    World world;
    for (int i = 0; i < kCount; ++i) world.createObject("prop")->add<Idle>();
    world.frame(kFrame);  // start calls
    for (auto _ : state) world.frame(kFrame);
    state.counters["per_component"] = benchmark::Counter(
        kCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatchPerComponent)->Unit(benchmark::kMicrosecond);

// 10,000 sequences waiting one frame in a loop, on 100 components; the time is per frame.
void BM_ResumeWaitingSequences(benchmark::State& state) {
    World world;
    for (int i = 0; i < 100; ++i) {
        Cone* owner = world.createObject("owner")->add<Cone>();
        for (int k = 0; k < kCount / 100; ++k) owner->startSequence(everyFrame());
    }
    world.frame(kFrame);
    for (auto _ : state) world.frame(kFrame);
    state.counters["per_sequence"] = benchmark::Counter(
        kCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumeWaitingSequences)->Unit(benchmark::kMicrosecond);

Sequence everyFewSeconds(double seconds) {
    for (;;) co_await host::wait::seconds(seconds);
}

// 10,000 sequences waiting 2 to 12 seconds of game time in a loop (the timers of a busy level);
// a frame resumes only those whose moment came, a few dozen.
void BM_TimedWaitingSequences(benchmark::State& state) {
    World world;
    for (int i = 0; i < 100; ++i) {
        Cone* owner = world.createObject("owner")->add<Cone>();
        for (int k = 0; k < kCount / 100; ++k) owner->startSequence(everyFewSeconds(2.0 + (i * 100 + k) % 1000 * 0.01));
    }
    world.frame(kFrame);
    for (auto _ : state) world.frame(kFrame);
}
BENCHMARK(BM_TimedWaitingSequences)->Unit(benchmark::kMicrosecond);

// A 10,000-object scene (100 roots of 99 children) with the wanted one at the very end.
void buildScene(World& world) {
    for (int r = 0; r < 100; ++r) {
        Object* root = world.createObject("group");
        root->add<Cone>();
        for (int c = 0; c < 99; ++c) {
            Object* o = world.createObject("cone", root);
            o->add<Cone>();
            o->setTag("Cone");
        }
    }
    Object* last = world.roots().back()->children().back().get();
    last->add<Target>();
    last->setTag("Finish");
}

void BM_FindFirstNearTheEnd(benchmark::State& state) {
    World world;
    buildScene(world);
    for (auto _ : state) benchmark::DoNotOptimize(world.findFirst<Target>());
}
BENCHMARK(BM_FindFirstNearTheEnd)->Unit(benchmark::kMicrosecond);

void BM_FindWithTagNearTheEnd(benchmark::State& state) {
    World world;
    buildScene(world);
    for (auto _ : state) benchmark::DoNotOptimize(world.findWithTag("Finish"));
}
BENCHMARK(BM_FindWithTagNearTheEnd)->Unit(benchmark::kMicrosecond);

void BM_FindAllWithTag(benchmark::State& state) {
    World world;
    buildScene(world);
    for (auto _ : state) benchmark::DoNotOptimize(world.findAllWithTag("Cone"));
}
BENCHMARK(BM_FindAllWithTag)->Unit(benchmark::kMicrosecond);

void BM_FindByPath(benchmark::State& state) {
    World world;
    buildScene(world);
    for (auto _ : state) benchmark::DoNotOptimize(world.find("group/cone"));
}
BENCHMARK(BM_FindByPath);

// One changed key, then a flush of the whole 1,000-key store to disk (temporary file,
// fsync, rename, fsync of the folder).
void BM_PrefStoreFlush1000Keys(benchmark::State& state) {
    char pattern[] = "/tmp/truckgame-bench-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    if (!folder) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    host::Log::instance().setEcho(false);
    {
        host::PrefStore store(std::make_unique<platform::FileStoreBackend>(folder));
        for (int i = 0; i < 1000; ++i) {
            const std::string key = "Level" + std::to_string(i);
            if (i % 3 == 0)
                store.setInt(key, i);
            else if (i % 3 == 1)
                store.setFloat(key, static_cast<float>(i) * 0.5f);
            else
                store.setString(key, "truck-" + std::to_string(i));
        }
        store.flush();
        int n = 0;
        for (auto _ : state) {
            store.setInt("Coins", ++n);
            if (!store.flush()) state.SkipWithError("flush failed");
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_PrefStoreFlush1000Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
