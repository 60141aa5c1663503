// Roadside help points, the SOS fill-up, the SOS helper and the fuel-point reset in a running
// engine.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EconomyFixture.h"
#include "economy/FuelStation.h"
#include "economy/benzinaktif.h"
#include "economy/sos.h"
#include "economy/sosyardim.h"
#include "economy/yardim.h"
#include "missions/ParkingManager.h"

namespace economytest {
namespace {

using game::yardim;

// Tests the ways of getting fuel away from the station's own menu. A help point sells to the
// vehicle it remembers from its zone, so the tests drive trucks in and out and run a frame for
// that to be noticed before they call an operation. sosyardim combines free fuel with a sale by a
// station. sos collects tagged objects at start and works from what it found, and benzinaktif
// switches its points off and on when it starts. The last test checks that fields and operations
// can be found by name in the registry.
class HelpPointTest : public EconomyFixture {
protected:
    HelpPointTest() {
        prefs().setInt(kMoneyKey, 0);
        prefs().setInt(host::keys::kCoins, 777);
        point = zone("Help point")->add<yardim>();
        point->totalMoneyText = text = label("Money");
        point->benzinpanel = fuelPanel = panel("benzinpanel", false);
        point->yetersizbakiye = poor = panel("yetersizbakiye", false);
        point->cash = sound("Cash", "cash");
        vehicle = truck("Truck");
        // The fields are wired above, before the frame that starts the point, so start already has
        // a label to show the balance in.
        frames(1);
    }
    void driveIn(host::VehicleController* v) {
        // The point's zone covers the origin, so this position lies inside it.
        v->object().setPosition({});
        frames(1);
    }
    void driveOut(host::VehicleController* v) {
        v->object().setPosition(kFarAway);
        frames(1);
    }
    void setBalance(int money) {
        prefs().setInt(kMoneyKey, money);
        // Takes the stored amount into totalMoney too, so that the sale called next is judged by
        // the new balance.
        point->UpdateDisplay();
    }
    void expectBalance(int money) {
        EXPECT_EQ(point->totalMoney, money);
        EXPECT_EQ(storedMoney(), money);
        EXPECT_EQ(text->text, game::moneyText(money));
    }

    yardim* point = nullptr;
    host::VehicleController* vehicle = nullptr;
    host::Label* text = nullptr;
    Object* fuelPanel = nullptr;
    Object* poor = nullptr;
};

struct Sale {
    const char* operation;
    int price;
    float fuel;
};
// The first five have the station's terms of 5 per unit. fuelyolyardim and reapir cost 10 per
// unit, and reapir is a fuel sale here, not a repair.
const Sale kSales[] = {{"fuelbir", 50, 10},   {"fueliki", 150, 30},  {"fueluc", 250, 50},
                       {"fueldort", 400, 80}, {"fuelbes", 500, 100}, {"fuelyolyardim", 100, 10},
                       {"reapir", 1000, 100}};

TEST_F(HelpPointTest, EachSaleAtItsExactPriceFillsTheVehicleInsideAndOneBelowIsRefused) {
    driveIn(vehicle);
    ASSERT_EQ(point->targetVehicle(), vehicle);
    int rings = 0;
    for (const Sale& s : kSales) {
        SCOPED_TRACE(s.operation);
        setBalance(s.price);
        vehicle->fuelLevel = 0;  // every amount fits
        call(*point, s.operation);
        expectBalance(0);
        EXPECT_FLOAT_EQ(vehicle->fuelLevel, s.fuel);
        EXPECT_EQ(starts("cash"), ++rings);
        EXPECT_FALSE(poor->activeSelf());

        // The same vehicle and sale with one unit of money less. The tank is emptied again so that
        // the whole price is due, and the till count must stay where the sale above left it.
        setBalance(s.price - 1);
        vehicle->fuelLevel = 0;
        call(*point, s.operation);
        EXPECT_TRUE(poor->activeSelf());
        expectBalance(s.price - 1);
        EXPECT_FLOAT_EQ(vehicle->fuelLevel, 0);
        EXPECT_EQ(starts("cash"), rings);
        // The point leaves the panel open after a refusal; closing it lets the next pass prove
        // that a paid sale does not show it.
        poor->setActive(false);
    }
    EXPECT_EQ(prefs().getInt(host::keys::kCoins), 777);
}

TEST_F(HelpPointTest, RepairHereSellsFuelAndLeavesTheCollisionsAlone) {
    Object* m = world().createObject("Manager");
    m->setTag("Manager");
    auto* manager = m->add<game::ParkingManager>();
    manager->CollisionCount = 3;
    driveIn(vehicle);
    setBalance(1000);
    // Only 5 of the 100 fit, a twentieth, so 50 of the 1000 is charged.
    vehicle->fuelLevel = 95;
    call(*point, "reapir");
    expectBalance(950);
    EXPECT_FLOAT_EQ(vehicle->fuelLevel, 100) << "the 5 that fit, at their share of 1000";
    EXPECT_EQ(manager->CollisionCount, 3);
}

TEST_F(HelpPointTest, TheVehicleIsFoundThroughTheParentsOfTheColliderAndLetGoWhenItLeaves) {
    EXPECT_EQ(point->targetVehicle(), nullptr);
    driveIn(vehicle);
    EXPECT_EQ(point->targetVehicle(), vehicle) << "the collider is on a child of the controller";
    EXPECT_TRUE(fuelPanel->activeSelf());
    driveOut(vehicle);
    EXPECT_EQ(point->targetVehicle(), nullptr);
    EXPECT_FALSE(fuelPanel->activeSelf());

    // There is money enough for the sale, so the missing vehicle is the only reason that nothing
    // happens, and it must not be reported as a lack of money.
    setBalance(500);
    call(*point, "fuelbes");
    expectBalance(500);
    EXPECT_FLOAT_EQ(vehicle->fuelLevel, 20) << "no vehicle inside, nothing sold";
    EXPECT_FALSE(poor->activeSelf());
    EXPECT_EQ(starts("cash"), 0);
}

TEST_F(HelpPointTest, ABodyWithoutAVehicleOpensThePanelButBuysNothing) {
    Object* walker = body("Walker", "People");
    walker->setPosition({});
    frames(1);
    EXPECT_TRUE(fuelPanel->activeSelf());
    // The panel reacts to bodies and the sale to vehicles, so an open panel does not mean that
    // anything can be sold.
    EXPECT_EQ(point->targetVehicle(), nullptr);
    setBalance(100);
    call(*point, "fuelyolyardim");
    expectBalance(100);
    EXPECT_EQ(starts("cash"), 0);
}

TEST_F(HelpPointTest, ASecondVehicleNeitherReplacesNorReleasesTheOneInside) {
    driveIn(vehicle);
    host::VehicleController* second = truck("Second truck");
    driveIn(second);
    EXPECT_EQ(point->targetVehicle(), vehicle);
    // The target may be cleared only when the remembered vehicle itself leaves. Otherwise this
    // exit would empty it, and the sale below would give the first truck nothing.
    driveOut(second);
    EXPECT_EQ(point->targetVehicle(), vehicle) << "the first truck is still inside";
    EXPECT_FALSE(fuelPanel->activeSelf()) << "any body leaving closes the panel";

    setBalance(50);
    call(*point, "fuelbir");
    EXPECT_FLOAT_EQ(vehicle->fuelLevel, 30);
    EXPECT_FLOAT_EQ(second->fuelLevel, 20);
}

TEST_F(HelpPointTest, ThePanelFollowsTheInsideFlagOnTheNextFrame) {
    driveIn(vehicle);
    ASSERT_TRUE(fuelPanel->activeSelf());
    // guncelle clears the inside flag here, and the next frame brings the panel into line with it;
    // the station's guncelle closes its panel at once.
    call(*point, "guncelle");
    EXPECT_TRUE(fuelPanel->activeSelf()) << "closed by the frame, not by the button";
    frames(1);
    EXPECT_FALSE(fuelPanel->activeSelf());
    fuelPanel->setActive(true);
    frames(1);
    EXPECT_FALSE(fuelPanel->activeSelf()) << "the flag wins every frame";
    EXPECT_EQ(point->targetVehicle(), vehicle) << "closing the panel keeps the vehicle";
}

TEST_F(HelpPointTest, AVehicleDestroyedInsideIsLetGo) {
    driveIn(vehicle);
    // The vehicle disappears without driving out. The target must still be empty after the next
    // frame, or a sale would reach a destroyed component.
    world().destroy(&vehicle->object());
    frames(1);
    EXPECT_EQ(point->targetVehicle(), nullptr);
    setBalance(500);
    call(*point, "fuelbes");
    expectBalance(500);
}

TEST_F(HelpPointTest, StartShowsTheBalanceOfItsOwnKey) {
    prefs().setInt("pointMoney", 999999);
    // Placed 30 units from the first point. No vehicle drives into this one, so setTargetVehicle
    // names the buyer directly.
    auto* other = zone("Other point", {0, 0, 30})->add<yardim>();
    other->totalMoneyKey = "pointMoney";
    other->totalMoneyText = label("Other money");
    frames(1);
    EXPECT_EQ(other->totalMoney, 999999);
    EXPECT_EQ(other->totalMoneyText->text, "999,999 $");
    other->setTargetVehicle(vehicle);
    call(*other, "fuelbir");
    EXPECT_EQ(prefs().getInt("pointMoney"), 999949) << "sales go back under the point's own key";
    EXPECT_EQ(storedMoney(), 0);
    EXPECT_EQ(other->totalMoneyText->text, "999,949 $");
}

// ---- SOS fill-up ----

class SosFillTest : public EconomyFixture {
protected:
    // The truck can be left out to test help called for one that appears later. The frames still
    // run past the station's lookup, which then finds nothing.
    void build(int stationMoney, bool vehicleFirst = true) {
        prefs().setInt(kMoneyKey, stationMoney);
        if (vehicleFirst) vehicle = truck("Truck", 0);  // help is called on a dry tank
        station = zone("Station")->add<game::FuelStation>();
        // Only this panel is wired: the station gets no label and no till sound, so its sale must
        // manage without them.
        station->yetersizbakiye = poor = panel("yetersizbakiye", false);
        help = world().createObject("SOS")->add<game::sosyardim>();
        frames(9);  // past the station's 2-second lookup
    }

    host::VehicleController* vehicle = nullptr;
    game::FuelStation* station = nullptr;
    game::sosyardim* help = nullptr;
    Object* poor = nullptr;
};

TEST_F(SosFillTest, EnoughMoneyGivesAHundredFuelForTwoHundredFifty) {
    build(250);
    EXPECT_EQ(help->arac, vehicle);
    EXPECT_EQ(help->yakit, station);
    // The hundred is 50 for free plus the station's 50 for 250, which takes the balance to 0. From
    // an empty tank both parts fit exactly.
    call(*help, "sosfuel");
    EXPECT_FLOAT_EQ(vehicle->fuelLevel, 100);
    EXPECT_EQ(station->totalMoney, 0);
    EXPECT_EQ(storedMoney(), 0);
    EXPECT_FALSE(poor->activeSelf());
}

TEST_F(SosFillTest, TooLittleMoneyStillGivesTheFreeFiftyAndTheStationsPanel) {
    build(100);
    call(*help, "sosfuel");
    // A balance of 100 does not cover the 250, so the paid part is refused, and the refusal does
    // not take back the free part.
    EXPECT_FLOAT_EQ(vehicle->fuelLevel, 50);
    EXPECT_EQ(station->totalMoney, 100);
    EXPECT_TRUE(poor->activeSelf());
}

TEST_F(SosFillTest, AVehiclePlacedAfterStartIsFoundWhenHelpIsCalled) {
    build(250, false);
    EXPECT_EQ(help->arac, nullptr);
    vehicle = truck("Late truck", 0);
    // The lookups at start found nothing, so this call must search again, both for the helper and
    // for the station's part of the sale.
    call(*help, "sosfuel");
    EXPECT_EQ(help->arac, vehicle);
    EXPECT_FLOAT_EQ(vehicle->fuelLevel, 100) << "the free 50 and the station's 50";
    EXPECT_EQ(station->totalMoney, 0);
}

// ---- SOS helper ----

TEST_F(EconomyFixture, SosFillsEachPlayerVehicleOnceAndShowsThePlayerObjectsAgain) {
    host::VehicleController* first = truck("First");
    // Hung under the first truck, so that walking up from it reaches the same controller as the
    // truck's own tagged child does.
    Object* trailer = world().createObject("First trailer", &first->object());
    trailer->setTag("Player");  // a second tagged part of the same vehicle
    host::VehicleController* second = truck("Second");
    second->object().setTag("Player");  // tagged on the controller's own object too
    Object* sign = world().createObject("Tagged sign");
    sign->setTag("Player");  // no vehicle above it
    Object* hidden = world().createObject("Hidden");
    hidden->setTag("Player");
    hidden->setActive(false);
    auto* helper = world().createObject("SOS")->add<game::sos>();
    frames(1);

    // Parents come before their children, and objects created earlier come first. child(0) is the
    // tagged part that truck puts below the controller.
    const std::vector<Object*> expected = {first->object().child(0), trailer, &second->object(),
                                           second->object().child(0), sign};
    EXPECT_EQ(helper->W1P, expected) << "the shown objects tagged Player, in scene order";

    call(*helper, "doldur");
    // 20 plus 100 once, although two tagged parts lead to this vehicle; filling once per part
    // would give 220. The level also passes the 100 at which a sale stops.
    EXPECT_FLOAT_EQ(first->fuelLevel, 120);
    EXPECT_FLOAT_EQ(second->fuelLevel, 120);

    for (Object* o : expected) o->setActive(false);
    call(*helper, "ac");
    for (Object* o : expected) EXPECT_TRUE(o->activeSelf()) << o->name();
    EXPECT_FALSE(hidden->activeSelf()) << "only what was found at start";

    // Two of the objects found at start are now gone, and both operations must cope with that. The
    // first truck still gets another 100, from 120 to 220.
    world().destroy(sign);
    world().destroy(&second->object());
    frames(1);
    call(*helper, "doldur");
    call(*helper, "ac");
    EXPECT_FLOAT_EQ(first->fuelLevel, 220);
}

// ---- fuel-point reset ----

// Writes down each time its object is switched off or on.
class SwitchProbe : public host::Component {
    HOST_COMPONENT(SwitchProbe)
public:
    // Owned by the test that sets it. While it is null nothing is recorded, so switches made
    // before the log is attached leave no entry.
    std::vector<std::pair<std::string, bool>>* log = nullptr;
    void onEnable() override {
        if (log) log->emplace_back(object().name(), true);
    }
    void onDisable() override {
        if (log) log->emplace_back(object().name(), false);
    }
};

TEST_F(EconomyFixture, FuelPointsAreAllSwitchedOffThenAllOnInFieldOrder) {
    auto* reset = world().createObject("Fuel points")->add<game::benzinaktif>();
    // Pointers to members let the loops below reach the 23 separate fields by index, in the order
    // in which they are to be switched.
    Object* game::benzinaktif::*const fields[] = {
        &game::benzinaktif::bir,      &game::benzinaktif::iki,    &game::benzinaktif::uc,
        &game::benzinaktif::dort,     &game::benzinaktif::bes,    &game::benzinaktif::alti,
        &game::benzinaktif::yedi,     &game::benzinaktif::sekiz,  &game::benzinaktif::dokuz,
        &game::benzinaktif::on,       &game::benzinaktif::onbir,  &game::benzinaktif::oniki,
        &game::benzinaktif::onuc,     &game::benzinaktif::ondort, &game::benzinaktif::onbes,
        &game::benzinaktif::onalti,   &game::benzinaktif::onyedi, &game::benzinaktif::onsekiz,
        &game::benzinaktif::ondokuz,  &game::benzinaktif::yirmi,  &game::benzinaktif::yirmibir,
        &game::benzinaktif::yirmiiki, &game::benzinaktif::yirmiuc};
    std::vector<std::pair<std::string, bool>> log;
    std::vector<std::pair<std::string, bool>> expected;
    std::vector<Object*> points;
    std::vector<SwitchProbe*> probes;
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        // Made in reverse so scene order cannot stand in for field order.
        Object* p = world().createObject("point" + std::to_string(std::size(fields) - i));
        // Each new object goes to the front, so point23, which is created first, ends up last and
        // points[0] is point1.
        points.insert(points.begin(), p);
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        reset->*fields[i] = points[i];
        probes.push_back(points[i]->add<SwitchProbe>());
        probes.back()->log = &log;
    }
    points[4]->setActive(false);  // a hidden point is only switched on
    // Hiding points[4] was itself recorded, so the log is emptied to begin with what benzinaktif
    // does.
    log.clear();
    for (Object* p : points)
        if (p != points[4]) expected.emplace_back(p->name(), false);
    // This makes 22 entries for switching off, without the hidden point, and then 23 for switching
    // on. Switching each point off and on before going to the next would give another order and
    // fail.
    for (Object* p : points) expected.emplace_back(p->name(), true);

    frames(1);
    EXPECT_EQ(log, expected);
    for (Object* p : points) EXPECT_TRUE(p->activeSelf()) << p->name();
    for (SwitchProbe* probe : probes) probe->log = nullptr;  // the log goes before the scene
}

TEST_F(EconomyFixture, EveryAuthoredFieldAndButtonIsRegistered) {
    // The names are plain text, so the compiler cannot notice a renamed or unregistered member;
    // the lookups below do. Odd spellings such as reapir are part of the names and must match
    // exactly.
    const struct {
        const char* cls;
        std::vector<const char*> fields, operations;
    } classes[] = {
        {"T_Money",
         {"totalMoney", "totalMoneyKey", "totalMoneyText", "showOfferWindow", "reklamlar", "audioSource",
          "buyClip", "errorClip"},
         {"UpdateDisplay", "ChangeMoney", "SetMoney", "ceza", "videoreklamdoul", "gunlukodul", "paraver",
          "PlayAudio"}},
        {"oyunayar", {"totalMoneyText", "totalMoney", "totalMoneyKey"}, {"UpdateDisplay"}},
        {"parasistemi", {"scoreText", "playerScore", "para"}, {"UpdateScore"}},
        {"FuelStation",
         {"totalMoneyText", "totalMoney", "totalMoneyKey", "benzinpanel", "yetersizbakiye", "cash", "fail",
          "arac", "parklar", "kazaekran"},
         {"fuelbir", "fueliki", "fueluc", "fueldort", "fuelbes", "sosyardimfuel", "UpdateDisplay", "ceza",
          "kazakapat", "reapir", "videoads", "fuelyolyardim", "guncelle"}},
        {"yardim",
         {"targetVehicle", "totalMoneyText", "totalMoney", "totalMoneyKey", "benzinpanel", "yetersizbakiye",
          "cash", "benzin"},
         {"fuelbir", "fueliki", "fueluc", "fueldort", "fuelbes", "fuelyolyardim", "reapir", "UpdateDisplay",
          "guncelle"}},
        {"sosyardim", {"arac", "yakit"}, {"sosfuel"}},
        {"sos", {"arackontrol", "W1P"}, {"ac", "doldur"}},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.cls);
        const host::ClassInfo* info = engine->registry.find(c.cls);
        // Ends the test if the class is missing, since info is dereferenced below.
        ASSERT_NE(info, nullptr);
        for (const char* f : c.fields) EXPECT_NE(info->field(f), nullptr) << f;
        for (const char* o : c.operations) EXPECT_NE(info->operation(o), nullptr) << o;
    }
    const host::ClassInfo* reset = engine->registry.find("benzinaktif");
    ASSERT_NE(reset, nullptr);
    // The exact count catches a point left out of the registry, and it has to be changed whenever
    // a field is added to or removed from the class.
    EXPECT_EQ(reset->fields.size(), 24u) << "23 fuel points and the enabled switch";
}

}  // namespace
}  // namespace economytest
