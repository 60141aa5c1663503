// The flicker clock and the movement events the controllers raise through their lamps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TrafficFixture.h"
#include "traffic/SemaphoreSystems.h"
#include "traffic/TSemaphoreSystem.h"

namespace traffictest {
namespace {

using FlickerTest = TrafficFixture;

TEST_F(FlickerTest, ThreeBlinkOffsDarkenAtTwoFourAndSixTicksAndYellowFollowsAFrameLater) {
    auto* c = controller<game::OneWaySemaphoreSystem>();
    // The count rises on each switch to dark, which is every second tick, so 3 takes six ticks of
    // 3 frames: 13 + 18 = 31, the last dark frame below.
    c->maxFlickCount = 3;
    auto* car = carHead(nullptr, "Car");
    c->firstWayCarLights = {car};
    attachAll();
    // Green from frame 5; its steady second ends on frame 13, where the flicker starts.
    // Ticks every 3 frames: dark 2f-3f (19-22) and 4f-5f (25-28), dark again at 6f (31),
    // yellow one frame later.
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "RY.."},  {5, "..G."},  {19, "...."}, {22, "..G."}, {25, "...."},
        {28, "..G."}, {31, "...."}, {32, ".Y.."}, {36, "R..."},
    };
    EXPECT_EQ(changes(36, [&] { return show(car); }), expected);
}

// One cycle is 58 frames, so the second pair in each list is the first plus 58: 5 and 26 become 63
// and 84. The car lamp first goes dark on frame 19, yet false is heard only on 26, when yellow
// begins: blinking changes the glow without raising the event.
TEST_F(FlickerTest, GreenListenersHearOneTrueAndOneFalsePerPhase) {
    auto* c = controller<game::OneWaySemaphoreSystem>();
    auto* car = carHead(nullptr, "Car");
    auto* ped = peopleHead(nullptr, "People");
    c->firstWayCarLights = {car};
    c->allPeopleLights = {ped};
    attachAll();
    std::vector<std::pair<std::uint64_t, bool>> carHeard, peopleHeard;
    car->OnCarGreenChanged.add([&](bool on) { carHeard.push_back({world.time().frameCount(), on}); });
    ped->OnPeopleGreenChanged.add([&](bool on) { peopleHeard.push_back({world.time().frameCount(), on}); });
    frames(116);  // two whole cycles
    const std::vector<std::pair<std::uint64_t, bool>> carExpected = {
        {5, true}, {26, false}, {63, true}, {84, false}};
    const std::vector<std::pair<std::uint64_t, bool>> peopleExpected = {
        {34, true}, {55, false}, {92, true}, {113, false}};
    EXPECT_EQ(carHeard, carExpected);
    EXPECT_EQ(peopleHeard, peopleExpected);
}

TEST_F(FlickerTest, ArrowEventsFollowGreenEventsLampByLamp) {
    auto* c = controller<game::TogetherArrowSemaphoreSystem>();
    // With the flag set the first way is served first. With it clear the second way would take the
    // opening phase, and these lamps would raise nothing in the 30 frames run here.
    c->blockFirstWay = true;
    auto* a1 = carHead(nullptr, "A1");
    auto* a2 = carHead(nullptr, "A2");
    c->firstWayCarLights = {a1, a2};
    attachAll();
    std::vector<std::string> heard;
    for (auto [lamp, name] : {std::pair{a1, "A1"}, std::pair{a2, "A2"}}) {
        // A structured binding cannot be captured by a lambda before C++20, so the name is copied
        // into a plain string, and each listener then keeps its own copy.
        std::string n = name;
        lamp->OnCarGreenChanged.add(
            [&heard, n](bool on) { heard.push_back(n + " green " + (on ? "on" : "off")); });
        lamp->OnArrowChanged.add(
            [&heard, n](bool on) { heard.push_back(n + " arrow " + (on ? "on" : "off")); });
    }
    frames(30);
    const std::vector<std::string> expected = {"A1 green on",  "A1 arrow on",  "A2 green on",
                                               "A2 arrow on",  "A1 green off", "A1 arrow off",
                                               "A2 green off", "A2 arrow off"};
    EXPECT_EQ(heard, expected);
}

TEST_F(FlickerTest, StandardArrowPhasesRaiseArrowEventsButNoGreenAndShowNoYellow) {
    auto* c = controller<game::StandardSemaphoreSystem>();
    c->arrowTime = 0.75f;
    c->blockFirstWay = true;
    auto* a = carHead(nullptr, "A");
    auto* b = carHead(nullptr, "B");
    c->firstWayCarLights = {a};
    c->secondWayCarLights = {b};
    attachAll();
    frames(66);  // both car phases are over; the first arrow phase starts on frame 67
    std::vector<std::string> heard;
    // Added only now, so that the greens of the car phases stay out of the list.
    a->OnCarGreenChanged.add([&](bool on) { heard.push_back(std::string("green ") + (on ? "on" : "off")); });
    a->OnArrowChanged.add([&](bool on) { heard.push_back(std::string("arrow ") + (on ? "on" : "off")); });
    bool yellowSeen = false;
    // Frames 67 to 112 hold both arrow phases, first the one for a, then the one for b, and stop
    // just before the pedestrian phase on 113. Letter 1 of a head is its yellow lamp.
    for (int f = 67; f <= 112; ++f) {
        frames(1);
        yellowSeen = yellowSeen || show(a)[1] == 'Y' || show(b)[1] == 'Y';
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"arrow on", "arrow off"}));
    EXPECT_FALSE(yellowSeen);
}

TEST_F(FlickerTest, AFrameLongerThanATickGivesOneTickOnly) {
    auto* c = controller<game::OneWaySemaphoreSystem>();
    // With the limit at 3, the count of 2 reached below does not end the flicker during the four
    // long frames.
    c->maxFlickCount = 3;
    auto* car = carHead(nullptr, "Car");
    c->firstWayCarLights = {car};
    attachAll();
    frames(13);
    // Stops the test if the flicker has not begun, since the states below would then mean nothing.
    ASSERT_TRUE(c->greenFlicking);
    // Each frame of 1 s (more than three ticks long) toggles the glow once.
    const std::vector<std::pair<bool, int>> expected = {{true, 0}, {false, 1}, {true, 1}, {false, 2}};
    for (const auto& [state, count] : expected) {
        engine->frame(1.0f);
        EXPECT_EQ(c->currentFlickerState, state);
        EXPECT_EQ(c->currentFlickCount, count);
    }
}

TEST_F(FlickerTest, TJunctionCrossingListeners) {
    auto* c = controller<game::TSemaphoreSystem>();
    c->arrowTime = 0.75f;
    auto* a = carHead(nullptr, "A");
    auto* p1 = peopleHead(nullptr, "P1");
    auto* p2 = peopleHead(nullptr, "P2");
    c->firstWayCarLights = {a};
    c->firstWayPeopleLights = {p1};
    c->secondWayPeopleLights = {p2};
    attachAll();
    std::vector<bool> first, second;
    p1->OnPeopleGreenChanged.add([&](bool on) { first.push_back(on); });
    p2->OnPeopleGreenChanged.add([&](bool on) { second.push_back(on); });
    // Stops one frame before phase 3 opens both crossings on frame 80.
    frames(79);  // phase 0 to 2
    // Phase 0: the second crossing opens with the green and closes after the flicker; the
    // blinking itself is glow only.
    EXPECT_EQ(second, (std::vector<bool>{true, false}));
    EXPECT_TRUE(first.empty());
    first.clear();
    second.clear();
    frames(22);  // phase 3: every tick switches the green itself
    // Heard on frames 80, 91, 94, 97, 100 and 101: the opening, four ticks after the steady second
    // ends on 88, and the final close. The value true comes twice at the start because the first
    // tick of a flicker switches to on, and false twice at the end because the last tick is
    // already dark.
    const std::vector<bool> phase3 = {true, true, false, true, false, false};
    EXPECT_EQ(first, phase3);
    EXPECT_EQ(second, phase3);
}

}  // namespace
}  // namespace traffictest
