#pragma once
// The hub of one level: runs the level clock and the parking countdown, scores the level once
// the vehicle has stayed parked (reward by accidents into the wallet and the mission total,
// stars, best time, level progress), charges the level's fines and ends it when the clock
// runs out. One per level scene, on the object tagged "Manager".
#include <string>

#include "host/Component.h"
#include "host/Sequence.h"

namespace host {
class Object;
class Label;
class AudioSource;
class MeshRenderer;
struct AudioClip;
}  // namespace host

namespace game {

class FuelStation;

class ParkingManager : public host::Component {
    HOST_COMPONENT(ParkingManager)
public:
    host::Object* FinishMenu = nullptr;
    host::Object* TimerCountMen = nullptr;
    host::Object* Controller = nullptr;
    host::Object* FailedMenu = nullptr;
    host::Object* timenedmenu = nullptr;
    int CollisionScore0 = 5;
    int CollisionScore1 = 4;
    int CollisionScore2 = 3;
    int CollisionScore3 = 2;
    int CollisionScore4 = 1;
    int CollisionScore5 = 0;
    bool isFinish = false;
    bool FinisheD = false;
    bool Score = false;
    host::Label* CountDownText = nullptr;
    host::Label* CollistionCountText = nullptr;
    FuelStation* yakit = nullptr;  // the level's fuel station and wallet at the pump
    host::Label* FinishScoreText = nullptr;
    int CollisionCount = 0;
    host::MeshRenderer* ParkRenderer = nullptr;
    host::Object* Helper = nullptr;
    host::AudioSource* AlarmSound = nullptr;
    host::Object* kazabilgi = nullptr;
    host::Object* star1 = nullptr;
    host::Object* star2 = nullptr;
    host::Object* star3 = nullptr;
    host::Object* star4 = nullptr;
    host::Object* star5 = nullptr;
    host::Object* sifir = nullptr;
    host::Object* bir = nullptr;
    host::Object* iki = nullptr;
    host::Object* uc = nullptr;
    host::Object* dort = nullptr;
    host::Object* bes = nullptr;
    host::AudioClip* clipSucces = nullptr;
    host::AudioClip* clipLost = nullptr;
    bool timeLimit = false;
    host::Object* TimeDownMenu = nullptr;
    int para = 0;
    host::Label* bestTime = nullptr;          // results: the fines charged in this level
    host::Label* currentTime = nullptr;       // results: this finish's time, left or taken
    host::Label* currentTimeTitle = nullptr;  // its caption: "Time left" or "Time taken"
    host::Label* recordTime = nullptr;        // results: the level's best time after this finish
    host::Label* finesText = nullptr;         // the fines of this level while it is played ("-50$")
    int fines = 0;                            // money taken in fines in this level
    host::Label* _text = nullptr;
    float seconds = 59;
    float minutes = 0;
    // Prefix of the map's own level keys (host::keys::MapLevelKeys): the index, open levels,
    // stars and best times of such a map are its own; empty: map 1's keys.
    std::string keyPrefix;

    void start() override;
    void update() override;

    // Marks the vehicle as parked (scene buttons).
    void parkets();
    // Takes a fine from the wallet, only from a balance of 1 or more, and counts what was
    // taken against this level; returns it.
    int fine(int amount);
    // Repair: back to no accidents, indicator and counter included.
    void repairsifir();
    // Show the accident indicator for 1 .. 5 accidents and hide the others.
    void kazabir();
    void kazaiki();
    void kazauc();
    void kazadort();
    void kazabes();
    // One tick of the level clock.
    void TimeDown();
    // Ends the level as timed out; a level already scored or timed out stays as it is.
    void TimeFailed();
    // The time left as the clock shows it ("03:07").
    std::string ReadCurrentTIme() const;

private:
    host::Sequence levelStart();
    host::Sequence finishCheck();
    void score();
    void scoreTime(const std::string& minutesKey, const std::string& secondsKey);
    std::string walletKey() const;
    void showFines();
    void showIndicator(host::Object* shown);
    void restartCountdown();

    float endTime = 0;
    double elapsed_ = 0;  // time taken so far, kept by the level clock
    host::AudioSource* As = nullptr;
    bool timedOut_ = false;
};

}  // namespace game
