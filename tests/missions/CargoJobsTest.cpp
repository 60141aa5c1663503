/*
 * Plays the cargo and trailer jobs in a small world and checks the outcome through the preference
 * store, the log and the active state of panels. The cargo tests move tagged bodies into a trigger
 * zone and advance frames so that physics reports them; the trailer tests do the same at a hitch
 * or call an operation by its registered name. Both fixtures wire the components first and then
 * run a frame, so that these have started before a test acts. The number of delivered pieces lives
 * in the store under a single key, which the tests write as well as read.
 */
#include <limits>

#include "LevelFixture.h"
#include "host/Log.h"
#include "host/PrefKeys.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "missions/CargoJobs.h"
#include "support/CallByName.h"

namespace missionstest {
namespace {

using host::Object;
using host::Vec3;
namespace keys = host::keys;

// Well outside the trigger boxes around the origin, so a new body touches nothing until a test
// moves it.
const Vec3 kFarAway{500, 0, 500};

class CargoTest : public LevelFixture {
protected:
    CargoTest() {
        host::Log::instance().clear();
        prefs.setInt(keys::kSayi, 7);  // left over from an earlier job
        finish = panel("Finish", false);
        Object* zone = world.createObject("Zone");
        auto* c = zone->add<host::Collider>();
        c->size = {6, 3, 6};
        c->trigger = true;
        job = zone->add<game::kargosistem>();
        job->kargosayisi = 3;
        job->finish = finish;
        // The job starts in this frame, so its target and finish panel have to be set before it.
        frames(1);
    }
    // Makes a box one unit wide. The tag alone tells cargo from other bodies, so the same helper
    // also builds the body that must not count.
    Object* piece(const std::string& tag, Vec3 at = kFarAway) {
        Object* p = world.createObject("Crate");
        p->setTag(tag);
        p->setPosition(at);
        p->add<host::Rigidbody>()->mass = 40;
        p->add<host::Collider>()->size = {1, 1, 1};
        return p;
    }
    // Moving the body reports nothing by itself. The frames afterwards let physics notice the
    // overlap and the job react before the test looks.
    void drop(Object* p) {
        p->setPosition({0, 0.5f, 0});
        frames(2);
    }
    void call(host::Component& c, const std::string& op) { callByName(engine->registry, c, op); }

    Object* finish = nullptr;
    game::kargosistem* job = nullptr;
};

// The fixture stored a 7 before the job started, so zero here shows that the start dropped the old
// count. The key is removed, not set to zero.
TEST_F(CargoTest, TheJobStartsFromZeroWhateverTheStoreHeld) {
    EXPECT_EQ(job->delivered(), 0);
    EXPECT_FALSE(prefs.hasKey(keys::kSayi));
}

TEST_F(CargoTest, EachPieceCountsIsFlushedAndGoneAndTheThirdShowsTheFinish) {
    Object* a = piece("kargo");
    Object* b = piece("kargo2");
    Object* c = piece("kargo");
    Object* d = piece("kargo2");
    drop(a);
    EXPECT_EQ(prefs.getInt(keys::kSayi), 1);
    EXPECT_TRUE(host::Log::instance().contains("Kargo Bırakıldı1"));
    // Four pieces were made, so three left under the two tags means the delivered one has gone
    // from the world.
    EXPECT_EQ(world.findAllWithTag("kargo").size() + world.findAllWithTag("kargo2").size(), 3u);
    drop(b);  // "kargo2" counts the same
    EXPECT_EQ(job->delivered(), 2);
    EXPECT_FALSE(finish->activeSelf());
    EXPECT_FALSE(host::Log::instance().contains("Level Tamamlandı"));
    // The target is 3, so this delivery is the first to show the panel and log the completed
    // level.
    drop(c);
    EXPECT_TRUE(finish->activeSelf());
    EXPECT_TRUE(host::Log::instance().contains("Level Tamamlandı"));
    // A fourth still counts, and shows the finish again after it was put away.
    finish->setActive(false);
    // The finish shows at or past the target, not just on reaching it: 4 against a target of 3
    // shows it once more.
    drop(d);
    EXPECT_EQ(prefs.getInt(keys::kSayi), 4);
    EXPECT_TRUE(finish->activeSelf());
    EXPECT_TRUE(host::Log::instance().contains("Kargo Bırakıldı4"));
    // Flushed on every delivery: the backend holds it without waiting for write-behind.
    EXPECT_FALSE(prefs.dirty());
}

TEST_F(CargoTest, OtherBodiesAreNotCargo) {
    Object* car = piece("Player");
    drop(car);
    EXPECT_EQ(job->delivered(), 0);
    EXPECT_FALSE(car->destroyed());
}

// The store is the source of the count. With 2 written from outside, the next delivery is the
// third and shows the finish. After "sil" a frame has to pass, because the job's own number
// follows the store frame by frame.
TEST_F(CargoTest, TheCountIsReadBackFromTheStoreEveryFrameAndSilForgetsIt) {
    prefs.setInt(keys::kSayi, 2);
    frames(1);
    EXPECT_EQ(job->delivered(), 2);
    drop(piece("kargo"));
    EXPECT_TRUE(finish->activeSelf());
    call(*job, "sil");
    frames(1);
    EXPECT_EQ(job->delivered(), 0);
    EXPECT_FALSE(prefs.hasKey(keys::kSayi));
}

// Adding one to the largest int would overflow, which is undefined for signed numbers, so the
// delivery leaves the count as it is. That value is still past the target, so the finish shows.
TEST_F(CargoTest, ACountAtTheTopOfTheRangeHoldsThere) {
    prefs.setInt(keys::kSayi, std::numeric_limits<int>::max());
    frames(1);
    drop(piece("kargo"));
    EXPECT_EQ(prefs.getInt(keys::kSayi), std::numeric_limits<int>::max());
    EXPECT_TRUE(finish->activeSelf());
}

class TrailerJobTest : public LevelFixture {
protected:
    TrailerJobTest() {
        Object* s = world.createObject("Trailers");
        sistem = s->add<game::trailersistem>();
        // The component has nine separate fields, not an array. Taking their addresses in order
        // lets one loop fill them, so index 0 of the fixture's array is trailer1 and index 8 is
        // trailer9.
        Object** slots[] = {&sistem->trailer1, &sistem->trailer2, &sistem->trailer3,
                            &sistem->trailer4, &sistem->trailer5, &sistem->trailer6,
                            &sistem->trailer7, &sistem->trailer8, &sistem->trailer9};
        for (int i = 0; i < 9; ++i) {
            trailers[i] = panel("Trailer" + std::to_string(i + 1), false);
            *slots[i] = trailers[i];
        }
        panelObj = panel("TrailerPanel", false);
        Object* hitch = world.createObject("Hitch");
        auto* c = hitch->add<host::Collider>();
        c->size = {4, 3, 4};
        c->trigger = true;
        open = hitch->add<game::traileropen>();
        open->tcanvas = panelObj;
        frames(1);
    }
    // Kinematic, so that gravity and contacts do not shift the body: it enters or leaves the
    // hitch's trigger when a test sets its position.
    Object* mover(const std::string& tag) {
        Object* b = world.createObject(tag);
        b->setTag(tag);
        b->setPosition(kFarAway);
        b->add<host::Rigidbody>()->setKinematic(true);
        b->add<host::Collider>()->size = {2, 2, 2};
        return b;
    }
    std::vector<bool> shown() const {
        std::vector<bool> out;
        for (Object* t : trailers) out.push_back(t->activeSelf());
        return out;
    }
    void call(host::Component& c, const std::string& op) { callByName(engine->registry, c, op); }

    game::trailersistem* sistem = nullptr;
    game::traileropen* open = nullptr;
    Object* trailers[9] = {};
    Object* panelObj = nullptr;
};

TEST_F(TrailerJobTest, ThePlayerAtTheHitchOpensThePanelAndAPassingCarClosesIt) {
    EXPECT_EQ(open->sistem, sistem);
    Object* truck = mover("Player");
    truck->setPosition({});
    frames(2);
    EXPECT_TRUE(panelObj->activeSelf());
    Object* car = mover("Car");
    // The hitch box reaches 2 units to each side, so the car at x = 1 is inside it together with
    // the truck. Its arrival leaves the open panel alone.
    car->setPosition({1, 0, 0});
    frames(2);
    EXPECT_TRUE(panelObj->activeSelf());
    car->setPosition(kFarAway);
    frames(2);
    EXPECT_FALSE(panelObj->activeSelf()) << "any body leaving closes the panel";
    // kapat closes it too.
    truck->setPosition(kFarAway);
    frames(2);
    // The truck was still inside when the car's exit closed the panel, and staying there did not
    // reopen it. It has to go out and come in again to open it.
    truck->setPosition({});
    frames(2);
    ASSERT_TRUE(panelObj->activeSelf());
    call(*open, "kapat");
    frames(1);
    EXPECT_FALSE(panelObj->activeSelf());
}

// The choices follow one another without a reset, so from the second on each must also hide the
// trailer shown before it.
TEST_F(TrailerJobTest, ChoosingATrailerShowsOnlyThatOne) {
    const char* choices[] = {"bir", "iki", "uc", "dort", "bes", "alti", "yedi", "sekiz", "dokuz"};
    for (int n = 0; n < 9; ++n) {
        call(*open, choices[n]);
        std::vector<bool> want(9, false);
        want[static_cast<std::size_t>(n)] = true;
        EXPECT_EQ(shown(), want) << choices[n];
    }
    call(*open, "iki");
    call(*open, "dort");
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, true, false, false, false, false, false}));
}

// The third trailer is shown first to give the shortcut something to leave alone. Unlike a choice
// at the hitch, it adds the first trailer to those already shown.
TEST_F(TrailerJobTest, DenemeShowsTheFirstTrailerWithoutHidingOthers) {
    call(*sistem, "trailer3ac");
    auto* shortcut = world.createObject("Shortcut")->add<game::deneme>();
    EXPECT_EQ(shortcut->sistem, sistem);
    call(*shortcut, "ac");
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, true, false, false, false, false, false, false}));
}

// The six values differ from the manager's defaults of 5 down to 0 slot by slot, so a reward that
// was not copied would show up. A finish without accidents then pays the copied 10 instead of the
// default 5.
TEST_F(LevelFixture, JobRewardTableReplacesTheManagersAndPaysACleanDelivery) {
    auto* table = world.createObject("Rewards")->add<game::trailerverileri>();
    EXPECT_EQ(table->sistem, pm);
    table->sifir = 10;
    table->bir = 8;
    table->iki = 6;
    table->uc = 4;
    table->dort = 2;
    table->bes = 1;
    callByName(engine->registry, *table, "skor5");
    EXPECT_EQ(pm->CollisionScore0, 10);
    EXPECT_EQ(pm->CollisionScore1, 8);
    EXPECT_EQ(pm->CollisionScore2, 6);
    EXPECT_EQ(pm->CollisionScore3, 4);
    EXPECT_EQ(pm->CollisionScore4, 2);
    EXPECT_EQ(pm->CollisionScore5, 1);
    frames(1);
    parkAndWait();
    EXPECT_EQ(prefs.getInt(keys::kCoins), 10);
    EXPECT_EQ(prefs.getInt(keys::kLevelXP), 10);
}

}  // namespace
}  // namespace missionstest
