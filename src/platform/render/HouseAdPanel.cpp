/*
 * Draws locally made advertisements and reminder messages over the game. The constructor builds
 * three hidden canvases once, and beginFrame then shows or hides them and rewrites the countdown
 * from the ad service's current state. Control runs the other way only through the Close button,
 * which sends an answer to the service; the panel disappears when the service stops reporting a
 * showing ad. Reminders arrive through a listener that sets the toast's text and its end time for
 * beginFrame to compare. detach() takes back both registrations, which point at this object.
 */
#include "platform/render/HouseAdPanel.h"

#include <chrono>
#include <cmath>
#include <string>

#include "host/Engine.h"
#include "host/Math.h"
#include "host/Object.h"
#include "host/ads/AdService.h"
#include "host/notifications/LocalNotifications.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Label.h"
#include "host/ui/RectTransform.h"

namespace platform {

namespace {

using host::Color;
using host::Object;

host::RectTransform* place(Object* o, host::AnchorPreset anchor, host::Vec3 size, host::Vec3 position = {}) {
    auto* r = o->add<host::RectTransform>();
    r->setAnchor(anchor);
    r->size = size;
    r->position = position;
    return r;
}

// With blocksTouches false the image is no raycast target, so touches reach what lies beneath; the
// toast uses this to avoid getting in the way of play.
host::Image* fill(Object* o, Color c, bool blocksTouches = true) {
    auto* i = o->add<host::Image>();
    i->color = c;
    i->raycastTarget = blocksTouches;
    return i;
}

host::Label* text(Object* o, const std::string& t, int size,
                  host::TextAlignment align = host::TextAlignment::MiddleCenter, Color c = Color::white()) {
    auto* l = o->add<host::Label>();
    l->text = t;
    l->fontSize = size;
    l->alignment = align;
    l->color = c;
    return l;
}

// Kept across scene loads because the panel builds its objects once and holds raw pointers to
// them. It starts inactive, so nothing shows before beginFrame decides.
Object* canvas(host::World& world, const char* name, int sortOrder) {
    Object* root = world.createObject(name);
    root->add<host::Canvas>()->sortOrder = sortOrder;
    world.keepAcrossLoads(root);
    root->setActive(false);
    return root;
}

}  // namespace

// Needs engine.ads to exist already. Without configuration, requests take 0.5 seconds, are always
// filled, and an ad runs for 5 seconds. Auto-close is off so that an ad waits for the player's
// Close button, and the clock seed makes fill results differ between runs.
void useLocalAds(host::Engine& engine) {
    const host::GameConfig& config = engine.services.config;
    host::AdService& ads = *engine.ads;
    ads.setFill(config.number("ads.local.fillDelaySeconds", 0.5), config.number("ads.local.fillRate", 1.0));
    ads.setShowSeconds(config.number("ads.local.showSeconds", 5));
    ads.setAutoClose(false);
    ads.setSeed(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    ads.setAutomatic(true);
}

HouseAdPanel::HouseAdPanel(host::Engine& engine) : engine_(&engine) {
    // Comes before both registrations, because beginFrame and the reminder listener use the built
    // objects without checking for null.
    build();
    engine.world.addSystem(this);
    // A reminder arriving while another is up replaces its text and restarts the display time;
    // they are not queued.
    reminderListener_ = engine.notifications->delivered.add([this](const host::ScheduledNotification& n) {
        toastText_->text = n.request.Title + ": " + n.request.Message;
        toastUntil_ = engine_->world.time().realtime() + kToastSeconds;
    });
    attached_ = true;
}

// The flag makes a second call do nothing, so the listener is removed once. It must run while the
// engine's world and notifications still exist.
void HouseAdPanel::detach() {
    if (!attached_) return;
    engine_->world.removeSystem(this);
    engine_->notifications->delivered.remove(reminderListener_);
    attached_ = false;
}

// Sort orders stack the canvases: banner at 900, full-screen ad at 1000, toast at 1001, so a
// reminder stays readable over an ad. The labels left empty here are filled in later through the
// stored pointers.
void HouseAdPanel::build() {
    host::World& world = engine_->world;
    const std::string product = engine_->services.application.productName;
    using A = host::AnchorPreset;

    fullScreen_ = canvas(world, "House ad", 1000);
    Object* backdrop = world.createObject("Backdrop", fullScreen_);
    place(backdrop, A::Stretch, {0, 0, 0});
    fill(backdrop, {0.06f, 0.08f, 0.11f, 0.97f});
    Object* card = world.createObject("Card", fullScreen_);
    place(card, A::Center, {1100, 560, 0}, {0, 40, 0});
    fill(card, {0.95f, 0.61f, 0.07f, 1});
    text(world.createObject("Title", card), product, 96, host::TextAlignment::MiddleCenter,
         {0.1f, 0.1f, 0.12f, 1});
    place(card->findChild("Title"), A::Top, {1000, 160, 0}, {0, -120, 0});
    Object* pitch = world.createObject("Pitch", card);
    place(pitch, A::Center, {1000, 200, 0}, {0, -60, 0});
    text(pitch, "Drive trucks and the backhoe loader through five city maps. Park, deliver, earn.", 44,
         host::TextAlignment::MiddleCenter, {0.1f, 0.1f, 0.12f, 1});
    Object* badge = world.createObject("Badge", fullScreen_);
    place(badge, A::TopLeft, {420, 80, 0}, {250, -60, 0});
    text(badge, "Advertisement", 40, host::TextAlignment::MiddleLeft, {0.8f, 0.8f, 0.8f, 1});
    Object* countdown = world.createObject("Countdown", fullScreen_);
    place(countdown, A::Bottom, {1400, 100, 0}, {0, 130, 0});
    countdown_ = text(countdown, "", 48);
    Object* close = world.createObject("Close", fullScreen_);
    place(close, A::TopRight, {260, 110, 0}, {-170, -75, 0});
    fill(close, {1, 1, 1, 0.18f});
    // The button captures the service itself, not the panel, so a click does not depend on the
    // panel's lifetime, but the service has to outlive the button. The click hides nothing
    // directly.
    host::AdService* ads = engine_->ads.get();
    close->add<host::Button>()->clicked.add([ads] { ads->answer(host::AdAnswer::Close); });
    closeText_ = text(close, "Close  X", 44);

    banner_ = canvas(world, "House banner", 900);
    Object* strip = world.createObject("Strip", banner_);
    place(strip, A::StretchTop, {-600, 90, 0}, {0, -45, 0});
    fill(strip, {0.17f, 0.24f, 0.31f, 0.95f});
    text(strip, "Ad  |  " + product + ": new maps and trucks to unlock", 36);

    toast_ = canvas(world, "Reminder toast", 1001);
    Object* box = world.createObject("Box", toast_);
    place(box, A::Bottom, {1200, 130, 0}, {0, 140, 0});
    fill(box, {0.1f, 0.1f, 0.1f, 0.92f}, false);
    toastText_ = text(box, "", 40);
}

void HouseAdPanel::beginFrame(host::World& world) {
    const double now = world.time().realtime();
    host::AdService& ads = *engine_->ads;
    const auto ad = ads.showingAd();
    fullScreen_->setActive(ad != nullptr);
    if (ad) {
        // Rounding up keeps the count from reaching 0 early: 4.2 seconds left shows 5, and 0.1
        // shows 1. saturatedInt bounds the value before it becomes an int.
        const int left = host::saturatedInt(std::ceil(ads.secondsLeft(*ad, now)));
        // An ordinary ad switches its text when the count reaches 0, but a rewarded one waits for
        // rewardGranted(), so the message follows the service's decision and not the rounded
        // number.
        if (!ad->isRewarded())
            countdown_->text =
                left > 0 ? "The game goes on in " + std::to_string(left) + " s" : "Close to go on";
        else if (ad->rewardGranted())
            countdown_->text = "Reward earned: close to collect it";
        else
            countdown_->text = "Reward in " + std::to_string(left) + " s  (closing now gives no reward)";
        closeText_->text = "Close  X";
    }
    // The banner gives way while a full-screen ad is up and returns afterwards if the service
    // still wants it. The toast ignores ads and depends on its end time alone.
    banner_->setActive(!ad && ads.bannerVisible());
    toast_->setActive(now < toastUntil_);
}

}  // namespace platform
