/*
 * Exercises the rear arm, with its legs, sliding parts, four joints and cylinder pairs, by panel
 * operations and by key combinations. The fixture fills in the component and runs a frame of zero
 * length, so the joint angles have been read from the models before a test acts; from then on the
 * component's own numbers lead and the models follow. A button operation sets a motion that lasts
 * until its release operation, while keys need a hold key and a direction key together. Key motion
 * also drives the sound's pitch; button motion does not.
 */
#include "EquipmentFixture.h"
#include "equipment/RearArron.h"
#include "host/Object.h"

namespace equipmenttest {
namespace {

using host::KeyCode;
using host::Vec3;

class RearArronTest : public EquipmentFixture {
protected:
    // The legs start at y = 1, midway between their ends at 0 and 2, so they can move either way.
    // The first two joints start at 10 and 20 degrees, so a start that ignored the models would
    // show. Only the first joint is given an axis here; the tests read the others about x.
    RearArronTest() {
        legL = part("LegL", {0, 1, 0});
        legR = part("LegR", {0, 1, 0});
        slide = part("Slide");
        j1 = part("J1", {}, {0, 10, 0});
        j2 = part("J2", {}, {20, 0, 0});
        j3 = part("J3");
        j4 = part("J4");
        carriage = part("Carriage");
        arm = vehicle->add<game::RearArron>();
        arm->targetA_L = legL;
        arm->targetB_R = legR;
        arm->speed = 1;
        arm->forwardPos_L = {0, 2, 0};
        arm->rearPos_L = {0, 0, 0};
        arm->forwardPos_R = {0, 2, 0};
        arm->rearPos_R = {0, 0, 0};
        // U and J give the direction for both legs and the second joint. The hold keys L, R and B
        // select the part, so one held direction key can pass from one part to another.
        arm->KeyAB_L = KeyCode::L;
        arm->KeyFOR_L = KeyCode::U;
        arm->KeyBAK_L = KeyCode::J;
        arm->KeyAB_R = KeyCode::R;
        arm->KeyFOR_R = KeyCode::U;
        arm->KeyBAK_R = KeyCode::J;
        arm->arrow0 = slide;
        arm->forwardPos_Arrow = {1, 0, 0};
        arm->rearPos_Arrow = {-1, 0, 0};
        arm->speedRear_Arron = 1;
        arm->Arrow1 = j1;
        arm->myRotAxis_Arrow1 = game::RotAxis_Arrow1::YAxis;
        arm->speedRear_Arrow1 = 10;
        arm->minValue_Arrow1 = -30;
        arm->maxValue_Arrow1 = 60;
        arm->Arrow2 = j2;
        arm->speedRear_Arrow2 = 10;
        arm->minValue_Arrow2 = 0;
        arm->maxValue_Arrow2 = 45;
        arm->KeyAB_Arrow2 = KeyCode::B;
        arm->KeyFOR_Arrow2 = KeyCode::U;
        arm->KeyBAK_Arrow2 = KeyCode::J;
        arm->Arrow3 = j3;
        arm->speedRear_Arrow3 = 10;
        arm->minValue_Arrow3 = -90;
        arm->maxValue_Arrow3 = 90;
        arm->Arrow4 = j4;
        arm->speedRear_Arrow4 = 10;
        arm->minValue_Arrow4 = -90;
        arm->maxValue_Arrow4 = 90;
        arm->arrow5 = carriage;
        arm->forwardPos_Arrow5 = {0, 0, 1};
        arm->rearPos_Arrow5 = {0, 0, -1};
        arm->speedRear_Arron5 = 1;
        frames(1, 0);  // scene start: angles read from the models
    }

    host::Object *legL, *legR, *slide, *j1, *j2, *j3, *j4, *carriage;
    game::RearArron* arm = nullptr;
};

TEST_F(RearArronTest, StartReadsTheJointAnglesFromTheModelsAndTakesItsOwnSound) {
    // The fixture never assigns this field, so the component must have found the source on its own
    // object.
    EXPECT_EQ(arm->audioF, sound);
    EXPECT_TRUE(host::approxEqual(arm->jointAngles(1), {0, 10, 0}));
    EXPECT_TRUE(host::approxEqual(arm->jointAngles(2), {20, 0, 0}));
}

TEST_F(RearArronTest, EachPanelButtonPairMovesItsPartWhileHeldAndStopsOnRelease) {
    // One button pair: the operation that starts it, the one that stops it, a reader for the value
    // it moves, and the signed change for a 0.1 s frame. That is 1 degree at speed 10 and 0.1
    // units at speed 1; the leg readers add both legs, hence 0.2.
    struct Case {
        const char* press;
        const char* release;
        std::function<float()> read;
        float perFrame;
    };
    // Release names do not follow from the press names by one pattern, as bomkokac with bombacdur
    // shows, so each pair is spelled out. Opposite motions of a part follow each other, which
    // brings it back to its start. The second joint has two separate sets of buttons.
    const Case cases[] = {
        {"kepcebirac", "kepcebiracdur", [&] { return arm->jointAngles(1).y; }, 1},
        {"kepcekapats", "kepcekapatdur", [&] { return arm->jointAngles(1).y; }, -1},
        {"arkakepcesabirsol", "arkakepcesabirsoldur", [&] { return slide->localPosition().x; }, 0.1f},
        {"arkakepcesabitsag", "arkakepcesabitsagdur", [&] { return slide->localPosition().x; }, -0.1f},
        {"bombirileriac", "bombirileriacdur", [&] { return arm->jointAngles(2).x; }, 1},
        {"bombirgeriac", "bombirgeriacdur", [&] { return arm->jointAngles(2).x; }, -1},
        {"bomikiileriac", "bomikiileriacdur", [&] { return arm->jointAngles(3).x; }, 1},
        {"bomikigeriac", "bomikigeriacdur", [&] { return arm->jointAngles(3).x; }, -1},
        {"bomkokac", "bombacdur", [&] { return arm->jointAngles(2).x; }, 1},
        {"bomkokkapat", "bombkokkapatdur", [&] { return arm->jointAngles(2).x; }, -1},
        {"arkabomacs", "arkabomacdur", [&] { return arm->jointAngles(4).x; }, 1},
        {"arkabomkapat", "arkabomkapatdur", [&] { return arm->jointAngles(4).x; }, -1},
        {"arkakaldirbuton", "arkakaldirbutondur",
         [&] { return legL->localPosition().y + legR->localPosition().y; }, 0.2f},
        {"arkaindirbuton", "arkaindirdurbuton",
         [&] { return legL->localPosition().y + legR->localPosition().y; }, -0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        const float before = c.read();
        call(*arm, c.press);
        frames(2);
        EXPECT_NEAR(c.read() - before, 2 * c.perFrame, 1e-4f);
        call(*arm, c.release);
        // Sampled after the release but before the next frame, so a single leftover step would
        // show.
        const float held = c.read();
        frames(2);
        EXPECT_FLOAT_EQ(c.read(), held);
    }
    // Button motions leave the sound alone.
    EXPECT_FLOAT_EQ(sound->pitch, 1);
}

TEST_F(RearArronTest, TwoButtonsOnTheSecondJointGiveTwoClampedStepsAFrame) {
    // Each button adds its own step: 20 + 1 + 1 = 22 after one frame. Twelve more frames would
    // lead to 46, which is cut to 45.
    call(*arm, "bombirileriac");
    call(*arm, "bomkokac");
    frames(1);
    EXPECT_NEAR(arm->jointAngles(2).x, 22, 1e-4f);
    frames(12);
    EXPECT_FLOAT_EQ(arm->jointAngles(2).x, 45);
    // A key combination on top of a button is a further step.
    call(*arm, "bomkokkapat");
    // Both raising buttons must be released first, or their steps would work against the lowering
    // ones. What remains is one step from bomkokkapat and one from B with J: 45 to 43.
    call(*arm, "bombacdur");
    call(*arm, "bombirileriacdur");
    input.pressKey(KeyCode::B);
    input.pressKey(KeyCode::J);
    frames(1);
    EXPECT_NEAR(arm->jointAngles(2).x, 43, 1e-4f);
}

TEST_F(RearArronTest, RaiseAndLowerOfOneLegHeldTogetherRunLowerThenRaise) {
    // Less than one step from the bottom, which makes the order visible: lowering first gives 0
    // and then 0.1, while raising first would give 0.15 and then 0.05.
    legL->setLocalPosition({0, 0.05f, 0});
    call(*arm, "arkakaldirbuton");
    call(*arm, "arkaindirbuton");
    frames(1);
    // Lower stops on 0, then raise takes one 0.1 step from there.
    EXPECT_NEAR(legL->localPosition().y, 0.1f, 1e-5f);
}

TEST_F(RearArronTest, SlidingPartsStopExactlyOnTheirEnds) {
    call(*arm, "arkakepcesabirsol");
    // Ten steps of 0.1 cover the way and the other five must change nothing. The comparison is
    // exact, so a sum of rounded steps is not good enough; the end value itself has to be stored.
    frames(15);
    EXPECT_EQ(slide->localPosition(), Vec3(1, 0, 0));
}

TEST_F(RearArronTest, RotationLimitsArePlainNumbersAndEqualLimitsJumpToTheLimit) {
    // -30..60 about y, starting at 10: no wrap at 360.
    call(*arm, "kepcekapats");
    // Forty steps lead from 10 to -30, and the last ten hold it there. The angle must read -30 and
    // not 330.
    frames(50);
    EXPECT_FLOAT_EQ(arm->jointAngles(1).y, -30);
    EXPECT_TRUE(host::sameRotation(j1->localRotation(), host::fromEuler(0, -30, 0)));
    call(*arm, "kepcekapatdur");

    // The joint stands at 0 and is told to decrease, yet it goes up: -1 is below the minimum, so
    // it becomes 25 in a single frame.
    arm->minValue_Arrow3 = 25;
    arm->maxValue_Arrow3 = 25;
    call(*arm, "bomikigeriac");
    frames(1);
    EXPECT_FLOAT_EQ(arm->jointAngles(3).x, 25);
    frames(3);
    EXPECT_FLOAT_EQ(arm->jointAngles(3).x, 25);
}

TEST_F(RearArronTest, MinimumAboveMaximumGivesTheMinimumBelowItAndTheMaximumOtherwise) {
    // Unlike the loader arm's limits, these are not swapped, and the order of the two checks
    // decides the outcome. With the maximum checked first, -1 would already be above -10 and give
    // -10 instead of 10.
    arm->minValue_Arrow4 = 10;
    arm->maxValue_Arrow4 = -10;
    call(*arm, "arkabomkapat");
    frames(1);  // 0 - 1 is below 10
    EXPECT_FLOAT_EQ(arm->jointAngles(4).x, 10);
    call(*arm, "arkabomkapatdur");
    call(*arm, "arkabomacs");
    frames(1);  // 11 is not below 10: the maximum
    EXPECT_FLOAT_EQ(arm->jointAngles(4).x, -10);
}

TEST_F(RearArronTest, AnAxisOutsideZeroToTwoKeepsTheAngleButReposesTheModel) {
    // The value 5 names no axis, so no step is added, but the stored 20 degrees are still written
    // to the model and replace the 70 set below.
    arm->myRotAxis_Arrow2 = static_cast<game::RotAxis_Arrow2>(5);
    j2->setLocalEulerAngles({70, 0, 0});  // moved by something else
    call(*arm, "bombirileriac");
    frames(3);
    EXPECT_TRUE(host::approxEqual(arm->jointAngles(2), {20, 0, 0}));
    EXPECT_TRUE(host::sameRotation(j2->localRotation(), host::fromEuler(20, 0, 0)));
}

TEST_F(RearArronTest, KeyPitchRisesWhileMovingAndFallsOnlyWhenTheDirectionKeyIsReleased) {
    input.pressKey(KeyCode::B);
    input.pressKey(KeyCode::U);
    frames(1);
    EXPECT_FLOAT_EQ(sound->pitch, 1.14f);
    // The hold key let go first: nothing moves, the pitch stays up.
    input.releaseKey(KeyCode::B);
    frames(2);
    EXPECT_FLOAT_EQ(sound->pitch, 1.14f);
    // The hold key is already up, so the fall in pitch depends on the direction key alone.
    input.releaseKey(KeyCode::U);
    frames(1);
    EXPECT_FLOAT_EQ(sound->pitch, 1);

    // At the limit the held pair keeps the pitch up although nothing moves.
    input.pressKey(KeyCode::B);
    input.pressKey(KeyCode::U);
    // The joint is at 21 after its one earlier step and needs 24 of these frames to reach 45. In
    // the rest the keys are held without any movement.
    frames(30);
    EXPECT_FLOAT_EQ(arm->jointAngles(2).x, 45);
    EXPECT_FLOAT_EQ(sound->pitch, 1.14f);
    // The direction key released with the hold key still down.
    input.releaseKey(KeyCode::U);
    frames(1);
    EXPECT_FLOAT_EQ(sound->pitch, 1);
}

TEST_F(RearArronTest, OnlyTheLeftLegRaiseKeysStartTheSound) {
    input.pressKey(KeyCode::B);
    input.pressKey(KeyCode::U);
    frames(2);
    EXPECT_EQ(starts("hiss"), 0);
    // U stays down throughout; exchanging B for L turns the same direction key from the second
    // joint to the left leg.
    input.releaseKey(KeyCode::B);
    input.pressKey(KeyCode::L);
    // Two frames of raising but one start: a sound that is already playing is not started again.
    frames(2);
    EXPECT_EQ(starts("hiss"), 1);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_NEAR(legL->localPosition().y, 1.2f, 1e-5f);
}

TEST_F(RearArronTest, KeyPairsMoveTheSecondCarriage) {
    // Assigned after the component has started, so the keys must be looked up as frames run and
    // not copied at the start.
    arm->KeyAB_Arrow5 = KeyCode::K;
    arm->KeyFOR_Arrow5 = KeyCode::U;
    input.pressKey(KeyCode::K);
    input.pressKey(KeyCode::U);
    frames(3);
    EXPECT_TRUE(host::approxEqual(carriage->localPosition(), {0, 0, 0.3f}));
}

TEST_F(RearArronTest, CylinderPairsPointAtEachOtherAndAPairWithAMissingEndIsSkipped) {
    host::Object* c1 = part("C1", {0, 0, 0});
    // The rod end lies 5 units away, so the unit direction to it is (0, 3/5, 4/5), and the rod
    // looks back along the opposite one.
    host::Object* r1 = part("R1", {0, 3, 4});
    host::Object* c2 = part("C2", {1, 0, 0});
    arm->Piston1F = c1;
    arm->Piston2F = r1;
    arm->Piston1G = c2;  // its rod end is missing
    frames(1);
    EXPECT_TRUE(host::approxEqual(c1->forward(), {0, 0.6f, 0.8f}));
    EXPECT_TRUE(host::approxEqual(r1->forward(), {0, -0.6f, -0.8f}));
    EXPECT_TRUE(host::sameRotation(c2->localRotation(), host::Quat::identity()));
}

TEST_F(RearArronTest, CylindersFollowTheJointsInTheSameFrame) {
    // The rod end rides on the joint; the cylinder sits on the vehicle.
    host::Object* c1 = part("C1", {0, 0, -1});
    // A child of the joint, so turning the joint by one degree moves the rod end within the frame.
    host::Object* r1 = world.createObject("R1", j2);
    r1->setLocalPosition({0, 0, 2});
    arm->Piston1B = c1;
    arm->Piston2B = r1;
    call(*arm, "bombirileriac");
    frames(1);
    // Computed from the positions after the frame. A cylinder aligned before the joints had moved
    // would still point at the rod end's old place.
    const Vec3 toRod = host::normalized(r1->position() - c1->position());
    EXPECT_TRUE(host::approxEqual(c1->forward(), toRod));
}

}  // namespace
}  // namespace equipmenttest
