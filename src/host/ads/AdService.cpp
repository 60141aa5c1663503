/*
 * Moves ads and banners through their load and show states and raises the matching events. Load
 * and show requests only change an ad's state. Outcomes come later through `answer`, or through
 * `autoAnswer` at the end of a frame. Both collect strong references first and then hand the ads
 * one by one to `deliver`, which checks that the ad still waits, updates its state and raises the
 * event. `ads_` and `banners_` hold weak references in creation order, while `onScreen_` holds the
 * strong ones that keep a showing ad alive.
 */
#include "host/ads/AdService.h"

#include <algorithm>

namespace host {

// The match is exact, and `out` is left untouched when the word is unknown.
bool adAnswerFromWord(const std::string& word, AdAnswer& out) {
    static const std::pair<const char*, AdAnswer> kWords[] = {
        {"load-ok", AdAnswer::LoadOk}, {"load-fail", AdAnswer::LoadFail}, {"reward", AdAnswer::Reward},
        {"close", AdAnswer::Close},    {"show-fail", AdAnswer::ShowFail},
    };
    for (const auto& [text, answer] : kWords)
        if (word == text) {
            out = answer;
            return true;
        }
    return false;
}

// --- full-screen ads ---

void FullScreenAd::show() {
    if (destroyed_ || state_ != State::Loaded) return;
    state_ = State::Showing;
    rewardGranted_ = false;
    // -1 means the countdown has not begun; `autoAnswer` stamps the time when it first sees this
    // show.
    shownAt_ = -1;
    // `service_` is null once the service is gone; the show then goes ahead without a hold.
    if (service_) service_->holdOnScreen(this);
    // Last: a handler may drop the last owner of this ad.
    opening.raise();
}

void FullScreenAd::requestLoad(const AdRequest& request) {
    if (destroyed_ || state_ != State::Empty) return;
    // Stored only when the load is accepted, so `lastRequest` keeps describing the pending load if
    // another is asked for meanwhile.
    request_ = request;
    state_ = State::Loading;
    loadAskedAt_ = -1;
}

// An ad discarded while showing stays in `onScreen_` until `endFrame` sweeps it.
void FullScreenAd::discard() {
    destroyed_ = true;
    state_ = State::Empty;
}

void RewardedVideo::load(const std::string& unitId, const AdRequest& request) {
    // Tested before `requestLoad`, which changes the state; an ignored load must not replace the
    // unit id of the ad already pending, loaded or showing.
    if (state() == State::Empty) unitId_ = unitId;
    requestLoad(request);
}

void Interstitial::destroy() {
    discard();
}

// --- banner ---

void BannerView::load(const AdRequest&) {
    // A loaded banner refuses another load, but a failed one has both flags clear and can be asked
    // again.
    if (destroyed_ || loading_ || loaded_) return;
    loading_ = true;
    loadAskedAt_ = -1;
}

void BannerView::destroy() {
    destroyed_ = true;
    loading_ = false;
    loaded_ = false;
}

// --- the service ---

AdService::AdService() : shared_(new RewardedVideo()) {
    // The shared video goes into `ads_` before anything else, which puts it first in the order of
    // answers.
    shared_->service_ = this;
    ads_.push_back(shared_);
}

AdService::~AdService() {
    // Ads can outlive the service through their other owners; clearing the pointer stops a later
    // `show` from calling into a dead service.
    for (auto& w : ads_)
        if (auto ad = w.lock()) ad->service_ = nullptr;
}

void AdService::holdOnScreen(FullScreenAd* ad) {
    // Finds the shared owner that matches the raw pointer, since a hold needs a share of the
    // existing ownership.
    for (auto& w : ads_)
        if (auto held = w.lock(); held.get() == ad) {
            if (std::find(onScreen_.begin(), onScreen_.end(), held) == onScreen_.end())
                onScreen_.push_back(held);
            return;
        }
}

// This may drop the last stored reference, so callers of `deliver` must hold their own until the
// event has been raised.
void AdService::releaseFromScreen(FullScreenAd* ad) {
    std::erase_if(onScreen_, [ad](const std::shared_ptr<FullScreenAd>& held) { return held.get() == ad; });
}

void AdService::initialize(const std::function<void()>& done) {
    // Set before the callback, so `done` already sees `initialized()` as true.
    initialized_ = true;
    if (done) done();
}

std::shared_ptr<RewardedAd> AdService::createRewardedAd(const std::string& unitId) {
    // Expired entries are pruned whenever an ad is made, which keeps the list from growing with
    // dropped ads.
    std::erase_if(ads_, [](const std::weak_ptr<FullScreenAd>& w) { return w.expired(); });
    std::shared_ptr<RewardedAd> ad(new RewardedAd(unitId));
    ad->service_ = this;
    ads_.push_back(ad);
    return ad;
}

std::shared_ptr<Interstitial> AdService::createInterstitial(const std::string& unitId) {
    std::erase_if(ads_, [](const std::weak_ptr<FullScreenAd>& w) { return w.expired(); });
    std::shared_ptr<Interstitial> ad(new Interstitial(unitId));
    ad->service_ = this;
    ads_.push_back(ad);
    return ad;
}

std::shared_ptr<BannerView> AdService::createBanner(const std::string& unitId, AdSize size,
                                                    AdPosition position) {
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
    // Banners get no service pointer and no on-screen hold: one whose last owner lets go is no
    // longer visible.
    std::shared_ptr<BannerView> banner(new BannerView(unitId, size, position));
    banners_.push_back(banner);
    return banner;
}

// Returns strong references in creation order, so handlers may create or drop ads without
// disturbing a loop over the result.
std::vector<std::shared_ptr<FullScreenAd>> AdService::liveAds() const {
    std::vector<std::shared_ptr<FullScreenAd>> out;
    for (const auto& w : ads_)
        if (auto ad = w.lock())
            if (!ad->destroyed_) out.push_back(std::move(ad));
    return out;
}

std::vector<std::shared_ptr<BannerView>> AdService::liveBanners() const {
    std::vector<std::shared_ptr<BannerView>> out;
    for (const auto& w : banners_)
        if (auto b = w.lock())
            if (!b->destroyed_) out.push_back(std::move(b));
    return out;
}

namespace {

bool waitsFor(const FullScreenAd& ad, AdAnswer answer) {
    using State = FullScreenAd::State;
    if (ad.destroyed()) return false;
    switch (answer) {
        case AdAnswer::LoadOk:
        case AdAnswer::LoadFail:
            return ad.state() == State::Loading;
        case AdAnswer::Reward:
            // An interstitial fails the `isRewarded` test, and a second reward in the same show
            // fails the last one.
            return ad.isShowing() && ad.isRewarded() && !ad.rewardGranted();
        case AdAnswer::Close:
        case AdAnswer::ShowFail:
            return ad.isShowing();
    }
    return false;
}

}  // namespace

// The state changes before the event is raised, so a handler sees the new state and can, for
// example, call `load` from `closed` at once.
bool AdService::deliver(FullScreenAd& ad, AdAnswer answer, const AdReward& reward) {
    using State = FullScreenAd::State;
    if (!waitsFor(ad, answer)) return false;
    switch (answer) {
        case AdAnswer::LoadOk:
            ad.state_ = State::Loaded;
            ad.loaded.raise();
            break;
        case AdAnswer::LoadFail:
            ad.state_ = State::Empty;
            ad.failedToLoad.raise(kNoFillMessage);
            break;
        case AdAnswer::Reward:
            // Marked before the event, so a handler that triggers another Reward answer cannot
            // make this show pay twice.
            ad.rewardGranted_ = true;
            ad.raiseReward(reward);
            break;
        case AdAnswer::Close:
            ad.state_ = State::Empty;
            releaseFromScreen(&ad);
            ad.closed.raise();
            break;
        case AdAnswer::ShowFail:
            ad.state_ = State::Empty;
            releaseFromScreen(&ad);
            ad.failedToShow.raise(kShowFailMessage);
            break;
    }
    return true;
}

bool AdService::deliver(BannerView& b, AdAnswer answer) {
    if (b.destroyed_ || !b.loading_ || (answer != AdAnswer::LoadOk && answer != AdAnswer::LoadFail))
        return false;
    b.loading_ = false;
    if (answer == AdAnswer::LoadOk) {
        b.loaded_ = true;
        b.loaded.raise();
    } else {
        b.failedToLoad.raise(kNoFillMessage);
    }
    return true;
}

int AdService::answer(AdAnswer answer) {
    // Who is waiting is fixed before the first notification; each is checked again when
    // its turn comes, since an earlier handler may have destroyed or changed it. The
    // snapshot also keeps every ad alive while it sends.
    std::vector<std::shared_ptr<FullScreenAd>> waiting;
    for (auto& ad : liveAds())
        if (waitsFor(*ad, answer)) waiting.push_back(ad);
    std::vector<std::shared_ptr<BannerView>> banners;
    if (answer == AdAnswer::LoadOk || answer == AdAnswer::LoadFail)
        for (auto& b : liveBanners())
            if (b->loading_) banners.push_back(b);

    // Copied so that a handler calling `setReward` does not alter what the remaining ads in this
    // round pay.
    const AdReward reward = reward_;
    int heard = 0;
    // Counts accepted deliveries: if two ads wait and the first one's handler destroys the second,
    // the result is 1.
    for (auto& ad : waiting) heard += deliver(*ad, answer, reward) ? 1 : 0;
    for (auto& b : banners) heard += deliver(*b, answer) ? 1 : 0;
    return heard;
}

bool AdService::fullScreenShowing() const {
    for (const auto& ad : liveAds())
        if (ad->isShowing()) return true;
    return false;
}

bool AdService::bannerVisible() const {
    for (const auto& b : liveBanners())
        if (b->isVisible()) return true;
    return false;
}

void AdService::endFrame(World& world) {
    // Destroyed while on screen: gone from it.
    std::erase_if(onScreen_,
                  [](const std::shared_ptr<FullScreenAd>& ad) { return ad->destroyed_ || !ad->isShowing(); });
    if (automatic_) autoAnswer(world.time().realtime());
}

void AdService::setFill(double delaySeconds, double rate) {
    fillDelay_ = delaySeconds > 0 ? delaySeconds : 0;
    fillRate_ = rate < 0 ? 0 : (rate > 1 ? 1 : rate);
}

bool AdService::fills() {
    if (fillRate_ >= 1) return true;
    if (fillRate_ <= 0) return false;
    // The rate is scaled to a range of 2^32: at 0.25, a draw below 1073741824 fills. Rates of 0
    // and 1 return earlier without using up a draw.
    return static_cast<double>(random_.next()) < fillRate_ * 4294967296.0;
}

std::shared_ptr<FullScreenAd> AdService::showingAd() const {
    for (auto& ad : liveAds())
        if (ad->isShowing()) return ad;
    return nullptr;
}

double AdService::secondsLeft(const FullScreenAd& ad, double now) const {
    if (ad.shownAt_ < 0) return showSeconds_;
    // With a 1.0 second show first seen at 12.0, a call at 12.4 gives 0.6; past the end it stays
    // at 0.
    const double left = showSeconds_ - (now - ad.shownAt_);
    return left > 0 ? left : 0;
}

void AdService::autoAnswer(double now) {
    // Tolerates rounding in the time differences: an elapsed 0.9999999999 still completes a 1.0
    // second wait instead of costing one more frame.
    constexpr double kSlack = 1e-9;
    // Shows first, so that the loads their closed handlers ask for are seen below, in the
    // same frame.
    std::vector<std::shared_ptr<FullScreenAd>> showing;
    for (auto& ad : liveAds())
        if (ad->isShowing()) showing.push_back(ad);
    const AdReward reward = reward_;
    for (auto& ad : showing) {
        if (ad->destroyed_ || !ad->isShowing()) continue;
        if (ad->shownAt_ < 0) ad->shownAt_ = now;
        if (now - ad->shownAt_ < showSeconds_ - kSlack) continue;
        // Reward must precede Close, which empties the ad and would make the reward be refused.
        // With `autoClose_` off this runs again on later frames, but `waitsFor` rejects the
        // repeats.
        deliver(*ad, AdAnswer::Reward, reward);
        if (autoClose_) deliver(*ad, AdAnswer::Close, reward);
    }
    std::vector<std::shared_ptr<FullScreenAd>> loading;
    for (auto& ad : liveAds())
        if (ad->state_ == FullScreenAd::State::Loading) loading.push_back(ad);
    for (auto& ad : loading) {
        if (ad->destroyed_ || ad->state_ != FullScreenAd::State::Loading) continue;
        if (ad->loadAskedAt_ < 0) ad->loadAskedAt_ = now;
        if (now - ad->loadAskedAt_ < fillDelay_ - kSlack) continue;
        // An ad whose failure handler asks for a new load is not in this list again, so even with
        // no delay it retries once per frame rather than looping here.
        deliver(*ad, fills() ? AdAnswer::LoadOk : AdAnswer::LoadFail, reward);
    }
    for (auto& b : liveBanners()) {
        // Checking `loading_` is enough here, because `BannerView::destroy` clears it too.
        if (!b->loading_) continue;
        if (b->loadAskedAt_ < 0) b->loadAskedAt_ = now;
        if (now - b->loadAskedAt_ < fillDelay_ - kSlack) continue;
        deliver(*b, fills() ? AdAnswer::LoadOk : AdAnswer::LoadFail);
    }
}

}  // namespace host
