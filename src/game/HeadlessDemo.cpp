/*
 * Drives a parking level by script and prints how it went. The scene is loaded and run for one
 * frame, then the parking manager and the player's vehicle are looked up in the world. After that
 * a loop steps the engine, pressing keys by elapsed time, until the manager sets FinisheD or the
 * frame limit is reached. The exit code is 0 only when the level was finished; a failed load, a
 * scene without a level or a timeout gives 1.
 */
#include "game/HeadlessDemo.h"

#include <cstdio>

#include "host/Input.h"
#include "host/PrefKeys.h"
#include "host/scene/SceneManager.h"
#include "host/ui/Label.h"
#include "host/vehicle/VehicleController.h"
#include "missions/ParkingManager.h"

namespace game {

namespace {
// A fixed step, so the times below are simulated seconds and don't depend on how fast the machine
// runs.
constexpr float kFrame = 1.0f / 60.0f;

std::string textOf(host::Label* label) { return label ? label->text : std::string(); }
}  // namespace

int playHeadlessDemo(host::Engine& engine, const std::string& scene) {
    // The length test comes first because size() is unsigned and size() - 5 would wrap on a
    // shorter name. "a.json" has 6 characters and is compared from index 1; a bare ".json" is
    // taken as a scene name.
    const bool isFile = scene.size() > 5 && scene.compare(scene.size() - 5, 5, ".json") == 0;
    if (isFile)
        engine.scenes->loadSceneFile(scene);
    else
        engine.scenes->loadScene(scene);
    engine.frame(kFrame);
    if (!engine.scenes->lastErrors().empty()) {
        // The errors themselves went to the host log (and the terminal) as the load failed.
        std::printf("headless demo: the scene \"%s\" does not load\n", scene.c_str());
        return 1;
    }
    auto* manager = engine.world.findFirst<ParkingManager>();
    host::Object* truck = engine.world.findWithTag("Player");
    auto* vehicle = truck ? truck->getInParent<host::VehicleController>() : nullptr;
    // With no tagged truck the vehicle is null too, so this one check also covers the uses of
    // truck in the loop.
    if (!manager || !vehicle) {
        std::printf("headless demo: scene \"%s\" has no parking level to drive\n", engine.scenes->activeSceneName().c_str());
        return 1;
    }
    std::printf("headless demo: driving the truck of \"%s\" into the parking zone\n",
                engine.scenes->activeSceneName().c_str());
    host::PrefStore& prefs = *engine.prefs;
    // Read before the drive, so the last line can show the balance before and after the reward.
    const int coinsBefore = prefs.getInt(host::keys::kCoins);
    // Full throttle for 4.7 seconds, then the handbrake, then wait for the results.
    engine.input->pressKey(host::KeyCode::W);
    double t = 0;
    bool braking = false, reportedPark = false;
    // At most 1200 frames, which is 20 simulated seconds.
    for (int frame = 0; frame < 60 * 20 && !manager->FinisheD; ++frame) {
        engine.frame(kFrame);
        t += kFrame;
        // The flag makes the key change happen once. At 1/60 s a frame it comes on the 282nd pass,
        // as 282 / 60 = 4.7.
        if (!braking && t >= 4.7) {
            engine.input->releaseKey(host::KeyCode::W);
            engine.input->pressKey(host::KeyCode::Space);
            braking = true;
            std::printf("  %4.1f s  at z = %.1f m, %.1f m/s: handbrake\n", t, truck->position().z, vehicle->speed());
        }
        // isFinish only triggers this message; the loop runs on until FinisheD is set, which is
        // when the results are read.
        if (!reportedPark && manager->isFinish) {
            reportedPark = true;
            std::printf("  %4.1f s  parked for four seconds\n", t);
        }
        // Frames count from 0, so 59, 119 and so on end a whole second. The progress lines stop
        // once the truck has parked.
        if (frame % 60 == 59 && !reportedPark)
            std::printf("  %4.1f s  at z = %.1f m, %.1f m/s, fuel %.1f\n", t, truck->position().z, vehicle->speed(),
                        vehicle->fuelLevel);
    }
    if (!manager->FinisheD) {
        std::printf("headless demo: the truck did not park within 20 s\n");
        return 1;
    }
    int stars = 0;
    host::Object* starObjects[] = {manager->star1, manager->star2, manager->star3, manager->star4, manager->star5};
    // The highest active star gives the count: with star1 to star3 showing, the result is 3. Stars
    // the scene leaves unset are skipped.
    for (int i = 0; i < 5; ++i)
        if (starObjects[i] && starObjects[i]->activeInHierarchy()) stars = i + 1;
    std::printf("headless demo: level scored at %.1f s: reward %s (Coins %d -> %d), %d star%s, %d accident%s\n", t,
                textOf(manager->FinishScoreText).c_str(), coinsBefore, prefs.getInt(host::keys::kCoins), stars,
                stars == 1 ? "" : "s", manager->CollisionCount, manager->CollisionCount == 1 ? "" : "s");
    return 0;
}

}  // namespace game
