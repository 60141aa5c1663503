// The house ad as the window shows it: up while a video plays, its countdown, a close button
// that ends the video early without a reward, the banner strip and the reminder toast.
#include <limits>

#include "AdsFixture.h"
#include "ads/InterstitialAds.h"
#include "ads/SharedVideoOffers.h"
#include "host/Input.h"
#include "host/notifications/LocalNotifications.h"
#include "host/ui/Button.h"
#include "host/ui/UiSystem.h"
#include "platform/render/HouseAdPanel.h"

namespace adstest {
namespace {

// Runs the panel on the local ad service, where loading and playback take frame time instead of
// waiting for answers by hand. The engine belongs to the base class, so it is built before the
// panel and destroyed after it.
class Panel : public AdsFixture {
protected:
    Panel() : panel(*engine) {
        platform::useLocalAds(*engine);
        ads().setSeed(1);
    }
    // Runs while the base still holds the engine, so the panel detaches from a live one.
    ~Panel() override { panel.detach(); }
    host::Button* closeButton() { return panel.fullScreen()->findChild("Close")->get<host::Button>(); }
    platform::HouseAdPanel panel;
};

TEST_F(Panel, CountsDownToTheRewardAndClosesOnlyWhenAsked) {
    prefs().setInt(kMoneyKey, 0);
    auto* offer = make<game::odulluoyun>("Offer");
    frames(1);
    EXPECT_FALSE(ads().rewardedVideo().isLoaded()) << "the local service fills after a delay";
    frames(3);
    ASSERT_TRUE(ads().rewardedVideo().isLoaded());
    EXPECT_FALSE(panel.fullScreen()->activeSelf());
    world().time().setTimeScale(0.5f);
    call(*offer, "ac");
    frames(1);
    EXPECT_TRUE(panel.fullScreen()->activeSelf());
    const double before = world().time().time();
    frames(2);
    EXPECT_EQ(world().time().time(), before) << "the game stands still behind the ad";
    EXPECT_EQ(world().time().timeScale(), 0.5f) << "and keeps its time scale for afterwards";
    EXPECT_EQ(panel.countdown()->text, "Reward in 5 s  (closing now gives no reward)");
    // The label falls by 2 over six 0.25 s frames, so it follows frame time: at the 0.5 scale
    // these 1.5 s would count as 0.75 s, and the world clock stands still.
    frames(6);  // 2 s
    EXPECT_EQ(panel.countdown()->text, "Reward in 3 s  (closing now gives no reward)");
    // Another 3.5 s run past the end of the countdown; the money arrives then, not on closing.
    frames(14);
    EXPECT_EQ(prefs().getInt(kMoneyKey), 1000);
    EXPECT_EQ(panel.countdown()->text, "Reward earned: close to collect it");
    EXPECT_TRUE(panel.fullScreen()->activeSelf()) << "the player closes it";
    EXPECT_TRUE(engine->ui->tap(*closeButton()));
    frames(1);
    EXPECT_FALSE(panel.fullScreen()->activeSelf());
    const double closed = world().time().time();
    frames(1);
    EXPECT_GT(world().time().time(), closed) << "and goes on once it has gone";

    // Closed early: no reward.
    frames(3);
    // Five frames, 1.25 s, have passed since the tap, which leaves the next video time to load.
    call(*offer, "ac");
    frames(4);
    EXPECT_TRUE(engine->ui->tap(*closeButton()));
    // 7.5 s outlasts the whole countdown, so a reward still pending from the closed video would
    // show as 2000.
    frames(30);
    EXPECT_EQ(prefs().getInt(kMoneyKey), 1000);
}

TEST_F(Panel, AnAdLongerThanTheIntRangeCountsFromTheLargestWholeNumber) {
    auto* offer = make<game::odulluoyun>("Offer");
    frames(4);
    ASSERT_TRUE(ads().rewardedVideo().isLoaded());
    // Both lengths lie beyond int, and converting such a double directly is undefined in C++, so
    // the label has to stop at 2147483647.
    for (double seconds : {1e300, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(seconds);
        ads().setShowSeconds(seconds);
        call(*offer, "ac");
        frames(1);
        ASSERT_TRUE(panel.fullScreen()->activeSelf());
        EXPECT_EQ(panel.countdown()->text, "Reward in 2147483647 s  (closing now gives no reward)");
        EXPECT_TRUE(engine->ui->tap(*closeButton()));
        frames(4);
        ASSERT_TRUE(ads().rewardedVideo().isLoaded());
    }
}

TEST_F(Panel, BannerStripAndReminderToast) {
    make<game::banner>("Banner");
    frames(4);
    EXPECT_TRUE(panel.bannerStrip()->activeSelf());
    host::NotificationRequest r;
    r.Title = "Truck Parking";
    r.Message = "Don't forget to claim your Free Gift!";
    // The request carries only a title and a message, no delivery time, and the toast is expected
    // on the next frame.
    engine->notifications->schedule(r);
    frames(1);
    ASSERT_TRUE(panel.toast()->activeSelf());
    EXPECT_EQ(panel.toast()->findChild("Box")->get<host::Label>()->text,
              "Truck Parking: Don't forget to claim your Free Gift!");
    frames(24);  // 6 s
    EXPECT_FALSE(panel.toast()->activeSelf());
}

}  // namespace
}  // namespace adstest
