/*
 * Steps small physics worlds and compares the trigger events left after a step with exact expected
 * lists. A test builds bodies and colliders, then moves, disables, removes or destroys some of
 * them, calls step and reads triggerEvents. The overlap of one trigger with one collider thus
 * shows as Enter, then Stay, then Exit. The seen helper cuts events down to phase and ids but
 * keeps their order, so comparisons through it check order too. Parameter tables cover the ways an
 * overlap is cut short and the pairs a trigger reports, and the last test checks a crowded scene
 * against a brute-force pair search.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Helpers.h"
#include "host/physics/World.h"

namespace physics_test {
namespace {

using Phase = TriggerEvent::Phase;
constexpr float kDt = 0.02f;

struct Seen {
    Phase phase;
    ColliderId trigger, other;
    bool operator==(const Seen& o) const { return phase == o.phase && trigger == o.trigger && other == o.other; }
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
    // Indexed by the integer value of the phase, so the names must stand in the order of the
    // enumerators.
    const char* names[] = {"Enter", "Stay", "Exit"};
    return os << names[int(s.phase)] << "(" << s.trigger << "," << s.other << ")";
}

// Keeps the world's order and does not sort, so a comparison fails alike on a wrong order, a
// missing event and a duplicate.
std::vector<Seen> seen(const World& w) {
    std::vector<Seen> out;
    for (const TriggerEvent& e : w.triggerEvents()) out.push_back({e.phase, e.trigger, e.other});
    return out;
}

// A 2 x 2 m parking zone at the origin and a pedestrian-sized circle walking through it.
class ZoneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // box takes half extents: the zone reaches 1 m from its centre, and with the walker's
        // radius of 0.5 m the overlap begins below 1 + 0.5 = 1.5 m between centres. The user
        // values differ so that swapped owners would show.
        zoneBody = addBody(w, body(BodyType::Static, 0, 0), withUser(asTrigger(box(1, 1)), 11), &zone);
        walker = addBody(w, body(BodyType::Kinematic, -3, 0), withUser(circle(0.5f), 22), &walkerShape);
    }
    World w;
    BodyId zoneBody = 0, walker = 0;
    ColliderId zone = 0, walkerShape = 0;
};

// The rows depend on each other: 1.4 gives Stay only because the walker was already inside at 0.
// The empty row at 3 shows that the Exit is not repeated, and the last two rows that the same pair
// can enter and leave again.
TEST_F(ZoneFixture, ScriptedWalkGivesEnterStayExitAtTheRightSteps) {
    struct Row {
        float x;
        std::vector<Phase> expected;
    };
    // Inside means |x| < 1.5; exactly 1.5 is only touching.
    const Row script[] = {{-3, {}},    {-1.5f, {}},          {-1.4f, {Phase::Enter}}, {0, {Phase::Stay}},
                          {1.4f, {Phase::Stay}}, {1.5f, {Phase::Exit}}, {3, {}},     {0.5f, {Phase::Enter}},
                          {-2, {Phase::Exit}}};
    for (const Row& r : script) {
        w.setPose(walker, r.x, 0, 0, 0);
        w.step(kDt);
        std::vector<Seen> expected;
        for (Phase p : r.expected) expected.push_back({p, zone, walkerShape});
        EXPECT_EQ(seen(w), expected) << "at x = " << r.x;
    }
}

TEST_F(ZoneFixture, EventsCarryBodiesAndUserData) {
    w.setVelocity(walker, 25, 0);  // 0.5 m a step from x = -3
    std::vector<std::pair<int, Phase>> timeline;
    for (int i = 1; i <= 12; ++i) {
        w.step(kDt);
        for (const TriggerEvent& e : w.triggerEvents()) {
            timeline.emplace_back(i, e.phase);
            EXPECT_EQ(e.trigger, zone);
            EXPECT_EQ(e.other, walkerShape);
            EXPECT_EQ(e.triggerBody, zoneBody);
            EXPECT_EQ(e.otherBody, walker);
            EXPECT_EQ(e.triggerUser, 11u);
            EXPECT_EQ(e.otherUser, 22u);
        }
    }
    // x after step i is about -3 + 0.5 i: inside for steps 4 to 8.
    std::vector<std::pair<int, Phase>> expected = {
        {4, Phase::Enter}, {5, Phase::Stay}, {6, Phase::Stay}, {7, Phase::Stay}, {8, Phase::Stay}, {9, Phase::Exit}};
    // Steps 3 and 9 put the centre at about -1.5 and 1.5, where the shapes only touch, so Enter
    // waits for step 4 and Exit comes at step 9. The run goes on to x = 3, which would reveal a
    // late or repeated event.
    EXPECT_EQ(timeline, expected);
}

// Two walkers inside the zone; one action cuts some pairs short.
enum class Action { DisableOther, RemoveOther, DestroyOtherBody, DisableTrigger, RemoveTrigger, DestroyTriggerBody };

struct CutCase {
    // Also becomes the end of the test's name, so it must be unique in the table and made of
    // characters GoogleTest accepts there.
    std::string name;
    Action action;
    bool triggerGone;  // every pair of the zone ends
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class TriggerCut : public ::testing::TestWithParam<CutCase> {};

// Checks three moments around one action: the overlap query right after the call, the Exit in the
// next step, and the step after that, where no Exit may be left. The two circles rest 1 m apart
// with radii of 0.3 m, so they do not touch each other and the action is the only cause of change.
TEST_P(TriggerCut, EndsOverlapAtOnceAndExitLeadsTheNextStep) {
    const CutCase& c = GetParam();
    World w;
    ColliderId zone, first, second;
    BodyId zoneBody = addBody(w, body(BodyType::Static, 0, 0), withUser(asTrigger(box(2, 2)), 5), &zone);
    BodyId firstBody = addBody(w, body(BodyType::Dynamic, -0.5f, 0), withUser(circle(0.3f), 6), &first);
    addBody(w, body(BodyType::Dynamic, 0.5f, 0), circle(0.3f), &second);
    w.step(kDt);
    ASSERT_EQ(seen(w), (std::vector<Seen>{{Phase::Enter, zone, first}, {Phase::Enter, zone, second}}));

    switch (c.action) {
        case Action::DisableOther: w.setColliderEnabled(first, false); break;
        case Action::RemoveOther: w.removeCollider(first); break;
        case Action::DestroyOtherBody: w.destroyBody(firstBody); break;
        case Action::DisableTrigger: w.setColliderEnabled(zone, false); break;
        case Action::RemoveTrigger: w.removeCollider(zone); break;
        case Action::DestroyTriggerBody: w.destroyBody(zoneBody); break;
    }
    // When the trigger itself is gone, the query is still made with its old id and has to answer
    // with an empty list.
    std::vector<ColliderId> inside = c.triggerGone ? std::vector<ColliderId>{} : std::vector<ColliderId>{second};
    EXPECT_EQ(w.triggerOverlaps(zone), inside) << "no stale inside state after the call";
    // The list already handed out is not touched by the call.
    EXPECT_EQ(w.triggerEvents().size(), 2u);

    w.step(kDt);
    std::vector<Seen> expected;
    if (c.triggerGone) {
        expected = {{Phase::Exit, zone, first}, {Phase::Exit, zone, second}};
    } else {
        expected = {{Phase::Exit, zone, first}, {Phase::Stay, zone, second}};
    }
    EXPECT_EQ(seen(w), expected);
    // Ends the test on an empty list, because the next checks index element 0.
    ASSERT_FALSE(w.triggerEvents().empty());
    // The exit still names the owners even when they are gone.
    EXPECT_EQ(w.triggerEvents()[0].triggerUser, 5u);
    EXPECT_EQ(w.triggerEvents()[0].otherUser, 6u);

    w.step(kDt);
    expected.clear();
    if (!c.triggerGone) expected = {{Phase::Stay, zone, second}};
    EXPECT_EQ(seen(w), expected) << "the exit is delivered once";
}

INSTANTIATE_TEST_SUITE_P(Table, TriggerCut,
                         ::testing::Values(CutCase{"DisableOther", Action::DisableOther, false},
                                           CutCase{"RemoveOther", Action::RemoveOther, false},
                                           CutCase{"DestroyOtherBody", Action::DestroyOtherBody, false},
                                           CutCase{"DisableTrigger", Action::DisableTrigger, true},
                                           CutCase{"RemoveTrigger", Action::RemoveTrigger, true},
                                           CutCase{"DestroyTriggerBody", Action::DestroyTriggerBody, true}),
                         [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });

// Disabling and enabling between two steps does not cancel out, although the shape is inside
// before and after. The disable ends the old overlap and the next step finds the pair anew, so
// Exit and Enter stay balanced where a plain Stay would hide the break.
TEST_F(ZoneFixture, ReenablingInsideGivesExitThenEnter) {
    w.setPose(walker, 0, 0, 0, 0);
    w.step(kDt);
    w.setColliderEnabled(walkerShape, false);
    w.setColliderEnabled(walkerShape, true);
    w.step(kDt);
    EXPECT_EQ(seen(w), (std::vector<Seen>{{Phase::Exit, zone, walkerShape}, {Phase::Enter, zone, walkerShape}}));
}

// The walker's collider was created before late but is cut after it, so the expected list can only
// come from the order of the calls.
TEST_F(ZoneFixture, ExitsQueuedOverSeveralCallsKeepCallOrder) {
    ColliderId late;
    addBody(w, body(BodyType::Dynamic, 0.2f, 0), circle(0.2f), &late);
    w.setPose(walker, 0, 0, 0, 0);
    w.step(kDt);
    w.removeCollider(late);
    w.setColliderEnabled(walkerShape, false);
    w.step(kDt);
    EXPECT_EQ(seen(w), (std::vector<Seen>{{Phase::Exit, zone, late}, {Phase::Exit, zone, walkerShape}}));
}

struct PairKindCase {
    std::string name;
    ShapeDesc zone;
    BodyType zoneType;
    ShapeDesc other;
    BodyType otherType;
    bool sameBody;
    bool otherDisabled;
    bool reported;
};

void PrintTo(const PairKindCase& c, std::ostream* os) { *os << c.name; }

class TriggerPairKinds : public ::testing::TestWithParam<PairKindCase> {};

// Looks at the second step only: a reported pair must have reached Stay by then, and any other
// must leave the list empty. The colliders overlap in outline in each row, so a missing event is
// due to the kind of pair, its state or its heights.
TEST_P(TriggerPairKinds, WhoATriggerReports) {
    const PairKindCase& c = GetParam();
    World w;
    BodyId zoneBody = w.createBody(body(c.zoneType, 0, 0));
    ColliderId zone = w.addCollider(zoneBody, c.zone);
    BodyId otherBody = c.sameBody ? zoneBody : w.createBody(body(c.otherType, 0.5f, 0.5f));
    ColliderId other = w.addCollider(otherBody, c.other);
    if (c.otherDisabled) w.setColliderEnabled(other, false);
    w.step(kDt);
    w.step(kDt);
    std::vector<Seen> expected;
    if (c.reported) expected = {{Phase::Stay, zone, other}};
    EXPECT_EQ(seen(w), expected);
}

const ShapeDesc kZone = asTrigger(box(2, 2));

// Two rows test limits. In AboveTheZone the heights 0 to 2 and 2 to 3 share only the plane at 2,
// which is no overlap. CityWideZone is 800 m a side and must still find one small circle near its
// centre.
INSTANTIATE_TEST_SUITE_P(
    Table, TriggerPairKinds,
    ::testing::Values(
        PairKindCase{"SolidDynamic", kZone, BodyType::Static, circle(0.5f), BodyType::Dynamic, false, false, true},
        PairKindCase{"StaticAgainstStatic", kZone, BodyType::Static, box(1, 1), BodyType::Static, false, false, true},
        PairKindCase{"KinematicAgainstKinematic", kZone, BodyType::Kinematic, capsule(0.3f, 0.5f),
                     BodyType::Kinematic, false, false, true},
        PairKindCase{"TriggerAgainstTrigger", kZone, BodyType::Static, asTrigger(circle(0.5f)), BodyType::Dynamic,
                     false, false, false},
        PairKindCase{"OwnBodysSolid", kZone, BodyType::Dynamic, box(1, 1), BodyType::Dynamic, true, false, false},
        PairKindCase{"DisabledSolid", kZone, BodyType::Static, circle(0.5f), BodyType::Dynamic, false, true, false},
        PairKindCase{"AboveTheZone", heights(kZone, 0, 2), BodyType::Static, heights(circle(0.5f), 2, 3),
                     BodyType::Dynamic, false, false, false},
        PairKindCase{"CityWideZone", asTrigger(box(400, 400)), BodyType::Static, circle(0.5f), BodyType::Dynamic,
                     false, false, true}),
    [](const ::testing::TestParamInfo<PairKindCase>& info) { return info.param.name; });

// Both cars lie inside both zones, so only the order of the four events is in question. Positions
// run against creation: zoneHigh at 10 is left of zoneLow at 11, and carHigh at 9 is left of
// carLow at 10.5. The trigger's id decides first, then the other's.
TEST(TriggerOrder, EventsSortedByIdsNotByStorageOrPosition) {
    World w;
    ColliderId zoneLow, zoneHigh, carLow, carHigh;
    BodyId dummy = addBody(w, body(BodyType::Dynamic, 50, 50), circle(0.5f));
    addBody(w, body(BodyType::Static, 11, 0), asTrigger(box(3, 3)), &zoneLow);
    addBody(w, body(BodyType::Dynamic, 10.5f, 0), circle(0.5f), &carLow);
    addBody(w, body(BodyType::Static, 10, 0), asTrigger(box(3, 3)), &zoneHigh);
    addBody(w, body(BodyType::Dynamic, 9, 0), circle(0.5f), &carHigh);
    // Removing the first body reshuffles the storage: the newest body and collider take its place.
    w.destroyBody(dummy);
    w.step(kDt);
    EXPECT_EQ(seen(w), (std::vector<Seen>{{Phase::Enter, zoneLow, carLow},
                                          {Phase::Enter, zoneLow, carHigh},
                                          {Phase::Enter, zoneHigh, carLow},
                                          {Phase::Enter, zoneHigh, carHigh}}));
}

// Many colliders at one spot and many on one body: the broadphase takes a crowded cell by the
// kinds and bodies of its colliders, and must still find every pair once, and only those.
TEST(CrowdedSpot, EveryTriggerAndContactPairFoundOnce) {
    World w;
    struct Entry {
        ColliderId id;
        BodyId body;
        bool trigger;
        bool dynamic;
        bool high;  // from 2 m to 3 m, above the others
    };
    std::vector<Entry> all;
    auto add = [&](BodyId b, bool dynamic, bool trigger, bool high = false) {
        const ShapeDesc shape = heights(box(1, 1), high ? 2.0f : 0.0f, high ? 3.0f : 1.0f);
        all.push_back({w.addCollider(b, trigger ? asTrigger(shape) : shape), b, trigger, dynamic, high});
    };
    for (int k = 0; k < 80; ++k) add(w.createBody(body(BodyType::Static, 0, 0)), false, k % 4 == 0);
    const BodyId kinematic = w.createBody(body(BodyType::Kinematic, 0, 0.1f));
    for (int k = 0; k < 60; ++k) add(kinematic, false, k < 5);
    const BodyId lift = w.createBody(body(BodyType::Kinematic, 0.1f, 0));
    for (int k = 0; k < 40; ++k) add(lift, false, false, true);
    // Its contacts push it away during the step, so it stays above the triggers.
    const BodyId dynamic = w.createBody(body(BodyType::Dynamic, 0.1f, 0.1f));
    for (int k = 0; k < 60; ++k) add(dynamic, true, false, true);
    w.step(kDt);

    std::vector<Seen> triggers;
    std::vector<std::pair<ColliderId, ColliderId>> contacts;
    // The reference answer tries all ordered pairs of the 240 colliders. A trigger pair counts
    // once because the trigger must be a. A solid pair would pass both ways round, so the id test
    // keeps one, and it needs a dynamic side.
    for (const Entry& a : all)
        for (const Entry& b : all) {
            if (a.body == b.body || a.high != b.high) continue;
            if (a.trigger && !b.trigger) triggers.push_back({Phase::Enter, a.id, b.id});
            if (!a.trigger && !b.trigger && a.id < b.id && (a.dynamic || b.dynamic))
                contacts.push_back({a.id, b.id});
        }
    std::sort(triggers.begin(), triggers.end(), [](const Seen& x, const Seen& y) {
        return std::make_pair(x.trigger, x.other) < std::make_pair(y.trigger, y.other);
    });
    std::sort(contacts.begin(), contacts.end());
    EXPECT_EQ(seen(w), triggers);
    std::vector<std::pair<ColliderId, ColliderId>> hit;
    // Sorting leaves the order of contact events free, but each event must carry its lower id in
    // a. A pair reported twice would stay in the list and fail the comparison.
    for (const CollisionEvent& e : w.collisionEvents()) hit.push_back({e.a, e.b});
    std::sort(hit.begin(), hit.end());
    EXPECT_EQ(hit, contacts);
    // Fixed totals guard the reference loop itself. The 20 static triggers meet 60 static and 55
    // kinematic solids, 2300 pairs; the 5 kinematic triggers meet only the 60 static solids, 300
    // more, since the 55 share their body.
    EXPECT_EQ(triggers.size(), 20u * (60 + 55) + 5u * 60);
    EXPECT_EQ(contacts.size(), 60u * 40);
}

}  // namespace
}  // namespace physics_test
