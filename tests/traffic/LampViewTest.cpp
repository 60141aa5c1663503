// Lamp views: lighting by the second material's glow, events after every call.
#include <gtest/gtest.h>

#include "TrafficFixture.h"
#include "host/render/Texture.h"

namespace traffictest {
namespace {

using LampViewTest = TrafficFixture;

// Drives lamp views directly and reads the result from the drawn materials and the raised events.
// Heads are built under a hidden root, and attachAll() shows it so that the creation step runs.
// The lamps start from one shared lens material, so the tests also check that lighting one leaves
// the shared material and the other heads dark.
TEST_F(LampViewTest, RedLitBeforeTheViewIsMadeStaysLit) {
    auto* v = carHead(nullptr, "Car");
    v->ChangeRed(true);  // the creation step has not run: the root is still hidden
    EXPECT_TRUE(lit(v->mshR));
    attachAll();
    EXPECT_TRUE(lit(v->mshR));
    EXPECT_EQ(v->redMat, v->mshR->materialInstances()[1]);
    EXPECT_FALSE(lens->isKeywordEnabled("_EMISSION"));
}

TEST_F(LampViewTest, BlinkingTheGreenGlowKeepsItsTextureAndRaisesNoEvent) {
    auto* v = carHead(nullptr, "Car");
    host::Texture glowTexture("glow-green", 4, 4);
    v->greenG = &glowTexture;
    attachAll();
    int events = 0;
    v->OnCarGreenChanged.add([&](bool on) {
        ++events;
        EXPECT_TRUE(on);
        EXPECT_TRUE(lit(v->mshG));  // raised after the lamp changed
    });
    v->ChangeGreen(true);
    // The emission call switches the glow alone: the listener, which expects true, would fail here
    // if it were called.
    v->ChangeGreenEmission(false);
    EXPECT_FALSE(lit(v->mshG));
    v->ChangeGreenEmission(true);
    EXPECT_TRUE(lit(v->mshG));
    EXPECT_EQ(v->greenMat->getTexture("_EmissionMap"), &glowTexture);
    EXPECT_EQ(events, 1);
}

TEST_F(LampViewTest, EventsAreRaisedOnEveryCallEvenWithoutChange) {
    auto* car = carHead(nullptr, "Car");
    auto* ped = peopleHead(nullptr, "People");
    attachAll();
    std::vector<bool> arrow, people;
    car->OnArrowChanged.add([&](bool on) { arrow.push_back(on); });
    ped->OnPeopleGreenChanged.add([&](bool on) { people.push_back(on); });
    // Listeners get a call for a repeated value too, so they cannot take an event as proof of a
    // change.
    car->ChangeArrow(false);  // already dark
    car->ChangeArrowEmission(true);
    ped->ChangeGreen(false);
    ped->ChangeGreen(false);
    EXPECT_EQ(arrow, std::vector<bool>{false});
    EXPECT_EQ(people, (std::vector<bool>{false, false}));
    // The arrow was lit by the emission call, yet the list above holds just the one false from
    // ChangeArrow.
    EXPECT_TRUE(lit(car->mshA));
}

TEST_F(LampViewTest, HeadsSharingALampMaterialLightIndependently) {
    auto* a = carHead(nullptr, "A");
    auto* b = carHead(nullptr, "B");
    attachAll();
    a->ChangeYellow(true);
    a->ChangeGreen(true);
    // Both heads' lamps were given the same lens, so b would light up too if a changed it in
    // place.
    EXPECT_EQ(show(a), ".YG.");
    EXPECT_EQ(show(b), "....");
    EXPECT_FALSE(lens->isKeywordEnabled("_EMISSION"));
    a->ChangeYellow(false);
    EXPECT_EQ(show(a), "..G.");
}

}  // namespace
}  // namespace traffictest
