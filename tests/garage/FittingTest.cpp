// The fitting components: what a vehicle shows when its scene starts, exclusive showing,
// empty item entries, set numbers, and the paint picker.
#include "garage/ColorPicker.h"
#include "garage/GarageFixture.h"
#include "host/render/Material.h"
#include "menus/ColorLoader.h"

namespace garagetest {
namespace {

class FittingTest : public GarageFixture {};

// The shown items are compared as a text of their indexes: "0" is item zero alone, "0 11" is two
// sets at once, and an empty text means nothing is shown.
TEST_F(FittingTest, AVehicleWithNoStoredKeysShowsItemZeroOfEveryKindAndSetZero) {
    Vehicle v = vehicle(4);
    frames();
    EXPECT_EQ(shownOf(v.exhaust->Exhausts), "0");
    EXPECT_EQ(shownOf(v.guard->Guards), "0");
    EXPECT_EQ(shownOf(v.horn->Horns), "0");
    EXPECT_EQ(shownOf(v.roof->Roofs), "0");
    EXPECT_EQ(shownOf(v.sticker->Stickerlar), "0");
    EXPECT_EQ(shownSets(v.teker), "0");
    EXPECT_EQ(shownSets(v.rings), "0");
}

TEST_F(FittingTest, EachKindShowsTheItemStoredUnderItsOwnVehicleAndKey) {
    // Keys of another vehicle and of neighbouring words must not be taken for this one's.
    prefs().setInt("4ExhaustID", 3);
    // Three of the kinds have keys that begin with 4RingID, so they get different numbers, 2, 7
    // and 12, and a mix-up between them would show. The keys are stored before the frames run,
    // because the components read them when they start.
    prefs().setInt("4GuardID", 1);
    prefs().setInt("4HornID", 2);
    prefs().setInt("4RoofID", 4);
    prefs().setInt("4RingIDsticker", 2);
    prefs().setInt("4RingIDteker", 7);
    prefs().setInt("4RingID", 12);
    // Vehicle 5 has just this key, so its rings must fall back to set 0 and not pick up the 12 of
    // vehicle 4.
    prefs().setInt("5ExhaustID", 1);
    Vehicle v = vehicle(4);
    Vehicle other = vehicle(5, "Other");
    frames();
    EXPECT_EQ(shownOf(v.exhaust->Exhausts), "3");
    EXPECT_EQ(shownOf(v.guard->Guards), "1");
    EXPECT_EQ(shownOf(v.horn->Horns), "2");
    EXPECT_EQ(shownOf(v.roof->Roofs), "4");
    EXPECT_EQ(shownOf(v.sticker->Stickerlar), "2");
    EXPECT_EQ(shownSets(v.teker), "7");
    EXPECT_EQ(shownSets(v.rings), "12");
    EXPECT_EQ(shownOf(other.exhaust->Exhausts), "1");
    EXPECT_EQ(shownSets(other.rings), "0");
}

// Showing item 2 hides item 4. An index outside the items, -1 or kItems, still hides what was
// shown: guard and horn started with item 0 and end with none.
TEST_F(FittingTest, ShowingIsExclusiveAndFalseLeavesNoneShown) {
    Vehicle v = vehicle(0);
    frames();
    v.exhaust->SetExhaust(4, true);
    v.exhaust->SetExhaust(2, true);
    EXPECT_EQ(shownOf(v.exhaust->Exhausts), "2");
    v.exhaust->SetExhaust(2, false);
    EXPECT_EQ(shownOf(v.exhaust->Exhausts), "");
    v.guard->SetGuard(-1, true);
    EXPECT_EQ(shownOf(v.guard->Guards), "");
    v.horn->SetHorn(kItems, true);
    EXPECT_EQ(shownOf(v.horn->Horns), "");
}

TEST_F(FittingTest, AnEmptyEntryAtTheFittedIndexShowsNothingAndAnEmptySetIsHarmless) {
    prefs().setInt("0RoofID", 1);
    prefs().setInt("0RingID", 3);
    Vehicle v = vehicle(0);
    // The entry is emptied before the first frame, so the component meets the gap when it starts.
    // The pointer is nulled as well, or the list would keep pointing at a destroyed object.
    world().destroy(v.roof->Roofs[1]);
    v.roof->Roofs[1] = nullptr;
    v.rings->sets[3].clear();
    frames();
    EXPECT_EQ(shownOf(v.roof->Roofs), "");
    EXPECT_EQ(shownSets(v.rings), "");
    // Showing another item has to step over the empty entry on its way through the list.
    v.roof->SetRoof(2, true);
    EXPECT_EQ(shownOf(v.roof->Roofs), "2");
}

// Unlike the single items, SetRing switches one set and leaves the rest alone, so two sets can be
// shown together. A number outside the range changes nothing at all. The range depends on the
// kind: 11 is too high for teker but valid for rings, where 14 is too high.
TEST_F(FittingTest, SetNumbersOutsideTheKindsRangeDoNothing) {
    Vehicle v = vehicle(0);
    frames();
    v.teker->SetRing(11, true);
    EXPECT_EQ(shownSets(v.teker), "0");
    v.rings->SetRing(11, true);
    EXPECT_EQ(shownSets(v.rings), "0 11");  // other sets are untouched
    v.rings->SetRing(14, true);
    v.rings->SetRing(-1, true);
    EXPECT_EQ(shownSets(v.rings), "0 11");
    v.rings->SetRing(0, false);
    EXPECT_EQ(shownSets(v.rings), "11");
}

// A stored number that is too high does not fall back to item or set 0. This differs from a later
// SetRing call with such a number, which leaves the shown set in place.
TEST_F(FittingTest, AFittedKeyBeyondTheItemsLeavesTheKindHidden) {
    prefs().setInt("0ExhaustID", 9);
    prefs().setInt("0RingIDteker", 11);
    Vehicle v = vehicle(0);
    frames();
    EXPECT_EQ(shownOf(v.exhaust->Exhausts), "");
    EXPECT_EQ(shownSets(v.teker), "");
}

class PaintTest : public GarageFixture {
protected:
    // Builds a picker with six separate white materials and eight colours, numbers 0 to 7, that
    // differ in their red part; colour 3 has a red of 0.3. The picker holds plain pointers to the
    // materials.
    game::ColorPicker* picker() {
        auto* p = world().createObject("Palette")->add<game::ColorPicker>();
        for (auto** m : {&p->renk, &p->mini, &p->volvo, &p->bir, &p->iki, &p->tir}) {
            materials.push_back(std::make_unique<host::Material>("paint", host::Color::white()));
            *m = materials.back().get();
        }
        for (int i = 0; i < 8; ++i)
            p->Colors.push_back(host::Color(0.1f * static_cast<float>(i), 0.5f, 0.2f));
        return p;
    }
    // Owns the materials. They sit behind unique_ptr, so their addresses stay the same while the
    // vector grows and the picker's pointers remain valid.
    std::vector<std::unique_ptr<host::Material>> materials;
};

TEST_F(PaintTest, SetColorStoresTheColourForTheSelectedVehicleAndPaintsEveryMaterial) {
    // The selected vehicle's number becomes the end of the colour's key, here TruckColor2.
    prefs().setInt(host::keys::kTruckID, 2);
    game::ColorPicker* p = picker();
    call(*p, "SetColor", num(3));
    EXPECT_EQ(prefs().getInt("TruckColor2"), 3);
    EXPECT_FALSE(prefs().hasKey("TruckColor0"));
    for (auto& m : materials) EXPECT_EQ(m->color, p->Colors[3]);
    EXPECT_EQ(p->bir->getColor("_BaseColor"), p->Colors[3]);
}

// 8 and -1 are the first numbers past either end of the table. Neither may reach the store or the
// materials.
TEST_F(PaintTest, AColourTheTableDoesNotHaveChangesNothing) {
    game::ColorPicker* p = picker();
    call(*p, "SetColor", num(8));
    call(*p, "SetColor", num(-1));
    EXPECT_FALSE(prefs().hasKey("TruckColor0"));
    for (auto& m : materials) EXPECT_EQ(m->color, host::Color::white());
}

// Tries both ends of the table, 0 and 7, and the numbers just outside it. Colour 0 is black here,
// so it can be told from the white of an unpainted material.
TEST_F(PaintTest, TheLoaderPaintsItsMaterialWithTheStoredColourOfItsOwnVehicleOnly) {
    struct Case {
        int stored;
        bool painted;
    };
    for (Case c : {Case{0, true}, Case{7, true}, Case{8, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.stored);
        prefs().setInt("TruckColor1", c.stored);
        // Another vehicle's valid colour is present in every round; a loader that read the wrong
        // key would paint a red of 0.5.
        prefs().setInt("TruckColor0", 5);
        host::Material mat("body", host::Color::white());
        // Built detached, so that CarID, the material and the colours are filled in before
        // attaching starts the loader. The raw pointer owns the object until attach takes it over.
        Object* o = world().createDetached("Loader").release();
        auto* loader = o->add<game::ColorLoader>();
        loader->CarID = "1";
        loader->mat = &mat;
        for (int i = 0; i < 8; ++i) loader->Colors.push_back(host::Color(0.1f * static_cast<float>(i), 0, 0));
        world().attach(std::unique_ptr<Object>(o));
        // Checked with no frame in between, so the painting must happen during attach. The table
        // is indexed only in the painted cases, so -1 is never used as an index.
        EXPECT_EQ(mat.color,
                  c.painted ? loader->Colors[static_cast<std::size_t>(c.stored)] : host::Color::white());
        // The loader points at this round's local material, so it is removed before that material
        // goes out of scope.
        world().destroy(o);
        frames();
    }
}

}  // namespace
}  // namespace garagetest
