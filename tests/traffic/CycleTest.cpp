// Lamp timelines of the light controllers over whole cycles, frame by frame.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "TrafficFixture.h"
#include "traffic/SemaphoreSystems.h"
#include "traffic/TSemaphoreSystem.h"

namespace traffictest {
namespace {

enum class Kind { OneWay, Standard, Together, TJunction };

// One controller's whole-cycle timeline. The heads are shown in the order the controller
// serves them: the first-served way's car head, the other way's, then the pedestrian heads.
struct CycleCase {
    const char* name;
    Kind kind;
    bool blockFirstWay;  // the two-way controllers only
    int frames;
    Timeline expected;
};

// Shown by name in the test list and in failures.
void PrintTo(const CycleCase& k, std::ostream* os) {
    *os << k.name;
}

class CycleTest : public TrafficFixture, public ::testing::WithParamInterface<CycleCase> {
protected:
    // The case's controller wired to its heads; returns the heads as letters.
    std::function<std::string()> build(const CycleCase& k) {
        std::vector<game::ViewCarSemaphore*> cars;
        std::vector<game::ViewPeopleSemaphore*> people;
        if (k.kind == Kind::OneWay) {
            auto* c = controller<game::OneWaySemaphoreSystem>();
            cars = {carHead(nullptr, "Car")};
            people = {peopleHead(nullptr, "People")};
            c->firstWayCarLights = cars;
            c->allPeopleLights = people;
        } else if (k.kind == Kind::TJunction) {
            auto* c = controller<game::TSemaphoreSystem>();
            c->arrowTime = 0.75f;
            cars = {carHead(nullptr, "A"), carHead(nullptr, "B")};
            people = {peopleHead(nullptr, "P1"), peopleHead(nullptr, "P2")};
            c->firstWayCarLights = {cars[0]};
            c->secondWayCarLights = {cars[1]};
            c->firstWayPeopleLights = {people[0]};
            c->secondWayPeopleLights = {people[1]};
        } else {
            game::StandardSemaphoreSystem* c = nullptr;
            if (k.kind == Kind::Standard) {
                c = controller<game::StandardSemaphoreSystem>();
                c->arrowTime = 0.75f;
            } else {
                c = controller<game::TogetherArrowSemaphoreSystem>();
            }
            c->blockFirstWay = k.blockFirstWay;
            cars = {carHead(nullptr, "A"), carHead(nullptr, "B")};
            people = {peopleHead(nullptr, "People")};
            c->firstWayCarLights = {cars[0]};
            c->secondWayCarLights = {cars[1]};
            c->allPeopleLights = people;
            if (!k.blockFirstWay) std::swap(cars[0], cars[1]);
        }
        return [cars, people] {
            std::string s;
            for (auto* c : cars) s += show(c) + " ";
            for (auto* p : people) s += show(p) + " ";
            s.pop_back();
            return s;
        };
    }
};

std::string dump(const Timeline& t) {
    std::string s;
    for (auto& [f, v] : t) s += std::to_string(f) + " " + v + "\n";
    return s;
}

// Authored times: Y 0.5 s, G 1 s, R 0.5 s, P 1 s, arrow 0.75 s, ticks of 0.3 s (three
// frames of 0.125 s) and two blink-offs a flicker. Frame 1 is the scene start.

// The car phase, then the pedestrian phase.
const Timeline kOneWay = {
    {1, "RY.. R."},  {5, "..G. R."},  {19, ".... R."}, {22, "..G. R."}, {25, ".... R."},
    {26, ".Y.. R."}, {30, "R... R."}, {34, "R... .G"}, {48, "R... .."}, {51, "R... .G"},
    {54, "R... .."}, {55, "R... R."}, {59, "RY.. R."}, {63, "..G. R."},
};

// First way, second way, first arrow (no yellow), second arrow, pedestrians, first way.
const Timeline kStandard = {
    {1, "RY.. R... R."},   {5, "..G. R... R."},   {19, ".... R... R."},  {22, "..G. R... R."},
    {25, ".... R... R."},  {26, ".Y.. R... R."},  {30, "R... R... R."},  {34, "R... RY.. R."},
    {38, "R... ..G. R."},  {52, "R... .... R."},  {55, "R... ..G. R."},  {58, "R... .... R."},
    {59, "R... .Y.. R."},  {63, "R... R... R."},  {67, "R..A R... R."},  {79, "R... R... R."},
    {82, "R..A R... R."},  {85, "R... R... R."},  {90, "R... R..A R."},  {102, "R... R... R."},
    {105, "R... R..A R."}, {108, "R... R... R."}, {113, "R... R... .G"}, {127, "R... R... .."},
    {130, "R... R... .G"}, {133, "R... R... .."}, {134, "R... R... R."}, {138, "RY.. R... R."},
};

// The arrow lights and darkens with the green, whichever way the flag serves first.
const Timeline kTogetherArrow = {
    {1, "RY.. R... R."},  {5, "..GA R... R."},  {19, ".... R... R."}, {22, "..GA R... R."},
    {25, ".... R... R."}, {26, ".Y.. R... R."}, {30, "R... R... R."}, {34, "R... RY.. R."},
    {38, "R... ..GA R."}, {52, "R... .... R."}, {55, "R... ..GA R."}, {58, "R... .... R."},
    {59, "R... .Y.. R."}, {63, "R... R... R."}, {67, "R... R... .G"}, {81, "R... R... .."},
    {84, "R... R... .G"}, {87, "R... R... .."}, {88, "R... R... R."}, {92, "RY.. R... R."},
};

// Phase 0 opens the second crossing with the first way's green; the second way only
// ever gets its arrow; phase 3 opens both crossings.
const Timeline kTJunction = {
    {1, "RY.. R... R. R."},   {5, "..G. R... R. .G"},   {19, ".... R... R. .."},  {22, "..G. R... R. .G"},
    {25, ".... R... R. .."},  {26, ".Y.. R... R. R."},  {30, "R... R... R. R."},  {34, "R..A R... R. R."},
    {46, "R... R... R. R."},  {49, "R..A R... R. R."},  {52, "R... R... R. R."},  {57, "R... R..A R. R."},
    {69, "R... R... R. R."},  {72, "R... R..A R. R."},  {75, "R... R... R. R."},  {80, "R... R... .G .G"},
    {94, "R... R... .. .."},  {97, "R... R... .G .G"},  {100, "R... R... .. .."}, {101, "R... R... R. R."},
    {105, "RY.. R... R. R."}, {109, "..G. R... R. .G"},
};

const CycleCase kCycles[] = {
    {"OneWayRunsCarPhaseThenPedestrianPhase", Kind::OneWay, false, 63, kOneWay},
    {"StandardServesBothWaysThenBothArrowsThenPedestrians", Kind::Standard, true, 140, kStandard},
    {"TogetherArrowLightsArrowWithGreenFirstWayFlagSet", Kind::Together, true, 92, kTogetherArrow},
    {"TogetherArrowLightsArrowWithGreenFirstWayFlagClear", Kind::Together, false, 92, kTogetherArrow},
    {"TJunctionRunsItsFourPhases", Kind::TJunction, false, 110, kTJunction},
};

TEST_P(CycleTest, LampTimelineOverWholeCycles) {
    const CycleCase& k = GetParam();
    auto show = build(k);
    attachAll();
    EXPECT_EQ(dump(changes(k.frames, show)), dump(k.expected));
}

INSTANTIATE_TEST_SUITE_P(Controllers, CycleTest, ::testing::ValuesIn(kCycles),
                         [](const ::testing::TestParamInfo<CycleCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace traffictest
