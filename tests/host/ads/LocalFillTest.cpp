// The local service's own answers, as the game window uses them: loads fill after a delay
// at a fill rate, and a shown video grants its reward only when its countdown has run out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/World.h"
#include "host/ads/AdService.h"

namespace host {
namespace {

// Puts the service in a world as a system, so each frame lets it answer by itself. Shows last 5
// seconds and stay up until a test sends Close, unless the test changes those settings.
class LocalFill : public ::testing::Test {
protected:
    LocalFill() {
        world.addSystem(&ads);
        ads.setAutomatic(true);
        ads.setAutoClose(false);
        ads.setShowSeconds(5);
    }
    // Members go in reverse order, ads before world, so the service has to leave the world here,
    // while both still exist.
    ~LocalFill() override { world.removeSystem(&ads); }
    void run(double seconds, float dt = 0.1f) {
        // Counts whole frames: 0.4 seconds at 0.1 is four. The small margin keeps a sum that lands
        // just short of the target through rounding from adding one frame more.
        for (double t = 0; t < seconds - 1e-6; t += dt) world.frame(dt, dt);
    }
    World world;
    AdService ads;
};

TEST_F(LocalFill, LoadsFillAfterTheDelay) {
    // Delay in seconds first, then the share of loads that fill. Four frames reach 0.4, short of
    // the delay; two more reach 0.6 and pass it.
    ads.setFill(0.5, 1);
    auto ad = ads.createRewardedAd("unit");
    ad->load();
    run(0.4);
    EXPECT_EQ(ad->state(), FullScreenAd::State::Loading);
    run(0.2);
    EXPECT_TRUE(ad->isLoaded());
}

TEST_F(LocalFill, FillRateDecidesHowManyLoadsFill) {
    std::vector<std::string> failures;
    ads.setFill(0, 0);
    auto never = ads.createInterstitial("unit");
    never->failedToLoad.add([&](const std::string& m) { failures.push_back(m); });
    never->load();
    run(0.1);
    EXPECT_EQ(failures, std::vector<std::string>{AdService::kNoFillMessage});
    EXPECT_EQ(never->state(), FullScreenAd::State::Empty);

    ads.setFill(0, 0.5);
    // A fixed seed makes the draws repeatable. At a rate of 0.5, 200 loads should fill about 100
    // times with a spread of about 7, so bounds of 70 and 130 leave room for a different sequence.
    ads.setSeed(42);
    int filled = 0;
    for (int i = 0; i < 200; ++i) {
        auto ad = ads.createInterstitial("unit");
        ad->load();
        run(0.1);
        filled += ad->isLoaded() ? 1 : 0;
    }
    EXPECT_GT(filled, 70);
    EXPECT_LT(filled, 130);
}

TEST_F(LocalFill, RewardOnlyWhenTheCountdownEndsAndThePlayerCloses) {
    auto ad = ads.createRewardedAd("unit");
    int rewards = 0, closes = 0;
    ad->earnedReward.add([&](const AdReward&) { ++rewards; });
    ad->closed.add([&] { ++closes; });
    ad->load();
    run(0.1);
    ad->show();
    run(3);
    // Three of the five seconds have gone. The tolerance is a little more than one 0.1 frame,
    // since the countdown moves in whole frames.
    EXPECT_NEAR(ads.secondsLeft(*ad, world.time().realtime()), 2, 0.15);
    ads.answer(AdAnswer::Close);  // the close button, early
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(closes, 1);

    // The same object loads again after its close, and the counters carry on: this show brings
    // rewards from 0 to 1 and closes from 1 to 2.
    ad->load();
    run(0.1);
    ad->show();
    run(5.1);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(ad->isShowing()) << "stays up until closed";
    EXPECT_EQ(ads.secondsLeft(*ad, world.time().realtime()), 0);
    run(2);
    EXPECT_EQ(rewards, 1) << "once per show";
    ads.answer(AdAnswer::Close);
    EXPECT_EQ(closes, 2);
}

TEST_F(LocalFill, AutoCloseEndsTheShowWithTheCountdown) {
    ads.setAutoClose(true);
    ads.setShowSeconds(1);
    RewardedVideo& video = ads.rewardedVideo();
    std::vector<std::string> heard;
    video.rewarded.add([&](const AdReward&) { heard.push_back("rewarded"); });
    video.closed.add([&] { heard.push_back("closed"); });
    video.load("unit");
    run(0.1);
    video.show();
    // Twelve frames outlast the one-second countdown, and no answer is sent by hand, so both
    // notifications come from the service, the reward first.
    run(1.2);
    EXPECT_EQ(heard, (std::vector<std::string>{"rewarded", "closed"}));
}

}  // namespace
}  // namespace host
