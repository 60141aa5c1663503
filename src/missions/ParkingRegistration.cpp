/*
 * Publishes the level hub and the separate clock component to the registry, pairing text names
 * with pointers to members: fields for data, ops for methods that take no arguments and return
 * nothing. The compiler cannot check a name against its member, so renaming a member leaves the
 * registered name as it was, and pairing a name with another member of the same type still
 * compiles.
 */
#include "missions/ParkingRegistration.h"

#include "economy/FuelStation.h"
#include "host/Registry.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/render/MeshRenderer.h"
#include "host/ui/Label.h"
#include "missions/ParkingManager.h"
#include "missions/TimeDown.h"

namespace game {

void registerParking(host::Registry& registry) {
    // Some of these fields are running state as well as settings, and start() does not reset them.
    // A CollisionCount of 2 set beforehand makes the first hit the third accident, and a true
    // FinisheD makes update() return at once. Private state such as elapsed_ and timedOut_ stays
    // out of the registry, and so does fine(), which takes an amount and is called directly by the
    // car collision code.
    registry.add<ParkingManager>()
        .field("FinishMenu", &ParkingManager::FinishMenu)
        .field("TimerCountMen", &ParkingManager::TimerCountMen)
        .field("Controller", &ParkingManager::Controller)
        .field("FailedMenu", &ParkingManager::FailedMenu)
        .field("timenedmenu", &ParkingManager::timenedmenu)
        .field("CollisionScore0", &ParkingManager::CollisionScore0)
        .field("CollisionScore1", &ParkingManager::CollisionScore1)
        .field("CollisionScore2", &ParkingManager::CollisionScore2)
        .field("CollisionScore3", &ParkingManager::CollisionScore3)
        .field("CollisionScore4", &ParkingManager::CollisionScore4)
        .field("CollisionScore5", &ParkingManager::CollisionScore5)
        .field("isFinish", &ParkingManager::isFinish)
        .field("FinisheD", &ParkingManager::FinisheD)
        .field("Score", &ParkingManager::Score)
        .field("CountDownText", &ParkingManager::CountDownText)
        .field("CollistionCountText", &ParkingManager::CollistionCountText)
        .field("yakit", &ParkingManager::yakit)
        .field("FinishScoreText", &ParkingManager::FinishScoreText)
        .field("CollisionCount", &ParkingManager::CollisionCount)
        .field("ParkRenderer", &ParkingManager::ParkRenderer)
        .field("Helper", &ParkingManager::Helper)
        .field("AlarmSound", &ParkingManager::AlarmSound)
        .field("kazabilgi", &ParkingManager::kazabilgi)
        .field("star1", &ParkingManager::star1)
        .field("star2", &ParkingManager::star2)
        .field("star3", &ParkingManager::star3)
        .field("star4", &ParkingManager::star4)
        .field("star5", &ParkingManager::star5)
        .field("sifir", &ParkingManager::sifir)
        .field("bir", &ParkingManager::bir)
        .field("iki", &ParkingManager::iki)
        .field("uc", &ParkingManager::uc)
        .field("dort", &ParkingManager::dort)
        .field("bes", &ParkingManager::bes)
        .field("clipSucces", &ParkingManager::clipSucces)
        .field("clipLost", &ParkingManager::clipLost)
        .field("timeLimit", &ParkingManager::timeLimit)
        .field("TimeDownMenu", &ParkingManager::TimeDownMenu)
        .field("para", &ParkingManager::para)
        .field("bestTime", &ParkingManager::bestTime)
        .field("currentTime", &ParkingManager::currentTime)
        .field("currentTimeTitle", &ParkingManager::currentTimeTitle)
        .field("recordTime", &ParkingManager::recordTime)
        .field("finesText", &ParkingManager::finesText)
        .field("fines", &ParkingManager::fines)
        .field("_text", &ParkingManager::_text)
        .field("seconds", &ParkingManager::seconds)
        .field("minutes", &ParkingManager::minutes)
        .field("keyPrefix", &ParkingManager::keyPrefix)
        .op("parkets", &ParkingManager::parkets)
        .op("repairsifir", &ParkingManager::repairsifir)
        .op("kazabir", &ParkingManager::kazabir)
        .op("kazaiki", &ParkingManager::kazaiki)
        .op("kazauc", &ParkingManager::kazauc)
        .op("kazadort", &ParkingManager::kazadort)
        .op("kazabes", &ParkingManager::kazabes)
        .op("TimeDown", &ParkingManager::TimeDown)
        .op("TimeFailed", &ParkingManager::TimeFailed);

    // The unqualified name is the clock component, not the ParkingManager method registered as an
    // op above. Its label, seconds and minutes share their names with fields of the manager but
    // are registered separately, so a level that carries both clocks has to set each one.
    registry.add<TimeDown>()
        .field("_text", &TimeDown::_text)
        .field("seconds", &TimeDown::seconds)
        .field("minutes", &TimeDown::minutes);
}

}  // namespace game
