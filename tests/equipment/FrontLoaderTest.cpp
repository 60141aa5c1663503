/*
 * Drives the loader arm, the bucket and the lift by keys and named operations, and checks angles,
 * positions and the pitch of the hydraulic sound. Rotation speeds are chosen so that a full frame
 * turns one degree. The arm refuses a step that would pass its limit, while the bucket and the
 * lift stop exactly on theirs, so the expected end values differ in kind. The arm takes the
 * vehicle's own sound source; bucket and lift reach it through the RearArron they are given.
 */
#include "EquipmentFixture.h"
#include "equipment/FrontArrow.h"
#include "equipment/FrontBucket.h"
#include "equipment/FrontLift.h"
#include "equipment/RearArron.h"
#include "host/Object.h"

namespace equipmenttest {
namespace {

using host::KeyCode;
using host::Vec3;

class FrontArrowTest : public EquipmentFixture {
protected:
    // The parts start at 15, 5 and 30 degrees, so a test can tell which are reset to zero and
    // which keep their pose. No frame is run here, because some tests still change limits or add
    // cylinder ends before the first one.
    FrontArrowTest() {
        armObj = part("Arm", {}, {15, 0, 0});
        plateObj = part("Plate", {}, {5, 0, 0});
        det = part("Det", {}, {30, 0, 0});
        front = vehicle->add<game::FrontArrow>();
        front->arm = armObj;
        front->plate = plateObj;
        front->Det = det;
        front->armSpeed = 10;  // one degree a frame
        front->plateSpeed = 10;
        front->minArmAngle = -20;
        front->maxArmAngle = 40;
        front->minPlateAngle = -10;
        front->maxPlateAngle = 10;
        // Arm and plate share U and J for direction; the hold keys F and P decide which of them
        // moves.
        front->KeyAB1 = KeyCode::F;
        front->KeyFOR1 = KeyCode::U;
        front->KeyBAK1 = KeyCode::J;
        front->KeyAB2 = KeyCode::P;
        front->KeyFOR2 = KeyCode::U;
        front->KeyBAK2 = KeyCode::J;
    }
    game::FrontArrow* front = nullptr;
    host::Object *armObj, *plateObj, *det;
};

TEST_F(FrontArrowTest, ArmAndPlateStartAtZeroWhileTheLinkageKeepsItsPose) {
    frames(1);
    EXPECT_TRUE(host::sameRotation(armObj->localRotation(), host::Quat::identity()));
    EXPECT_TRUE(host::sameRotation(plateObj->localRotation(), host::Quat::identity()));
    EXPECT_TRUE(host::sameRotation(det->localRotation(), host::fromEuler(30, 0, 0)));
    EXPECT_EQ(front->audioF, sound);
}

TEST_F(FrontArrowTest, ArmStepsTurnPlateAndLinkageBackAndStopShortOfTheLimit) {
    frames(1);
    call(*front, "butononkovakaldir");  // the arm's increase
    frames(3);
    EXPECT_NEAR(front->armAngles().x, 3, 1e-4f);
    // The arm's 3 degrees are taken off the other two: the plate goes from 0 to -3 and the linkage
    // from 30 to 27.
    EXPECT_NEAR(front->plateAngles().x, -3, 1e-4f);
    EXPECT_NEAR(front->linkageAngles().x, 27, 1e-4f);
    EXPECT_TRUE(host::sameRotation(armObj->localRotation(), host::fromEuler(3, 0, 0)));
    EXPECT_FLOAT_EQ(sound->pitch, 1.14f);
    call(*front, "butononkovakaldirdur");
    // A button release leaves the pitch up; only a key release brings it down.
    frames(1);
    EXPECT_FLOAT_EQ(sound->pitch, 1.14f);

    call(*front, "butononkovakaldir");
    // From 3 degrees, 36 full steps reach 39 and the half-length frame 39.5. The next full step
    // would be 40.5, past the limit of 40, so the arm stays where it is.
    frames(36);
    frames(1, 0.05f);
    ASSERT_NEAR(front->armAngles().x, 39.5f, 1e-3f);
    const float shortOf = front->armAngles().x;
    frames(2);
    EXPECT_FLOAT_EQ(front->armAngles().x, shortOf);  // the 1 degree step is refused, not clamped
}

TEST_F(FrontArrowTest, PlateOutsideItsLimitsIsRefusedBothWaysUntilTheArmBringsItBack) {
    frames(1);
    call(*front, "butononkovakaldir");
    // The plate's limits bind only its own steps; turning with the arm can carry it past them.
    frames(12);  // arm 12, plate -12: outside -10..10
    call(*front, "butononkovakaldirdur");
    EXPECT_NEAR(front->plateAngles().x, -12, 1e-4f);
    // From -12 the results would be -11 and -13, both outside the range, so even the step towards
    // it is refused.
    call(*front, "indirbuton");
    frames(2);
    call(*front, "indirbutondur");
    call(*front, "kaldirbuton");
    frames(2);
    call(*front, "kaldirbutondur");
    EXPECT_NEAR(front->plateAngles().x, -12, 1e-4f);
    call(*front, "butononkovaindir");  // the arm back down
    // Three degrees of lowering bring the plate from -12 to -9. Its own next step then ends at -8,
    // inside the limits, and is accepted.
    frames(3);
    call(*front, "butononkovaindirdur");
    EXPECT_NEAR(front->plateAngles().x, -9, 1e-4f);
    call(*front, "indirbuton");
    frames(1);
    EXPECT_NEAR(front->plateAngles().x, -8, 1e-4f);
}

TEST_F(FrontArrowTest, LimitsAuthoredTheWrongWayRoundAreSwappedAndWork) {
    front->minArmAngle = 5;
    front->maxArmAngle = -5;
    front->minPlateAngle = 10;
    front->maxPlateAngle = -10;
    // The swap is done in this first frame, so limits have to be written before it.
    frames(1);
    EXPECT_FLOAT_EQ(front->minArmAngle, -5);
    EXPECT_FLOAT_EQ(front->maxArmAngle, 5);
    EXPECT_FLOAT_EQ(front->minPlateAngle, -10);
    input.pressKey(KeyCode::F);
    input.pressKey(KeyCode::U);
    // Five of the eight steps are taken. Landing on the limit is allowed; the sixth would end at 6
    // and is refused.
    frames(8);
    EXPECT_NEAR(front->armAngles().x, 5, 1e-4f);
}

TEST_F(FrontArrowTest, BothArmKeysHeldIncreaseWinsUntilTheLimitThenDecreaseRuns) {
    front->maxArmAngle = 2;
    frames(1);
    input.pressKey(KeyCode::F);
    input.pressKey(KeyCode::U);
    input.pressKey(KeyCode::J);
    // From 0 two increases fit, and the decrease has no effect while they do.
    frames(2);
    EXPECT_NEAR(front->armAngles().x, 2, 1e-4f);
    frames(1);  // +1 refused: the decrease runs instead
    EXPECT_NEAR(front->armAngles().x, 1, 1e-4f);
}

TEST_F(FrontArrowTest, KeyPitchFallsWhenADirectionKeyIsReleased) {
    frames(1);
    input.pressKey(KeyCode::P);
    input.pressKey(KeyCode::J);
    frames(2);
    EXPECT_NEAR(front->plateAngles().x, -2, 1e-4f);
    EXPECT_FLOAT_EQ(sound->pitch, 1.14f);
    // P stays down: letting go of the direction key is enough to bring the pitch back to 1.
    input.releaseKey(KeyCode::J);
    frames(1);
    EXPECT_FLOAT_EQ(sound->pitch, 1);
}

TEST_F(FrontArrowTest, CylinderPairWithAMissingEndIsSkippedAndTheOthersAligned) {
    host::Object* a = part("A", {0, 0, 0});
    host::Object* b = part("B", {3, 0, 0});
    host::Object* lone = part("Lone", {0, 0, 5});
    // The partner of this end is left unset. The skip must cover this pair alone, because a and b
    // still have to face each other, with a looking along +x to b at x = 3.
    front->Pis1T = lone;
    front->Pis1J = a;
    front->Pis2J = b;
    frames(1);
    EXPECT_TRUE(host::approxEqual(a->forward(), {1, 0, 0}));
    EXPECT_TRUE(host::approxEqual(b->forward(), {-1, 0, 0}));
    EXPECT_TRUE(host::sameRotation(lone->localRotation(), host::Quat::identity()));
}

class FrontBucketTest : public EquipmentFixture {
protected:
    // The joint starts at 4 degrees, and 7.5 is not a whole number of steps from there, so ending
    // on 7.5 shows that the last step was cut. The RearArron shares the vehicle with the sound
    // source, and the bucket reaches the pitch through it.
    FrontBucketTest() {
        joint = part("Bucket", {}, {0, 0, 4});
        rear = vehicle->add<game::RearArron>();
        bucket = vehicle->add<game::FrontBucket>();
        bucket->target = joint;
        bucket->myRotAxis = game::RotAxis::ZAxis;
        bucket->speed = 10;
        bucket->minValue = 0;
        bucket->maxValue = 7.5f;
        bucket->KeyAB = KeyCode::K;
        bucket->KeyFOR = KeyCode::U;
        bucket->KeyBAK = KeyCode::J;
        bucket->soundT = rear;
    }
    host::Object* joint = nullptr;
    game::RearArron* rear = nullptr;
    game::FrontBucket* bucket = nullptr;
};

TEST_F(FrontBucketTest, ClampsExactlyOnItsLimitAndSetsTheRearArmPitch) {
    input.pressKey(KeyCode::K);
    input.pressKey(KeyCode::U);
    // The steps run 5, 6, 7, and the next one would give 8 and is cut to 7.5.
    frames(5);
    EXPECT_FLOAT_EQ(bucket->angles().z, 7.5f);
    EXPECT_TRUE(host::sameRotation(joint->localRotation(), host::fromEuler(0, 0, 7.5f)));
    EXPECT_FLOAT_EQ(sound->pitch, 1.14f);
    input.releaseKey(KeyCode::U);
    frames(1);
    EXPECT_FLOAT_EQ(sound->pitch, 1);
    input.pressKey(KeyCode::J);
    // K is still held. Eight steps lead from 7.5 down to 0, and the remaining frames must not go
    // below it.
    frames(20);
    EXPECT_FLOAT_EQ(bucket->angles().z, 0);
}

TEST_F(FrontBucketTest, OperationsCalledFromAControlMoveOneFrameEach) {
    // Lets the bucket read the joint's 4 degrees first. The calls then act at once, without a
    // further frame: 4 to 5, and back to 4.
    frames(1);
    call(*bucket, "Frontbucketfor");
    EXPECT_NEAR(bucket->angles().z, 5, 1e-4f);
    call(*bucket, "Frontbucketrea");
    EXPECT_NEAR(bucket->angles().z, 4, 1e-4f);
}

TEST_F(FrontBucketTest, LiftPartsSlideByTheirKeyPairsAndShareTheRearSound) {
    host::Object* l = part("LiftL");
    host::Object* r = part("LiftR");
    auto* lift = vehicle->add<game::FrontLift>();
    lift->targetA_L = l;
    lift->targetB_R = r;
    lift->speed = 1;
    lift->forwardPos_L = {0, 0.5f, 0};
    lift->rearPos_L = {0, -0.5f, 0};
    lift->forwardPos_R = {0, 0.5f, 0};
    lift->rearPos_R = {0, -0.5f, 0};
    lift->KeyAB_L = KeyCode::Q;
    lift->KeyFOR_L = KeyCode::U;
    lift->KeyBAK_L = KeyCode::J;
    lift->KeyAB_R = KeyCode::E;
    lift->KeyFOR_R = KeyCode::U;
    lift->KeyBAK_R = KeyCode::J;
    lift->soundG = rear;
    input.pressKey(KeyCode::Q);
    input.pressKey(KeyCode::U);
    // At 0.1 a frame the end is reached after five frames and held for the rest. The right part
    // also listens to U but stays put, because its hold key E is up.
    frames(8);
    EXPECT_EQ(l->localPosition(), Vec3(0, 0.5f, 0));
    EXPECT_EQ(r->localPosition(), Vec3());
    EXPECT_FLOAT_EQ(sound->pitch, 1.14f);
    input.releaseKey(KeyCode::Q);
    input.pressKey(KeyCode::E);
    input.releaseKey(KeyCode::U);
    input.pressKey(KeyCode::J);
    // Key changes made since the last frame take effect together here: the right part moves down
    // by two steps of 0.1.
    frames(2);
    EXPECT_TRUE(host::approxEqual(r->localPosition(), {0, -0.2f, 0}));
}

}  // namespace
}  // namespace equipmenttest
