// The scenario runner's `ad` command: each word answers the engine's advertising service,
// and anything else is an error naming the script and line.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/Engine.h"
#include "host/ads/AdService.h"
#include "host/scenario/ScenarioRunner.h"

namespace host {
namespace {

using Journal = std::vector<std::string>;

// What one run gives back: the value runAll returned, and everything it wrote to its output
// stream, errors included.
struct ScriptRun {
    int exit = 0;
    std::string output;
};

// Runs a script against an engine whose shared video (shown as soon as it has loaded) and
// one rewarded ad object journal what they hear; both are asked to load before the script
// begins.
ScriptRun runScript(const std::string& name, const std::string& text, Journal& j) {
    const std::string path = ::testing::TempDir() + "/" + name;
    // The stream is a temporary, so it closes and flushes at the end of this statement. The runner
    // opens the same path further down and must find the whole text there.
    std::ofstream(path) << text;
    // Declared outside the factory so that the ad object still has an owner while the script runs.
    // A local inside the lambda would be released as soon as the engine was returned.
    std::shared_ptr<RewardedAd> object;
    ScenarioRunner runner([&] {
        auto engine = std::make_unique<Engine>(std::make_unique<MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR "/scenes");
        RewardedVideo& video = engine->ads->rewardedVideo();
        video.loaded.add([&j, &video] {
            j.push_back("video loaded");
            // Showing from inside the loaded handler opens the video while the load answer is
            // still going round, which is why the journals have "video opening" ahead of "object
            // loaded".
            video.show();
        });
        video.opening.add([&j] { j.push_back("video opening"); });
        video.rewarded.add([&j](const AdReward& r) { j.push_back("video rewarded " + r.type); });
        video.failedToShow.add([&j](const std::string& m) { j.push_back("video failed to show: " + m); });
        video.closed.add([&j] { j.push_back("video closed"); });
        object = engine->ads->createRewardedAd("unit");
        object->loaded.add([&j] { j.push_back("object loaded"); });
        object->failedToLoad.add([&j](const std::string& m) { j.push_back("object failed to load: " + m); });
        video.load("unit");
        object->load();
        return engine;
    });
    std::ostringstream out;
    ScriptRun r;
    r.exit = runner.runAll({path}, out);
    r.output = out.str();
    return r;
}

TEST(AdCommand, EveryWordAnswersTheService) {
    struct Case {
        const char* script;
        Journal heard;
    };
    // In the second case load-fail answers both requests, but the video has no failedToLoad
    // listener here, so only the object's line appears, and the load-ok after it finds nothing
    // loading. In the third, show-fail ends the show, so the reward and close that follow reach
    // nobody.
    const Case cases[] = {
        {"ad load-ok\nad reward\nad close\n"
         "ad show-fail\nad load-fail\n",  // nothing left waiting: unheard, and not an error
         {"video loaded", "video opening", "object loaded", "video rewarded coins", "video closed"}},
        {"ad load-fail\nad load-ok\n", {"object failed to load: No fill"}},
        {"ad load-ok\nad show-fail\nad reward\nad close\n",
         {"video loaded", "video opening", "object loaded", "video failed to show: The ad could not be shown"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Journal j;
        ScriptRun r = runScript("ads-good" + std::to_string(++n) + ".txt", c.script, j);
        EXPECT_EQ(r.exit, 0) << r.output;
        // The scripts hold no expectations, so both counts stay at zero: an ad word is neither a
        // pass nor a failure, even when no ad was waiting for it.
        EXPECT_NE(r.output.find("0 passed, 0 failed"), std::string::npos) << r.output;
        EXPECT_EQ(j, c.heard);
    }
}

TEST(AdCommand, UnknownOrMissingWordIsAnErrorWithFileAndLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"ad load-ok\nad watch\n", ":2: error: ad: expected load-ok, load-fail, reward, close or show-fail"},
        {"\n\n\nad\n", ":4: error: usage: ad load-ok|load-fail|reward|close|show-fail"},
        {"ad reward 50\n", ":1: error: ad: expected load-ok, load-fail, reward, close or show-fail"},
        {"ad LOAD-OK\n", ":1: error: ad: expected load-ok, load-fail, reward, close or show-fail"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Journal j;
        const std::string name = "ads-bad" + std::to_string(++n) + ".txt";
        ScriptRun r = runScript(name, c.script, j);
        EXPECT_EQ(r.exit, 1);
        // Joining the name and the message checks that the line number follows the file name
        // directly, whatever directory the path starts with.
        EXPECT_NE(r.output.find(name + std::string(c.message)), std::string::npos) << r.output;
    }
}

}  // namespace
}  // namespace host
