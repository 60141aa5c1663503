// The stand-in advertising service as the game's ad components will use it: the life of a
// video from load to close, who hears an answer, and listeners that go with their owners.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/World.h"
#include "host/ads/AdService.h"

namespace host {
namespace {

using Journal = std::vector<std::string>;

std::string rewardText(const AdReward& r) {
    std::ostringstream s;
    s << "reward " << r.amount << " " << r.type;
    return s.str();
}

// Journals every notification of a full-screen ad under a short name.
void journalAll(FullScreenAd& ad, Journal& j, Component* owner = nullptr) {
    ad.loaded.add([&j] { j.push_back("loaded"); }, owner);
    ad.failedToLoad.add([&j](const std::string& m) { j.push_back("failedToLoad " + m); }, owner);
    ad.opening.add([&j] { j.push_back("opening"); }, owner);
    ad.failedToShow.add([&j](const std::string& m) { j.push_back("failedToShow " + m); }, owner);
    ad.closed.add([&j] { j.push_back("closed"); }, owner);
}

// One step of a case: "load", "show", or an answer word.
void play(AdService& ads, FullScreenAd& ad, const std::function<void()>& load, const std::string& steps) {
    std::istringstream in(steps);
    std::string step;
    while (in >> step) {
        AdAnswer answer;
        if (step == "load")
            load();
        else if (step == "show")
            ad.show();
        else if (adAnswerFromWord(step, answer))
            ads.answer(answer);
        else
            FAIL() << "bad step " << step;
    }
}

struct LifeCase {
    const char* steps;
    Journal heard;
    FullScreenAd::State after;
};

const LifeCase kRewardedLife[] = {
    {"load load-ok show reward close",
     {"loaded", "opening", "reward 10 coins", "closed"},
     FullScreenAd::State::Empty},
    // Closed early: no reward came.
    {"load load-ok show close", {"loaded", "opening", "closed"}, FullScreenAd::State::Empty},
    // Nothing loaded, nothing shown: no answer reaches it and nothing pays.
    {"show reward close load-ok", {}, FullScreenAd::State::Empty},
    {"load show reward close", {}, FullScreenAd::State::Loading},
    {"load show reward close load-ok", {"loaded"}, FullScreenAd::State::Loaded},
    {"load load-fail", {"failedToLoad No fill"}, FullScreenAd::State::Empty},
    {"load load-fail load-ok show reward", {"failedToLoad No fill"}, FullScreenAd::State::Empty},
    {"load load-fail load load-ok", {"failedToLoad No fill", "loaded"}, FullScreenAd::State::Loaded},
    // A failed show spends the video: no reward, no close, not loaded.
    {"load load-ok show show-fail reward close show",
     {"loaded", "opening", "failedToShow The ad could not be shown"},
     FullScreenAd::State::Empty},
    // One reward per show, one opening per show; a load while showing changes nothing.
    {"load load-ok show show load reward reward", {"loaded", "opening", "reward 10 coins"}, FullScreenAd::State::Showing},
    // Loads while one is pending or loaded are the same load.
    {"load load load-ok load load-ok", {"loaded"}, FullScreenAd::State::Loaded},
    // After a close the next video loads and pays again.
    {"load load-ok show reward close load load-ok show reward",
     {"loaded", "opening", "reward 10 coins", "closed", "loaded", "opening", "reward 10 coins"},
     FullScreenAd::State::Showing},
};

TEST(AdService, RewardedVideoLifeFromLoadToClose) {
    for (const bool shared : {true, false}) {
        for (const auto& c : kRewardedLife) {
            SCOPED_TRACE(std::string(shared ? "shared video: " : "rewarded ad object: ") + c.steps);
            AdService ads;
            Journal j;
            std::shared_ptr<RewardedAd> object;
            FullScreenAd* ad = nullptr;
            std::function<void()> load;
            if (shared) {
                RewardedVideo& video = ads.rewardedVideo();
                video.rewarded.add([&j](const AdReward& r) { j.push_back(rewardText(r)); });
                load = [&video] { video.load("video-unit"); };
                ad = &video;
            } else {
                object = ads.createRewardedAd("object-unit");
                object->earnedReward.add([&j](const AdReward& r) { j.push_back(rewardText(r)); });
                load = [&object] { object->load(); };
                ad = object.get();
            }
            journalAll(*ad, j);
            play(ads, *ad, load, c.steps);
            EXPECT_EQ(j, c.heard);
            EXPECT_EQ(ad->state(), c.after);
            EXPECT_EQ(ad->isLoaded(), c.after == FullScreenAd::State::Loaded);
        }
    }
}

TEST(AdService, InterstitialShowsAndClosesButPaysNothingAndIsDeafOnceDestroyed) {
    const LifeCase cases[] = {
        {"load load-ok show reward close", {"loaded", "opening", "closed"}, FullScreenAd::State::Empty},
        {"show load load-ok show show-fail", {"loaded", "opening", "failedToShow The ad could not be shown"},
         FullScreenAd::State::Empty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        AdService ads;
        Journal j;
        auto ad = ads.createInterstitial("between-levels");
        journalAll(*ad, j);
        play(ads, *ad, [&] { ad->load(); }, c.steps);
        EXPECT_EQ(j, c.heard);
        EXPECT_EQ(ad->state(), c.after);
    }

    AdService ads;
    Journal j;
    auto ad = ads.createInterstitial("between-levels");
    journalAll(*ad, j);
    ad->load();
    ad->destroy();
    ads.answer(AdAnswer::LoadOk);
    ad->load();
    ads.answer(AdAnswer::LoadOk);
    ad->show();
    EXPECT_EQ(j, Journal{});
    EXPECT_FALSE(ad->isLoaded());
}

TEST(AdService, OneAnswerReachesEveryAdWaitingForItAndEveryListener) {
    AdService ads;
    Journal j;
    RewardedVideo& video = ads.rewardedVideo();
    video.rewarded.add([&j](const AdReward& r) { j.push_back("fuel offer " + rewardText(r)); });
    video.rewarded.add([&j](const AdReward& r) { j.push_back("money offer " + rewardText(r)); });
    video.loaded.add([&j] { j.push_back("video loaded"); });
    auto first = ads.createRewardedAd("unit-a");
    auto second = ads.createRewardedAd("unit-b");
    auto interstitial = ads.createInterstitial("unit-c");
    auto banner = ads.createBanner("unit-d");
    struct Named {
        FullScreenAd* ad;
        std::string name;
    };
    for (const Named& n : {Named{first.get(), "a"}, Named{second.get(), "b"}, Named{interstitial.get(), "c"}})
        n.ad->loaded.add([&j, name = n.name] { j.push_back(name + " loaded"); });
    banner->loaded.add([&j] { j.push_back("banner loaded"); });

    video.load("video-unit");
    first->load();
    second->load();
    interstitial->load();
    banner->load();
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(ads.answer(AdAnswer::LoadOk), 5);
    EXPECT_EQ(j, (Journal{"video loaded", "a loaded", "b loaded", "c loaded", "banner loaded"}));
    EXPECT_TRUE(banner->isVisible());

    j.clear();
    video.show();
    ads.answer(AdAnswer::Reward);
    EXPECT_EQ(j, (Journal{"fuel offer reward 10 coins", "money offer reward 10 coins"}));

    // Nothing waiting: the answer goes unheard.
    EXPECT_EQ(ads.answer(AdAnswer::LoadFail), 0);
}

class Offer : public Component {
    HOST_COMPONENT(Offer)
};

TEST(AdService, ListenersOfDestroyedComponentsAreNotCalledByTheSharedVideo) {
    AdService ads;
    World world;
    Journal j;
    RewardedVideo& video = ads.rewardedVideo();
    Object* gone = world.createObject("GoneWithTheScene");
    Object* kept = world.createObject("StillHere");
    auto* goneOffer = gone->add<Offer>();
    auto* keptOffer = kept->add<Offer>();
    goneOffer->listen(video.rewarded, [&j](const AdReward&) { j.push_back("gone paid"); });
    goneOffer->listen(video.closed, [&j] { j.push_back("gone reloads"); });
    keptOffer->listen(video.rewarded, [&j](const AdReward&) { j.push_back("kept paid"); });
    keptOffer->listen(video.closed, [&j] { j.push_back("kept reloads"); });

    world.destroy(gone);
    world.frame(0.02f);
    video.load("video-unit");
    ads.answer(AdAnswer::LoadOk);
    video.show();
    ads.answer(AdAnswer::Reward);
    ads.answer(AdAnswer::Close);
    EXPECT_EQ(j, (Journal{"kept paid", "kept reloads"}));
}

// The game's own pattern: a closed handler throws its ad away and makes and loads the next.
TEST(AdService, HandlersMayReplaceTheirAdWhileItSpeaks) {
    AdService ads;
    Journal j;
    std::shared_ptr<Interstitial> current;
    std::function<void()> fresh = [&] {
        if (current) current->destroy();
        current = ads.createInterstitial("between-levels");
        current->closed.add([&] {
            j.push_back("closed");
            fresh();
        });
        current->load();
    };
    fresh();
    ads.answer(AdAnswer::LoadOk);
    Interstitial* firstOne = current.get();
    current->show();
    EXPECT_EQ(ads.answer(AdAnswer::Close), 1);
    EXPECT_EQ(j, Journal{"closed"});
    EXPECT_NE(current.get(), firstOne);
    // The replacement asked for its load during the close: the close did not answer it.
    EXPECT_EQ(current->state(), FullScreenAd::State::Loading);
    ads.answer(AdAnswer::LoadOk);
    EXPECT_TRUE(current->isLoaded());

    // An ad destroyed by an earlier handler of the same answer hears nothing of it.
    auto early = ads.createInterstitial("a");
    auto late = ads.createInterstitial("b");
    early->loaded.add([&] { late->destroy(); });
    late->loaded.add([&] { j.push_back("late loaded"); });
    early->load();
    late->load();
    EXPECT_EQ(ads.answer(AdAnswer::LoadOk), 1);
    EXPECT_EQ(j, Journal{"closed"});

    // A rewarded ad object dropped by its opening handler stays on screen, held by the
    // service, until it closes; then it is gone and frees cleanly.
    auto object = ads.createRewardedAd("unit");
    object->opening.add([&] { object.reset(); });
    object->load();
    ads.answer(AdAnswer::LoadOk);
    object->show();
    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(ads.fullScreenShowing());
    EXPECT_EQ(ads.answer(AdAnswer::Close), 1);
    EXPECT_FALSE(ads.fullScreenShowing());
    EXPECT_EQ(ads.answer(AdAnswer::Reward), 0);
    EXPECT_EQ(ads.answer(AdAnswer::Close), 0);
}

TEST(AdService, BannerAtTheTopHidesShowsAndGoesWhenDestroyed) {
    AdService ads;
    Journal j;
    auto banner = ads.createBanner("banner-unit", AdSize::Banner, AdPosition::Top);
    banner->failedToLoad.add([&j](const std::string& m) { j.push_back("failed " + m); });
    banner->load();
    ads.answer(AdAnswer::LoadFail);
    EXPECT_EQ(j, Journal{"failed No fill"});
    EXPECT_FALSE(banner->isVisible());
    banner->load();
    ads.answer(AdAnswer::LoadOk);
    EXPECT_TRUE(ads.bannerVisible());
    banner->hide();
    EXPECT_FALSE(ads.bannerVisible());
    banner->show();
    EXPECT_TRUE(ads.bannerVisible());
    banner->destroy();
    EXPECT_FALSE(ads.bannerVisible());
    // A view dropped by its owner (its scene has gone) is off the screen too.
    auto other = ads.createBanner("banner-unit");
    other->load();
    ads.answer(AdAnswer::LoadOk);
    EXPECT_TRUE(ads.bannerVisible());
    other.reset();
    EXPECT_FALSE(ads.bannerVisible());
}

// The window's answers: loads come in at the end of the frame, a shown video pays and
// closes a little later, and the next load its closed handler asks for comes in with it.
TEST(AdService, AutomaticAnswersLoadShowPayAndCloseByThemselves) {
    AdService ads;
    World world;
    world.addSystem(&ads);
    Journal j;
    RewardedVideo& video = ads.rewardedVideo();
    video.rewarded.add([&j](const AdReward& r) { j.push_back(rewardText(r)); });
    video.closed.add([&] {
        j.push_back("closed");
        video.load("video-unit");
    });

    // Off: nothing answers by itself.
    video.load("video-unit");
    world.frame(0.1f);
    EXPECT_FALSE(video.isLoaded());

    ads.setAutomatic(true);
    world.frame(0.1f);
    EXPECT_TRUE(video.isLoaded());
    video.show();
    world.frame(0.1f);
    EXPECT_TRUE(video.isShowing());
    EXPECT_EQ(j, Journal{});
    // Real time goes on while the game is paused.
    world.time().setTimeScale(0);
    world.run(2.0f, 0.1f);
    EXPECT_EQ(j, (Journal{"reward 10 coins", "closed"}));
    EXPECT_TRUE(video.isLoaded());
    world.removeSystem(&ads);
}

}  // namespace
}  // namespace host
