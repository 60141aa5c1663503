/*
 * Checks the cab's doors and windows, and the horn, in an engine stepped by hand. The cabin class
 * wires four parts and four keys, then its tests press keys or call an operation by name and read
 * back the shut flags, the rotations and the audio event log. All four parts share one door clip,
 * so the number of door sounds stands for the number of toggles. The horn tests need none of this
 * wiring and run on the plain equipment fixture.
 */
#include "EquipmentFixture.h"
#include "equipment/Cabin.h"
#include "host/Object.h"

namespace equipmenttest {
namespace {

using host::KeyCode;

class CabinTest : public EquipmentFixture {
protected:
    // Fields are filled before the closing frame, which is the cabin's first and finds the parts
    // in their shut pose. The left door is rolled by 10 degrees so that its own up axis differs
    // from the vehicle's, and the left window has an opening angle of zero for the case where
    // nothing moves.
    CabinTest() {
        doorClip = host::addClip(engine->assets, std::make_shared<host::AudioClip>("door", 0.5f));
        leftDoor = part("DoorL", {}, {0, 0, 10});
        rightDoor = part("DoorR");
        leftWindow = part("WindowL");
        rightWindow = part("WindowR");
        cabin = vehicle->add<game::Cabin>();
        cabin->Door_Left = leftDoor;
        cabin->Door_Right = rightDoor;
        cabin->Window_Left = leftWindow;
        cabin->Window_Right = rightWindow;
        cabin->keyLeftDoor = KeyCode::Z;
        cabin->keyRightDoor = KeyCode::X;
        cabin->keyLeftWindow = KeyCode::C;
        cabin->keyRightWindow = KeyCode::V;
        cabin->angelFB_LeftDoor = 70;
        cabin->angelFB_RightDoor = -70;
        cabin->angelFB_LeftWindow = 0;
        cabin->angelFB_RightWindow = 40;
        cabin->doorS = doorClip;
        frames(1);
    }
    // The frame runs with the key down and the release follows it, so step more frames before
    // pressing the same key again.
    void press(KeyCode k) {
        input.pressKey(k);
        frames(1);
        input.releaseKey(k);
    }
    // Counts over the whole event log, so expected numbers are totals for the test and not for the
    // last frame. It also checks the volume of each door sound it counts.
    int doorSounds() const {
        int n = 0;
        for (const auto& e : engine->audio->events())
            if (e.kind == host::SoundEvent::Kind::Started && e.clip == "door") {
                EXPECT_FLOAT_EQ(e.volume, 0.7f);
                ++n;
            }
        return n;
    }

    host::AudioClip* doorClip = nullptr;
    host::Object *leftDoor, *rightDoor, *leftWindow, *rightWindow;
    game::Cabin* cabin = nullptr;
};

TEST_F(CabinTest, APressOpensAboutThePartsOwnUpAxisAndEasesThereWithTheDoorSound) {
    const host::Quat shut = host::fromEuler(0, 0, 10);
    press(KeyCode::Z);
    EXPECT_FALSE(cabin->leftDoorShut());
    // The shut pose stands on the left of the product, which turns the door about its own tilted
    // axis. The other order would turn it about the vehicle's up axis.
    const host::Quat open = shut * host::angleAxis(70, host::Vec3::up());
    EXPECT_TRUE(host::sameRotation(cabin->leftDoorTarget(), open));
    // One frame of 0.1 s moves it 30% of the way.
    EXPECT_TRUE(host::sameRotation(leftDoor->localRotation(), host::nlerp(shut, open, 0.3f)));
    // Each frame covers a share of the remaining way, so the door only closes in on its target;
    // hence the 60 frames and the tolerance.
    frames(60);
    EXPECT_TRUE(host::sameRotation(leftDoor->localRotation(), open, 0.05f));
    EXPECT_EQ(doorSounds(), 1);
    press(KeyCode::Z);
    frames(60);
    EXPECT_TRUE(cabin->leftDoorShut());
    EXPECT_TRUE(host::sameRotation(leftDoor->localRotation(), shut, 0.05f));
}

TEST_F(CabinTest, PressesInConsecutiveFramesGoOpenAndBackWithTwoSounds) {
    // Short frames: a key goes down, up and down again in three frames.
    input.pressKey(KeyCode::X);
    frames(1, 0.01f);
    input.releaseKey(KeyCode::X);
    frames(1, 0.01f);
    input.pressKey(KeyCode::X);
    frames(1, 0.01f);
    EXPECT_TRUE(cabin->rightDoorShut());
    EXPECT_EQ(doorSounds(), 2);
    // A frame of 0.01 s covers about 3% of the way, roughly 2 of the 70 degrees, so after two
    // opening frames and one closing frame the door is still nearly shut.
    EXPECT_LT(host::angleBetween(rightDoor->localRotation(), host::Quat::identity()), 5);
}

TEST_F(CabinTest, TwoKeysInOneFrameToggleBothAndSoundTwice) {
    input.pressKey(KeyCode::Z);
    input.pressKey(KeyCode::V);
    frames(1);
    EXPECT_FALSE(cabin->leftDoorShut());
    EXPECT_FALSE(cabin->rightWindowShut());
    EXPECT_TRUE(cabin->rightDoorShut());
    EXPECT_EQ(doorSounds(), 2);
}

TEST_F(CabinTest, AHalfSecondFrameJumpsStraightToTheTarget) {
    input.pressKey(KeyCode::V);
    // At 30% for 0.1 s this frame would ask for 150% of the way. The share is held at 100%, so the
    // window lands on 40 degrees without overshooting.
    frames(1, 0.5f);
    EXPECT_TRUE(host::sameRotation(rightWindow->localRotation(), host::angleAxis(40, host::Vec3::up())));
}

// Flag and sound follow the press, not the movement, so they change even though the open and shut
// poses are the same.
TEST_F(CabinTest, AnOpeningAngleOfZeroSoundsAndFlipsButMovesNothing) {
    press(KeyCode::C);
    frames(5);
    EXPECT_FALSE(cabin->leftWindowShut());
    EXPECT_EQ(doorSounds(), 1);
    EXPECT_TRUE(host::sameRotation(leftWindow->localRotation(), host::Quat::identity()));
}

TEST_F(CabinTest, TheDoorsButtonFlipsBothDoorsOnce) {
    call(*cabin, "kapilar");
    // The second frame matters: a request left standing would flip the doors shut again and bring
    // the sounds to four.
    frames(2);
    EXPECT_FALSE(cabin->leftDoorShut());
    EXPECT_FALSE(cabin->rightDoorShut());
    EXPECT_TRUE(cabin->leftWindowShut());
    EXPECT_EQ(doorSounds(), 2);
}

TEST_F(EquipmentFixture, HornPlaysAClipFromItsListAndRestartsOnEachPress) {
    auto* horn = vehicle->add<game::korna>();
    horn->audioSource = sound;
    auto* beep = host::addClip(engine->assets, std::make_shared<host::AudioClip>("beep", 2.0f));
    horn->shoot = {beep};
    frames(1);
    call(*horn, "cals");
    frames(3);
    const float later = sound->time();
    // Shows that the clip had advanced; without it, the zero after the second call would prove no
    // restart.
    EXPECT_GT(later, 0);
    call(*horn, "cals");
    EXPECT_EQ(horn->lastClip(), beep);
    EXPECT_EQ(sound->clip, beep);
    EXPECT_FLOAT_EQ(sound->time(), 0);  // restarted from the beginning
    EXPECT_EQ(starts("beep"), 2);

    // Several clips: every draw is one of them, and over many presses each is heard.
    auto* honk = host::addClip(engine->assets, std::make_shared<host::AudioClip>("honk", 2.0f));
    horn->shoot = {beep, honk};
    bool heard[2] = {false, false};
    // If both clips are equally likely, hearing just one of them in 40 draws has a chance of 2 in
    // 2^40.
    for (int i = 0; i < 40; ++i) {
        call(*horn, "cals");
        heard[horn->lastClip() == honk ? 1 : 0] = true;
    }
    EXPECT_TRUE(heard[0] && heard[1]);
}

TEST_F(EquipmentFixture, HornWithAnEmptyListDoesNothing) {
    auto* horn = vehicle->add<game::korna>();
    horn->audioSource = sound;
    frames(1);
    call(*horn, "cals");
    frames(1);
    // The source still holds the fixture's clip, so a horn that started it without choosing a clip
    // would be caught here.
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(horn->lastClip(), nullptr);
}

}  // namespace
}  // namespace equipmenttest
