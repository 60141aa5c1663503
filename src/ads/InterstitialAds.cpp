/*
 * Keeps an interstitial loading or ready, and runs the banner from its scene's start to its end. A
 * show request starts a sequence that waits for the current interstitial to load; closing it calls
 * the loader again, so the next one is fetched without being asked. Where the world has no ad
 * service, nothing is created.
 */
#include "ads/InterstitialAds.h"

#include "ads/AdUnits.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/ads/AdService.h"

namespace game {

// --- interstitials ---

void InterstitialOffer::YeniReklamAl() {
    host::AdService* ads = world().system<host::AdService>();
    if (!ads) return;
    // The old interstitial is destroyed before its pointer is overwritten.
    if (ad_) ad_->destroy();
    ad_ = ads->createInterstitial(adUnitId(world(), kInterstitialUnit));
    listen(ad_->closed, [this] { YeniReklamAl(); });
    ad_->load(host::defaultAdRequest());
}

void InterstitialOffer::ReklamAc(bool goster) {
    if (goster) requestShow();
}

void InterstitialOffer::requestShow() {
    host::log("Çalıştı");
    startSequence(showWhenLoaded(), "showWhenLoaded");
}

host::Sequence InterstitialOffer::showWhenLoaded() {
    // Looks at whichever interstitial is current on each frame: a reload in between is
    // shown once it has loaded.
    for (;;) {
        if (ad_ && ad_->isLoaded()) {
            ad_->show();
            co_return;
        }
        // Gives control back until the next frame; without it the loop would never let the load
        // finish.
        co_await host::wait::frame();
    }
}

void gecisreklam::start() {
    YeniReklamAl();
    if (reklamdosyam) reklamdosyam->setEnabled(false);
}

void gecisreklam::gostersene() {
    requestShow();
}

void ReklamInterstitial::start() {
    YeniReklamAl();
    world().services().graphics.setQualityLevel(0);
}

// --- banner ---

void banner::start() {
    host::AdService* ads = world().system<host::AdService>();
    if (!ads) return;
    view_ = ads->createBanner(adUnitId(world(), kBannerUnit), host::AdSize::Banner, host::AdPosition::Top);
    view_->load(host::defaultAdRequest());
}

void banner::onDestroy() {
    // The view is null when start() found no ad service.
    if (view_) view_->destroy();
}

void banner::bannerkapat() {
    if (view_) view_->hide();
}

void banner::bannerac() {
    if (view_) view_->show();
}

// --- kontrol ---

void kontrol::start() {
    if (reklamlar) reklamlar->setActive(false);
}

}  // namespace game
