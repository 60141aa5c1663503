/*
 * Runs the scene manager against small scene files and a real world, advancing it frame by frame.
 * A load request reads the file at once but the switch waits for the start of a later frame, so
 * most tests ask, call world.frame() and then look. The order of events is read from calls(), a
 * list shared between tests in which Recorder components note their awake, start and destroy.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SceneTestKit.h"
#include "host/Log.h"
#include "host/scene/SceneManager.h"

namespace {

using host::Object;
using scenetest::calls;
using Lines = std::vector<std::string>;

// Runs a test's code from inside a frame's update calls.
class Asker : public host::Component {
    HOST_COMPONENT(Asker)
public:
    // Code to run during the next update, once; empty means nothing to do.
    std::function<void()> once;
    void update() override {
        if (!once) return;
        // Taken out and cleared before it runs, so the code may set `once` again for a later
        // update. The explicit null is needed because a moved-from std::function is not sure to be
        // empty.
        auto run = std::move(once);
        once = nullptr;
        run();
    }
};

// The manager is built from the members above it and so stands last; it is also destroyed first,
// before the world it works on.
class ManagerTest : public testing::Test {
protected:
    ManagerTest() {
        scenetest::registerProbes(registry);
        world.setRegistry(&registry);
        // The list outlives a single test, so entries from the one before must go.
        calls().clear();
        dir.write("menu.json", R"({"objects": [
  {"name": "MenuRoot", "components": [{"type": "Recorder"}]},
  {"name": "Music", "components": [{"type": "Recorder"}]}]})");
        dir.write("Level.json", R"({"objects": [
  {"name": "LevelRoot", "components": [{"type": "Recorder"}, {"type": "Probe", "prefab": "template:Cone"}]}],
  "templates": [{"name": "Cone", "components": [{"type": "Recorder"}]}]})");
        dir.write("garage.json", R"({"objects": [{"name": "GarageRoot"}]})");
        dir.write("broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
        dir.write("test/extra.json",
                  R"({"objects": [{"name": "Extra", "components": [{"type": "Recorder"}]}]})");
        // Its target "Music" is not in this file. The reference can be met only by an object that
        // already lives in the world.
        dir.write(
            "withmusic.json",
            R"({"objects": [{"name": "Player", "components": [{"type": "Probe", "target": "Music"}]}]})");
        // The order of these calls gives the indexes that the tests use: Menu 0, Level 1, Garage
        // 2.
        manager.addScene("Menu", "menu.json");
        // Without a file argument the name supplies it: "Level" reads Level.json.
        manager.addScene("Level");
        manager.addScene("Garage", "garage.json", {"garage"});
        manager.addScene("Broken", "broken.json");
        // No such file is written. Adding it here succeeds, because the list is not checked
        // against the disk.
        manager.addScene("Missing", "missing.json");
        manager.addScene("WithMusic", "withmusic.json");
    }

    // Brings a scene fully up and then empties the call list, so a test sees only what it causes
    // itself. A failed ASSERT leaves just this helper, and the calling test goes on.
    void start(const std::string& name) {
        ASSERT_TRUE(manager.loadScene(name));
        world.frame(0.02f);
        ASSERT_EQ(manager.activeSceneName(), name);
        calls().clear();
    }

    host::Registry registry;
    host::Assets assets;
    host::World world{&registry};
    scenetest::ScenesDir dir;
    host::SceneManager manager{world, registry, assets, dir.root()};
};

TEST_F(ManagerTest, SwitchWaitsForTheNextFrameThenReplacesTheScene) {
    start("Menu");
    Object* keeper = world.createObject("Keeper");
    // Without this the switch would destroy Keeper along with the old scene.
    world.keepAcrossLoads(keeper);
    bool oldStillThere = false;
    std::string nameInThatFrame;
    // Asks for the switch from inside an update, the moment when replacing objects at once would
    // pull them away from under the running frame. The results are stored in locals for checking
    // afterwards.
    keeper->add<Asker>()->once = [&] {
        EXPECT_TRUE(manager.loadScene("Level"));
        oldStillThere = world.find("MenuRoot") != nullptr;
        nameInThatFrame = manager.activeSceneName();
    };
    world.frame(0.02f);
    EXPECT_TRUE(oldStillThere);
    EXPECT_EQ(nameInThatFrame, "Menu");
    EXPECT_NE(world.find("MenuRoot"), nullptr);  // the frame that asked ends with the old scene
    EXPECT_TRUE(manager.switchPending());
    // The request alone must neither wake the new scene's objects nor destroy the old ones.
    EXPECT_TRUE(calls().empty());

    world.frame(0.02f);
    // All of this happens in one frame: the old scene is destroyed completely before the new one
    // wakes, so the two never overlap.
    EXPECT_EQ(calls(), (Lines{"destroy MenuRoot", "destroy Music", "awake LevelRoot", "start LevelRoot"}));
    EXPECT_EQ(world.find("MenuRoot"), nullptr);
    EXPECT_NE(world.find("LevelRoot"), nullptr);
    EXPECT_EQ(world.find("Keeper"), keeper);
    EXPECT_EQ(manager.activeSceneName(), "Level");
    EXPECT_EQ(manager.activeSceneIndex(), 1);
    EXPECT_FALSE(manager.switchPending());
}

TEST_F(ManagerTest, AFailedLoadLeavesTheCurrentSceneAsItWas) {
    start("Menu");
    Object* menuRoot = world.find("MenuRoot");
    // The log is shared by the whole process, so old lines could otherwise satisfy the checks
    // below.
    host::Log::instance().clear();
    // The file is read during this call, so the failure is known at once and not at the next
    // frame.
    EXPECT_FALSE(manager.loadScene("Broken"));
    ASSERT_EQ(manager.lastErrors().size(), 1u);
    EXPECT_NE(manager.lastErrors()[0].find("unknown component class \"Nope\""), std::string::npos);
    EXPECT_TRUE(host::Log::instance().contains(manager.lastErrors()[0]));
    EXPECT_TRUE(host::Log::instance().contains("scene \"Broken\" was not loaded: 1 error"));

    EXPECT_FALSE(manager.loadScene("Missing"));  // a missing file shows only when it is loaded
    EXPECT_EQ(manager.lastErrors(), Lines{dir.root() + "/missing.json: cannot open the file"});

    EXPECT_FALSE(manager.loadScene("Nowhere"));
    EXPECT_TRUE(host::Log::instance().contains("scene \"Nowhere\" is not in the scene list"));

    // A frame passes to prove that none of the three failed requests left a switch waiting.
    world.frame(0.02f);
    // Compares the address, not just the name: the same object is still there, not a reloaded one.
    EXPECT_EQ(world.find("MenuRoot"), menuRoot);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(manager.activeSceneName(), "Menu");
    EXPECT_EQ(manager.activeSceneIndex(), 0);
}

TEST_F(ManagerTest, NamesAreFoundByAliasAndTheListNameIsShown) {
    EXPECT_EQ(manager.sceneCount(), 6);
    EXPECT_EQ(manager.sceneNameAt(2), "Garage");
    // Lookup ignores case, so "GARAGE" finds the entry.
    EXPECT_EQ(manager.sceneIndex("GARAGE"), 2);
    ASSERT_TRUE(manager.loadScene("garage"));
    world.frame(0.02f);
    // The scene was asked for by its alias, yet the name shown is the one from the list.
    EXPECT_EQ(manager.activeSceneName(), "Garage");
    EXPECT_EQ(manager.activeSceneIndex(), 2);
    EXPECT_NE(world.find("GarageRoot"), nullptr);
}

TEST_F(ManagerTest, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
    start("Menu");
    auto load = manager.loadSceneAsync("Level");
    ASSERT_NE(load, nullptr);
    // Set before the first frame, so the load cannot activate itself on the way.
    load->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(load->progress(), 0);
    world.frame(0.02f);
    EXPECT_GT(load->progress(), 0);
    EXPECT_LT(load->progress(), 0.9f);
    // Three of these frames reach 0.9; the other two show that it stays there while activation is
    // not allowed.
    for (int k = 0; k < 5; ++k) world.frame(0.02f);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(manager.activeSceneName(), "Menu");
    EXPECT_NE(world.find("MenuRoot"), nullptr);

    load->allowSceneActivation = true;
    EXPECT_FALSE(load->isDone());  // only at the next frame start
    world.frame(0.02f);
    EXPECT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_FLOAT_EQ(load->progress(), 1);
    EXPECT_EQ(manager.activeSceneName(), "Level");
    EXPECT_NE(world.find("LevelRoot"), nullptr);

    // Allowed from the start, it still takes a few frames.
    auto back = manager.loadSceneAsync("Menu");
    int frames = 0;
    // The cap of 10 ends the loop if the load never finishes, so a fault shows as a wrong count
    // and not as a hang.
    while (!back->isDone() && frames < 10) {
        world.frame(0.02f);
        ++frames;
    }
    EXPECT_EQ(frames, 4);  // 0.25, 0.5, 0.75, then 0.9 and activation
    EXPECT_EQ(manager.activeSceneName(), "Menu");

    // A failed background load still returns a handle, and it counts as done at once. Code that
    // waits on isDone() therefore ends, but must ask failed() before relying on the new scene.
    auto bad = manager.loadSceneAsync("Broken");
    EXPECT_TRUE(bad->isDone());
    EXPECT_TRUE(bad->failed());
}

TEST_F(ManagerTest, ReloadTakesTheSceneAgainByIndexOrFile) {
    start("Level");
    // Reloading takes the same path as any switch: nothing changes until the next frame, and then
    // the objects are built anew.
    ASSERT_TRUE(manager.reloadScene());
    world.frame(0.02f);
    EXPECT_EQ(calls(), (Lines{"destroy LevelRoot", "awake LevelRoot", "start LevelRoot"}));
    EXPECT_EQ(manager.activeSceneIndex(), 1);

    ASSERT_TRUE(manager.loadSceneFile("test/extra.json"));  // below the scenes root
    world.frame(0.02f);
    EXPECT_EQ(manager.activeSceneName(), "extra");
    // A scene loaded by file is not in the list, so its index is -1 and its name comes from the
    // file.
    EXPECT_EQ(manager.activeSceneIndex(), -1);
    calls().clear();
    // With no index to go by, the reload has to remember the file.
    ASSERT_TRUE(manager.reloadScene());
    world.frame(0.02f);
    EXPECT_EQ(calls(), (Lines{"destroy Extra", "awake Extra", "start Extra"}));
    EXPECT_EQ(manager.activeSceneName(), "extra");
}

TEST_F(ManagerTest, KeptObjectsSurviveAndTheNextSceneCanReferToThem) {
    start("Menu");
    Object* music = world.find("Music");
    // Marked before the load is asked for, because references are resolved while the file is read,
    // with the old scene still in place.
    world.keepAcrossLoads(music);
    ASSERT_TRUE(manager.loadScene("WithMusic")) << manager.lastErrors().size();
    world.frame(0.02f);
    // Music is missing from this list: it is neither destroyed nor woken a second time.
    EXPECT_EQ(calls(), Lines{"destroy MenuRoot"});
    EXPECT_EQ(world.find("Music"), music);
    auto* player = world.findFirst<scenetest::Probe>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->target, music);
}

TEST_F(ManagerTest, TheActiveScenesTemplatesLiveWhileItIsActive) {
    start("Level");
    Object* cone = manager.sceneTemplate("Cone");
    ASSERT_NE(cone, nullptr);
    auto* probe = world.findFirst<scenetest::Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->prefab, cone);
    // The template exists, but a search of the world does not see it.
    EXPECT_EQ(world.find("Cone"), nullptr);
    Object* copy = world.instantiate(*probe->prefab);
    ASSERT_NE(copy, nullptr);
    // A copy wakes inside instantiate(). No frame has run since, so its start has not been called
    // yet.
    EXPECT_EQ(calls(), Lines{"awake Cone"});

    // Level's objects and templates end with this switch, so the pointers taken above must not be
    // used after it.
    start("Menu");
    EXPECT_EQ(manager.sceneTemplate("Cone"), nullptr);
}

}  // namespace
