#pragma once
// The advertising service: rewarded videos (one shared instance for the whole application
// and rewarded ad objects made per video), interstitials and a banner view. There is no ad
// network behind it on desktop, headless or in the browser; the service is a stand-in
// whose answers come from outside: scenario scripts and tests call `answer`, and the game
// window switches on the automatic answers described below.
//
// Life of a full-screen ad (shared video, rewarded ad object, interstitial):
//   load(...)  on an empty ad: a load is pending. On a pending or loaded ad, or one now
//              showing, a load changes nothing (one pending load answers every request).
//   show()     on a loaded ad: it is showing and sends `opening` at once. On an ad that has
//              not loaded (or is already showing): nothing happens, nothing is sent, and
//              nothing pays.
// Answers, each given to every ad in the state it answers, in the order the ads were made
// (the shared video first, banners last). Only ads in that state when the answer begins
// hear it: a load asked for by a handler of this very answer waits for the next one.
//   LoadOk     pending loads are loaded; `loaded`.
//   LoadFail   pending loads fail; the ad is empty again; `failedToLoad(kNoFillMessage)`.
//   Reward     rewarded videos now showing grant their reward, once per show; the shared
//              video sends `rewarded`, an ad object `earnedReward`, both with reward()
//              (10 "coins" unless set otherwise). Interstitials pay nothing.
//   Close      ads now showing close: they are empty again (not loaded) and send `closed`.
//   ShowFail   ads now showing fail: empty again (the video is spent, and no `closed`
//              follows); `failedToShow(kShowFailMessage)`.
// Banners load with the same LoadOk / LoadFail answers; a loaded banner is on screen until
// hidden or destroyed.
//
// Notifications are delivered on the main thread at the moment the service answers: inside
// show() for `opening`, inside answer() (or the frame's end, automatic answers) for the
// rest. They use host::Event, so listeners registered with an owning component are gone
// with it; the shared video lives as long as the service and never calls the handlers of
// components that have been destroyed.
//
// Automatic answers (the game window), all in real time (which goes on while the game is
// paused) and at the end of a frame:
//   - a pending load is answered fillDelay() seconds after the frame in which it was asked
//     for (0: at the end of that frame): loaded with the chance fillRate(), else failed
//     with kNoFillMessage; banners alike;
//   - a full-screen ad that has been showing for showSeconds() grants its reward, if it is
//     a rewarded video, and, with autoClose(), closes. Without it the ad stays on screen
//     until the player closes it (answer(Close)): before the countdown ends that closes it
//     without a reward.
// Off unless switched on, so scripts and tests get only the answers they give.
//
// The ad objects are owned by whoever made them (shared_ptr); apart from the shared video
// the service keeps no ad alive, except one that is on screen: as a real service does, it
// holds that until it closes, so an interstitial shown as its scene ends stays up over the
// next one (whose components hear nothing of it). One that is dropped or destroyed gets no
// further answers.
//
// The engine owns one service, a system of its world: components reach it with
// `world().system<host::AdService>()`.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Event.h"
#include "host/Services.h"
#include "host/World.h"

namespace host {

// What is asked for with a load. The default request has no targeting and no extras.
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
    bool operator==(const AdRequest&) const = default;
};

inline AdRequest defaultAdRequest() {
    return {};
}

struct AdReward {
    double amount = 0;
    std::string type;
};

enum class AdAnswer { LoadOk, LoadFail, Reward, Close, ShowFail };

// The script words "load-ok", "load-fail", "reward", "close", "show-fail"; false for others.
bool adAnswerFromWord(const std::string& word, AdAnswer& out);

class AdService;

// What the three full-screen formats share: the load / show life and its notifications.
class FullScreenAd {
public:
    enum class State { Empty, Loading, Loaded, Showing };

    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;
    virtual ~FullScreenAd() = default;

    Event<> loaded;
    Event<const std::string&> failedToLoad;  // the service's message
    Event<> opening;
    Event<const std::string&> failedToShow;  // the service's message
    Event<> closed;

    void show();
    bool isLoaded() const { return state_ == State::Loaded; }
    bool isShowing() const { return state_ == State::Showing; }
    // A rewarded format, and whether the show now on screen has granted its reward.
    bool isRewarded() const { return paysReward(); }
    bool rewardGranted() const { return rewardGranted_; }
    bool destroyed() const { return destroyed_; }
    State state() const { return state_; }
    const std::string& unitId() const { return unitId_; }
    const AdRequest& lastRequest() const { return request_; }

protected:
    explicit FullScreenAd(std::string unitId) : unitId_(std::move(unitId)) {}
    void requestLoad(const AdRequest& request);
    // Gone for good: empty, and no further loads, shows or answers.
    void discard();
    // Rewarded formats send their own reward notification.
    virtual bool paysReward() const { return false; }
    virtual void raiseReward(const AdReward&) {}

    std::string unitId_;
    bool destroyed_ = false;

private:
    friend class AdService;
    State state_ = State::Empty;
    AdRequest request_;
    bool rewardGranted_ = false;
    AdService* service_ = nullptr;  // which holds it while it is on screen
    double shownAt_ = -1;           // real time the automatic answers first saw this show
    double loadAskedAt_ = -1;       // real time the automatic answers first saw this load
};

// The rewarded-video instance shared by the whole application; loaded again and again,
// with the unit id given at each load.
class RewardedVideo : public FullScreenAd {
public:
    Event<const AdReward&> rewarded;
    void load(const std::string& unitId, const AdRequest& request = defaultAdRequest());

private:
    friend class AdService;
    RewardedVideo() : FullScreenAd({}) {}
    bool paysReward() const override { return true; }
    void raiseReward(const AdReward& r) override { rewarded.raise(r); }
};

// A rewarded ad object: made for one unit id, one per video.
class RewardedAd : public FullScreenAd {
public:
    Event<const AdReward&> earnedReward;
    void load(const AdRequest& request = defaultAdRequest()) { requestLoad(request); }

private:
    friend class AdService;
    explicit RewardedAd(std::string unitId) : FullScreenAd(std::move(unitId)) {}
    bool paysReward() const override { return true; }
    void raiseReward(const AdReward& r) override { earnedReward.raise(r); }
};

// A full-screen interstitial. Once destroyed it neither loads, shows nor hears answers.
class Interstitial : public FullScreenAd {
public:
    void load(const AdRequest& request = defaultAdRequest()) { requestLoad(request); }
    void destroy();

private:
    friend class AdService;
    explicit Interstitial(std::string unitId) : FullScreenAd(std::move(unitId)) {}
};

enum class AdSize { Banner, LargeBanner, SmartBanner };
enum class AdPosition { Top, Bottom };

// A banner strip: on screen once loaded, unless hidden or destroyed.
class BannerView {
public:
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    Event<> loaded;
    Event<const std::string&> failedToLoad;

    void load(const AdRequest& request = defaultAdRequest());
    void show() { hidden_ = false; }
    void hide() { hidden_ = true; }
    void destroy();
    bool isLoaded() const { return loaded_; }
    bool isLoading() const { return loading_; }
    bool isVisible() const { return loaded_ && !hidden_ && !destroyed_; }
    bool destroyed() const { return destroyed_; }
    const std::string& unitId() const { return unitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

private:
    friend class AdService;
    BannerView(std::string unitId, AdSize size, AdPosition position)
        : unitId_(std::move(unitId)), size_(size), position_(position) {}
    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    bool loading_ = false;
    bool loaded_ = false;
    bool hidden_ = false;
    bool destroyed_ = false;
    double loadAskedAt_ = -1;
};

class AdService : public System {
public:
    static constexpr const char* kNoFillMessage = "No fill";
    static constexpr const char* kShowFailMessage = "The ad could not be shown";
    static constexpr double kAutoShowSeconds = 1.0;

    AdService();
    ~AdService() override;
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    // The stand-in is ready at once: `done` is called before this returns.
    void initialize(const std::function<void()>& done = {});
    bool initialized() const { return initialized_; }

    RewardedVideo& rewardedVideo() { return *shared_; }
    std::shared_ptr<RewardedAd> createRewardedAd(const std::string& unitId);
    std::shared_ptr<Interstitial> createInterstitial(const std::string& unitId);
    std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size = AdSize::Banner,
                                             AdPosition position = AdPosition::Top);

    // Gives one answer to every ad waiting for it (see the top of this file); how many heard it.
    int answer(AdAnswer answer);

    const AdReward& reward() const { return reward_; }
    void setReward(AdReward reward) { reward_ = std::move(reward); }

    void setAutomatic(bool on) { automatic_ = on; }
    bool automatic() const { return automatic_; }
    // How the automatic answers fill and show (see the top of this file). A rate outside
    // [0, 1] is held to it; negative times count as 0.
    void setFill(double delaySeconds, double rate);
    double fillDelay() const { return fillDelay_; }
    double fillRate() const { return fillRate_; }
    void setShowSeconds(double seconds) { showSeconds_ = seconds > 0 ? seconds : 0; }
    double showSeconds() const { return showSeconds_; }
    void setAutoClose(bool on) { autoClose_ = on; }
    bool autoClose() const { return autoClose_; }
    void setSeed(std::uint64_t seed) { random_.setSeed(seed); }

    // For the window and reports: whether a full-screen ad or a banner is on screen.
    bool fullScreenShowing() const;
    bool bannerVisible() const;
    // The full-screen ad on screen (the first one, if several), or none.
    std::shared_ptr<FullScreenAd> showingAd() const;
    // Seconds of its countdown still to go at real time `now` (the whole countdown before
    // the automatic answers have seen it).
    double secondsLeft(const FullScreenAd& ad, double now) const;

    void endFrame(World& world) override;

private:
    std::vector<std::shared_ptr<FullScreenAd>> liveAds() const;
    std::vector<std::shared_ptr<BannerView>> liveBanners() const;
    void autoAnswer(double now);
    // One answer to one ad that waits for it; false when it does not.
    bool deliver(FullScreenAd& ad, AdAnswer answer, const AdReward& reward);
    bool deliver(BannerView& banner, AdAnswer answer);
    bool fills();
    friend class FullScreenAd;
    void holdOnScreen(FullScreenAd* ad);
    void releaseFromScreen(FullScreenAd* ad);

    std::shared_ptr<RewardedVideo> shared_;
    std::vector<std::weak_ptr<FullScreenAd>> ads_;
    std::vector<std::weak_ptr<BannerView>> banners_;
    std::vector<std::shared_ptr<FullScreenAd>> onScreen_;
    AdReward reward_{10.0, "coins"};
    bool initialized_ = false;
    bool automatic_ = false;
    bool autoClose_ = true;
    double fillDelay_ = 0;
    double fillRate_ = 1;
    double showSeconds_ = kAutoShowSeconds;
    Random random_{0xad5eedu};
};

}  // namespace host
