// The scenario command `drive PATH [SECONDS]` seen from the runner's output: a drive that
// runs out of time is a failed check naming the line, how far it got and what held it up;
// a wrong line is an error naming what is wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/GameSetup.h"
#include "host/scenario/ScenarioRunner.h"

namespace {

struct Outcome {
    // Both a failed check and a wrong line give 1, so the tests also look at the text to tell them
    // apart.
    int exit = 0;
    std::string output;
};

Outcome runScript(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + "/" + name;
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the runner reads it.
    std::ofstream(path) << "scene " << TRUCKGAME_SOURCE_DIR << "/scenes/test/drive.json\n" << text;
    host::ScenarioRunner runner(
        [] { return game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR); });
    std::ostringstream out;
    Outcome r;
    r.exit = runner.runAll({path}, out);
    r.output = out.str();
    return r;
}

TEST(DriveCommand, ARouteThatStaysBlockedFailsNamingTheLineTheWaypointTheDistanceAndTheBlock) {
    Outcome r = runScript("walled.txt",
                          "move Truck -38 0 0\n"
                          "frames 1\n"
                          "drive Routes/Walled 20\n"
                          "expect scene drive\n");
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.output.find(
                  "walled.txt:4: failed: drive Routes/Walled 20 (actual: not standing at the end after 20 s: "
                  "reached P0 (1 of 3 waypoints), "),
              std::string::npos)
        << r.output;
    // The distances themselves are left out of the match; only their wording, the waypoint names
    // and the final speed are fixed.
    EXPECT_NE(r.output.find(" m from P1, "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(" m from the end P2, speed 0.0 m/s"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("braking for Wall"), std::string::npos) << r.output;
    // The script went on after the failed drive.
    EXPECT_NE(r.output.find("\n1 passed, 1 failed\n"), std::string::npos) << r.output;
}

TEST(DriveCommand, AVehicleTakenAwayDuringTheDriveEndsItAsAFailedCheck) {
    // The truck's level is removed two seconds in, the truck with it.
    const std::string scene = ::testing::TempDir() + "/gone.json";
    // The truck is a child of the level and goes with it, while the route is a separate root and
    // stays. P0 is 30 m away, too far to be reached in the two seconds.
    std::ofstream(scene) << R"({ "objects": [
  { "name": "Level", "components": [ { "type": "TimedRemover", "delay": 2 } ],
    "children": [ { "name": "Truck", "template": "vehicles/truck1" } ] },
  { "name": "Route", "children": [ { "name": "P0", "position": [0, 0, 30] }, { "name": "P1", "position": [0, 0, 60] } ] }
] })";
    Outcome r = runScript("gone.txt", "scene " + scene + "\ndrive Route 20\nexpect count @Player == 0\n");
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(
        r.output.find("gone.txt:3: failed: drive Route 20 (actual: the player's vehicle went away after 2 s; "
                      "reached no waypoint yet"),
        std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("\n1 passed, 1 failed\n"), std::string::npos) << r.output;
}

TEST(DriveCommand, MistakesOfTheLineAreErrors) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"drive\n", ":2: error: usage: drive PATH [SECONDS]"},
        {"drive Routes/Straight 10 more\n", ":2: error: unexpected words after the command: \"more\""},
        {"drive Routes/Straight 0\n", ":2: error: drive: seconds must be a number in (0, 36000]"},
        {"drive Routes/Straight soon\n", ":2: error: drive: seconds must be a number in (0, 36000]"},
        {"drive Nowhere\n", ":2: error: unknown address \"Nowhere\""},
        {"drive Routes/Empty\n", ":2: error: drive: the route Routes/Empty has no waypoints"},
        {"drive Routes/Push 40 push\n", ":2: error: drive: push needs the tags of what to push"},
        {"drive Routes/Push 40 50 push kargo\n", ":2: error: unexpected words after the command: \"50\""},
        {"call Truck.SetActive false\ndrive Routes/Straight\n",
         ":3: error: drive: no shown object tagged \"Player\" has a vehicle controller"},
    };
    for (const auto& c : cases) {
        // Every case rewrites the same script file and gets a new runner, so one mistake cannot
        // affect the next.
        Outcome r = runScript("mistake.txt", c.line);
        EXPECT_EQ(r.exit, 1) << c.line;
        EXPECT_NE(r.output.find(std::string("mistake.txt") + c.message), std::string::npos)
            << c.line << r.output;
    }
}

}  // namespace
