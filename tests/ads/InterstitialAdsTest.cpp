// Interstitials that wait until loaded, reload when closed, and stay silent when not asked;
// the banner and the advertising group switch.
#include "AdsFixture.h"
#include "ads/InterstitialAds.h"

namespace adstest {
namespace {

using game::gecisreklam;
using game::ReklamInterstitial;

// The request comes before the ad is loaded. It is logged at once, nothing shows during three
// frames, and the frame after the load brings the ad up without a second request.
TEST_F(AdsFixture, ShowWaitsUntilLoadedAndAClosedInterstitialLoadsTheNext) {
    auto* ad = make<ReklamInterstitial>("Ad");
    // Starts from a level other than 0, so the later check proves that the component lowered it.
    world().services().graphics.setQualityLevel(3);
    frames(1);
    EXPECT_EQ(world().services().graphics.qualityLevel(), 0);
    // Kept to compare with the replacement: closing destroys this ad and puts a new one, already
    // loading with the same unit, in its place.
    auto first = ad->current();
    ASSERT_TRUE(first);
    call(*ad, "ReklamAc", host::Value::ofBool(true));
    EXPECT_EQ(logCount("Çalıştı"), 1);
    frames(3);
    EXPECT_FALSE(ads().fullScreenShowing());
    answer(AdAnswer::LoadOk);
    frames(1);
    EXPECT_TRUE(first->isShowing());
    answer(AdAnswer::Close);
    EXPECT_TRUE(first->destroyed());
    ASSERT_NE(ad->current(), first);
    EXPECT_EQ(ad->current()->state(), host::FullScreenAd::State::Loading);
    EXPECT_EQ(ad->current()->unitId(), first->unitId());
}

// The ad is loaded first, so the false argument is the one thing that keeps it from showing.
TEST_F(AdsFixture, ReklamAcFalseDoesNothing) {
    auto* ad = make<ReklamInterstitial>("Ad");
    frames(1);
    answer(AdAnswer::LoadOk);
    call(*ad, "ReklamAc", host::Value::ofBool(false));
    frames(3);
    EXPECT_FALSE(ads().fullScreenShowing());
    EXPECT_TRUE(host::Log::instance().lines().empty());
}

TEST_F(AdsFixture, SwitchedOffInterstitialStillShowsOnRequest) {
    auto* ad = make<gecisreklam>("Ad");
    // Pointing the field at the component itself makes it switch itself off during the first
    // frame.
    ad->reklamdosyam = ad;
    frames(1);
    EXPECT_FALSE(ad->enabled());
    call(*ad, "gostersene");
    answer(AdAnswer::LoadOk);
    frames(1);
    EXPECT_TRUE(ads().fullScreenShowing()) << "its timed sequences go on while it is switched off";
}

TEST_F(AdsFixture, ShownInterstitialStaysUpWhenItsSceneGoes) {
    auto* ad = make<ReklamInterstitial>("Ad");
    frames(1);
    answer(AdAnswer::LoadOk);
    call(*ad, "ReklamAc", host::Value::ofBool(true));
    EXPECT_TRUE(ads().fullScreenShowing());
    // The owner goes while its ad is on screen. Closing still finds one ad to answer, but no new
    // load was started, so the LoadOk afterwards finds none and returns 0.
    world().destroy(&ad->object());
    frames(2);
    EXPECT_TRUE(ads().fullScreenShowing());
    EXPECT_EQ(answer(AdAnswer::Close), 1);
    frames(1);
    EXPECT_FALSE(ads().fullScreenShowing());
    EXPECT_EQ(answer(AdAnswer::LoadOk), 0) << "no reload by a component that is gone";
}

// Hiding and showing act on the loaded banner without another load answer. Unlike a full-screen
// ad, the banner disappears when its owner is destroyed.
TEST_F(AdsFixture, BannerHidesShowsAndGoesWithItsScene) {
    auto* b = make<game::banner>("Banner");
    frames(1);
    ASSERT_TRUE(b->view());
    EXPECT_EQ(b->view()->position(), host::AdPosition::Top);
    EXPECT_EQ(b->view()->size(), host::AdSize::Banner);
    answer(AdAnswer::LoadOk);
    EXPECT_TRUE(ads().bannerVisible());
    call(*b, "bannerkapat");
    EXPECT_FALSE(ads().bannerVisible());
    call(*b, "bannerac");
    EXPECT_TRUE(ads().bannerVisible());
    world().destroy(&b->object());
    frames(1);
    EXPECT_FALSE(ads().bannerVisible());
}

TEST_F(AdsFixture, KontrolHidesTheAdvertisingGroup) {
    auto* k = make<game::kontrol>("Kontrol");
    k->reklamlar = panel("Ads", true);
    frames(1);
    EXPECT_FALSE(k->reklamlar->activeSelf());
}

}  // namespace
}  // namespace adstest
