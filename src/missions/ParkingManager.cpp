#include "missions/ParkingManager.h"

#include <algorithm>

#include "economy/FuelStation.h"
#include "economy/StoredMoney.h"
#include "host/Color.h"
#include "host/Math.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/physics/Rigidbody.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"
#include "host/ui/Label.h"
#include "missions/BestTime.h"

namespace game {

namespace {

constexpr float kParkSeconds = 4;

// A missing panel or label is the scene's mistake; the level goes on without it.
void setShown(host::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

void setText(host::Label* label, const std::string& text) {
    if (label) label->text = text;
}

void tint(host::MeshRenderer* renderer, host::Color color) {
    if (!renderer) return;
    if (host::Material* m = renderer->material()) m->color = color;
}

void playClip(host::AudioSource* source, host::AudioClip* clip) {
    if (!source) return;
    source->clip = clip;
    source->Play();
}

void freezePlayer(host::World& world) {
    host::Object* player = world.findWithTag("Player");
    if (!player) return;
    if (auto* body = player->get<host::Rigidbody>()) body->setKinematic(true);
}

// One row of the reward table, picked by the number of accidents.
struct ScoreRow {
    int ParkingManager::*reward;
    const char* prefix;
    host::Object* ParkingManager::*star;
    int stars;
    bool success;
};

constexpr ScoreRow kScoreRows[] = {
    {&ParkingManager::CollisionScore0, "+", &ParkingManager::star5, 5, true},
    {&ParkingManager::CollisionScore1, "+", &ParkingManager::star4, 4, true},
    {&ParkingManager::CollisionScore2, "+ ", &ParkingManager::star3, 3, true},
    {&ParkingManager::CollisionScore3, " +", &ParkingManager::star2, 2, false},
    {&ParkingManager::CollisionScore4, " +", &ParkingManager::star1, 1, false},
    {&ParkingManager::CollisionScore5, " +", &ParkingManager::star1, 1, false},
};

// Counters kept for years hold at the ends of the int range instead of wrapping round.
void addToStored(host::PrefStore& prefs, const std::string& key, int amount) {
    prefs.setInt(key, host::addSaturated(prefs.getInt(key), amount));
}

}  // namespace

void ParkingManager::start() {
    startSequence(levelStart(), "levelStart");
}

host::Sequence ParkingManager::levelStart() {
    setShown(TimeDownMenu, timeLimit);
    restartCountdown();
    showFines();
    As = object().add<host::AudioSource>();
    As->playOnAwake = false;
    As->spatialBlend = 0;
    As->loop = false;
    co_await host::wait::seconds(0.03);
}

void ParkingManager::restartCountdown() {
    endTime = static_cast<float>(world().time().time()) + kParkSeconds;
    setText(CountDownText, "3");
}

void ParkingManager::update() {
    if (FinisheD) return;
    if (isFinish) {
        // A check starts on every parked frame; only the first one scores (Score guards).
        startSequence(finishCheck(), "finishCheck");
        tint(ParkRenderer, host::Color(0, 1, 0, 1));
        const float left = endTime - static_cast<float>(world().time().time());
        const int whole = left > 0 ? host::saturatedInt(left) : 0;
        setText(CountDownText, std::to_string(whole));
    } else {
        setShown(TimerCountMen, false);
        restartCountdown();
        tint(ParkRenderer, host::Color::white());
    }
    // The time taken runs with the level clock, whether the level shows a clock or not.
    elapsed_ += world().time().deltaTime();
    if (timeLimit) TimeDown();
}

host::Sequence ParkingManager::finishCheck() {
    co_await host::wait::seconds(0.5);
    // The clock can run out in the half second after parking; a timed-out level stays failed.
    if (!isFinish || Score || timedOut_) co_return;
    FinisheD = true;
    Score = true;
    score();
}

void ParkingManager::score() {
    host::PrefStore& prefs = world().services().prefs();
    const host::keys::MapLevelKeys keys{keyPrefix};
    const int level = prefs.getInt(keys.index());

    if (CollisionCount >= 0 && CollisionCount <= 5) {
        const ScoreRow& row = kScoreRows[CollisionCount];
        const int reward = this->*row.reward;

        // The reward is money to spend, and it counts in the mission total the upgrades read.
        addToStored(prefs, host::keys::kCoins, reward);
        changeStoredMoney(prefs, walletKey(), reward);
        if (yakit) yakit->UpdateDisplay();
        setText(FinishScoreText, row.prefix + std::to_string(reward) + "$");
        para = reward;
        setShown(this->*row.star, true);
        // A replay never takes stars away: the level keeps the best it was ever given.
        const std::string starKey = keys.star(level);
        prefs.setInt(starKey, std::max(prefs.getInt(starKey), row.stars));
        playClip(As, row.success ? clipSucces : clipLost);
        scoreTime(keys.truckMinutes(level), keys.truckSeconds(level));
        addToStored(prefs, host::keys::kLevelXP, reward);
        setText(bestTime, std::to_string(fines));
        freezePlayer(world());
    }

    addToStored(prefs, host::keys::kTotalPassed, 1);
    // Only finishing the newest open level opens the next one; replays open nothing. Compared
    // wide: the highest level index there can be has no level after it to open.
    const int open = keys.openCount(prefs.getInt(keys.openLevels()));
    if (static_cast<long long>(level) + 1 == open) {
        prefs.setInt(keys.openLevels(), host::addSaturated(open, 1));
        addToStored(prefs, host::keys::kPassedLevels, 1);
    }

    setShown(FinishMenu, true);
    setShown(TimerCountMen, false);
    if (CountDownText) setShown(&CountDownText->object(), false);
    setShown(Controller, false);
}

void ParkingManager::scoreTime(const std::string& minutesKey, const std::string& secondsKey) {
    // A clocked level is timed by what is left on its clock, any other by the time it took.
    const LevelTime finish = timeLimit ? LevelTime::fromSeconds(static_cast<double>(minutes) * 60 + seconds)
                                       : LevelTime::fromSeconds(elapsed_);
    host::PrefStore& prefs = world().services().prefs();
    LevelTime best{prefs.getFloat(minutesKey), prefs.getFloat(secondsKey)};
    if (isNewBest(timeLimit, best, finish)) {
        prefs.setFloat(minutesKey, finish.minutes);
        prefs.setFloat(secondsKey, finish.seconds);
        best = finish;
    }
    setText(currentTimeTitle, timeLimit ? "Time left" : "Time taken");
    setText(currentTime, levelTimeText(finish));
    setText(recordTime, levelTimeText(best));
}

std::string ParkingManager::walletKey() const {
    return yakit ? yakit->totalMoneyKey : std::string(host::keys::kTotalMoneyKey);
}

int ParkingManager::fine(int amount) {
    // Through the station when the level has one, so its money label follows at once.
    const int taken =
        yakit ? yakit->charge(amount) : takeFine(world().services().prefs(), walletKey(), amount);
    fines = host::addSaturated(fines, taken);
    showFines();
    return taken;
}

void ParkingManager::showFines() {
    setText(finesText, "-" + std::to_string(fines) + "$");
}

void ParkingManager::parkets() {
    isFinish = true;
}

void ParkingManager::showIndicator(host::Object* shown) {
    for (host::Object* o : {sifir, bir, iki, uc, dort, bes}) setShown(o, o == shown);
}

void ParkingManager::repairsifir() {
    showIndicator(sifir);
    CollisionCount = 0;
    setText(CollistionCountText, "0");
}

void ParkingManager::kazabir() {
    showIndicator(bir);
}
void ParkingManager::kazaiki() {
    showIndicator(iki);
}
void ParkingManager::kazauc() {
    showIndicator(uc);
}
void ParkingManager::kazadort() {
    showIndicator(dort);
}
void ParkingManager::kazabes() {
    showIndicator(bes);
}

void ParkingManager::TimeDown() {
    if (seconds <= 0) {
        if (minutes >= 1) {
            // The text keeps its old value for this one frame.
            minutes -= 1;
            seconds = 59;
        } else {
            seconds = 0;
            minutes = 0;
            setText(_text, "0:00");
        }
    } else {
        seconds -= world().time().deltaTime();
        setText(_text, ReadCurrentTIme());
    }
    if (minutes <= 0 && seconds <= 0) TimeFailed();
}

void ParkingManager::TimeFailed() {
    // A clock beside the manager keeps counting after the level was scored, and a level may
    // carry both clocks: the level ends once, with the outcome it reached first.
    if (FinisheD || timedOut_) return;
    timedOut_ = true;
    playClip(As, clipLost);
    setShown(timenedmenu, true);
    host::PrefStore& prefs = world().services().prefs();
    addToStored(prefs, host::keys::kTotalFailed, 1);
    setShown(TimerCountMen, false);
    if (CountDownText) setShown(&CountDownText->object(), false);
    setShown(Controller, false);
    setEnabled(false);
    setText(_text, "00:00");
    freezePlayer(world());
}

std::string ParkingManager::ReadCurrentTIme() const {
    return levelTimeText({minutes, seconds});
}

}  // namespace game
