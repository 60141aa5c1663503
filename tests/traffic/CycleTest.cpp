// Lamp timelines of the light controllers over whole cycles, frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TrafficFixture.h"
#include "traffic/SemaphoreSystems.h"
#include "traffic/TSemaphoreSystem.h"

namespace traffictest {
namespace {

// (frame, lamps) at every frame on which some lamp changed.
using Timeline = std::vector<std::pair<int, std::string>>;

class CycleTest : public TrafficFixture {
protected:
    template <class Show>
    Timeline record(int n, Show show) {
        Timeline t;
        std::string last;
        for (int f = 1; f <= n; ++f) {
            frames(1);
            std::string now = show();
            if (now != last) t.push_back({f, now});
            last = now;
        }
        return t;
    }
    template <class C>
    void times(C* c) {
        c->yellowTime = 0.5f;
        c->greenTime = 1;
        c->redTime = 0.5f;
        c->peopleTime = 1;
        c->flickRate = 0.3f;  // three frames a tick
        c->maxFlickCount = 2;
    }
};

std::string dump(const Timeline& t) {
    std::string s;
    for (auto& [f, v] : t) s += std::to_string(f) + " " + v + "\n";
    return s;
}

// Authored times: Y 0.5 s, G 1 s, R 0.5 s, P 1 s, arrow 0.75 s, ticks of 0.3 s (three
// frames of 0.125 s) and two blink-offs a flicker. Frame 1 is the scene start.
TEST_F(CycleTest, OneWayRunsCarPhaseThenPedestrianPhase) {
    auto* c = child(nullptr, "Controller")->add<game::OneWaySemaphoreSystem>();
    times(c);
    auto* car = carHead(nullptr, "Car");
    auto* ped = peopleHead(nullptr, "People");
    c->firstWayCarLights = {car};
    c->allPeopleLights = {ped};
    attachAll();
    const Timeline expected = {
        {1, "RY.. R."},  {5, "..G. R."},  {19, ".... R."}, {22, "..G. R."}, {25, ".... R."},
        {26, ".Y.. R."}, {30, "R... R."}, {34, "R... .G"}, {48, "R... .."}, {51, "R... .G"},
        {54, "R... .."}, {55, "R... R."}, {59, "RY.. R."}, {63, "..G. R."},
    };
    EXPECT_EQ(dump(record(63, [&] { return show(car) + " " + show(ped); })), dump(expected));
}

TEST_F(CycleTest, StandardServesBothWaysThenBothArrowsThenPedestrians) {
    auto* c = child(nullptr, "Controller")->add<game::StandardSemaphoreSystem>();
    times(c);
    c->arrowTime = 0.75f;
    c->blockFirstWay = true;
    auto* a = carHead(nullptr, "A");
    auto* b = carHead(nullptr, "B");
    auto* ped = peopleHead(nullptr, "People");
    c->firstWayCarLights = {a};
    c->secondWayCarLights = {b};
    c->allPeopleLights = {ped};
    attachAll();
    // First way, second way, first arrow (no yellow), second arrow, pedestrians, first way.
    const Timeline expected = {
        {1, "RY.. R... R."},   {5, "..G. R... R."},   {19, ".... R... R."},  {22, "..G. R... R."},
        {25, ".... R... R."},  {26, ".Y.. R... R."},  {30, "R... R... R."},  {34, "R... RY.. R."},
        {38, "R... ..G. R."},  {52, "R... .... R."},  {55, "R... ..G. R."},  {58, "R... .... R."},
        {59, "R... .Y.. R."},  {63, "R... R... R."},  {67, "R..A R... R."},  {79, "R... R... R."},
        {82, "R..A R... R."},  {85, "R... R... R."},  {90, "R... R..A R."},  {102, "R... R... R."},
        {105, "R... R..A R."}, {108, "R... R... R."}, {113, "R... R... .G"}, {127, "R... R... .."},
        {130, "R... R... .G"}, {133, "R... R... .."}, {134, "R... R... R."}, {138, "RY.. R... R."},
    };
    EXPECT_EQ(dump(record(140, [&] { return show(a) + " " + show(b) + " " + show(ped); })), dump(expected));
}

TEST_F(CycleTest, TogetherArrowLightsArrowWithGreenAndStartsWithTheWayFlag) {
    for (bool firstWayFirst : {true, false}) {
        SCOPED_TRACE(firstWayFirst ? "blockFirstWay set" : "blockFirstWay clear");
        TrafficFixture::root = nullptr;
        auto* c = child(nullptr, "Controller")->add<game::TogetherArrowSemaphoreSystem>();
        times(c);
        c->blockFirstWay = firstWayFirst;
        auto* a = carHead(nullptr, "A");
        auto* b = carHead(nullptr, "B");
        auto* ped = peopleHead(nullptr, "People");
        c->firstWayCarLights = {a};
        c->secondWayCarLights = {b};
        c->allPeopleLights = {ped};
        attachAll();
        auto* first = firstWayFirst ? a : b;
        auto* second = firstWayFirst ? b : a;
        const Timeline expected = {
            {1, "RY.. R... R."},  {5, "..GA R... R."},  {19, ".... R... R."}, {22, "..GA R... R."},
            {25, ".... R... R."}, {26, ".Y.. R... R."}, {30, "R... R... R."}, {34, "R... RY.. R."},
            {38, "R... ..GA R."}, {52, "R... .... R."}, {55, "R... ..GA R."}, {58, "R... .... R."},
            {59, "R... .Y.. R."}, {63, "R... R... R."}, {67, "R... R... .G"}, {81, "R... R... .."},
            {84, "R... R... .G"}, {87, "R... R... .."}, {88, "R... R... R."}, {92, "RY.. R... R."},
        };
        EXPECT_EQ(dump(record(92, [&] { return show(first) + " " + show(second) + " " + show(ped); })),
                  dump(expected));
        world.destroy(TrafficFixture::root);
        frames(1);
    }
}

TEST_F(CycleTest, TJunctionRunsItsFourPhases) {
    auto* c = child(nullptr, "Controller")->add<game::TSemaphoreSystem>();
    times(c);
    c->arrowTime = 0.75f;
    auto* a = carHead(nullptr, "A");
    auto* b = carHead(nullptr, "B");
    auto* p1 = peopleHead(nullptr, "P1");
    auto* p2 = peopleHead(nullptr, "P2");
    c->firstWayCarLights = {a};
    c->secondWayCarLights = {b};
    c->firstWayPeopleLights = {p1};
    c->secondWayPeopleLights = {p2};
    attachAll();
    // Phase 0 opens the second crossing with the first way's green; the second way only
    // ever gets its arrow; phase 3 opens both crossings.
    const Timeline expected = {
        {1, "RY.. R... R. R."},   {5, "..G. R... R. .G"},   {19, ".... R... R. .."},
        {22, "..G. R... R. .G"},  {25, ".... R... R. .."},  {26, ".Y.. R... R. R."},
        {30, "R... R... R. R."},  {34, "R..A R... R. R."},  {46, "R... R... R. R."},
        {49, "R..A R... R. R."},  {52, "R... R... R. R."},  {57, "R... R..A R. R."},
        {69, "R... R... R. R."},  {72, "R... R..A R. R."},  {75, "R... R... R. R."},
        {80, "R... R... .G .G"},  {94, "R... R... .. .."},  {97, "R... R... .G .G"},
        {100, "R... R... .. .."}, {101, "R... R... R. R."}, {105, "RY.. R... R. R."},
        {109, "..G. R... R. .G"},
    };
    EXPECT_EQ(dump(record(110, [&] { return show(a) + " " + show(b) + " " + show(p1) + " " + show(p2); })),
              dump(expected));
}

}  // namespace
}  // namespace traffictest
