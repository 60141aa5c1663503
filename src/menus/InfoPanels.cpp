/*
 * Shows and hides help objects. The tutorial moves a page counter and shows the matching page
 * alone. The tag switches act on pointers they keep, filled by lookups that run around scene
 * start.
 */
#include "menus/InfoPanels.h"

#include "host/World.h"
#include "host/ui/Button.h"
#include "menus/SceneSwitch.h"

namespace game {

namespace {
constexpr double kLookupDelay = 1.0;
}

void bilgi::showPage(int n) {
    host::Object* const pages[kPages] = {bilgi1, bilgi2, bilgi3, bilgi4, bilgi5, bilgi6, bilgi7};
    if (n < 1 || n > kPages) return;
    for (int k = 0; k < kPages; ++k) show(pages[k], k + 1 == n);
}

// The counter may reach 8: a press on page 7 raises it, showPage ignores 8 so page 7 stays up, and
// the press after that disables `next`.
void bilgi::ileri() {
    if (deger_ > kPages) {
        if (next) next->setInteractable(false);
    } else {
        ++deger_;
    }
    showPage(deger_);
}

void bilgi::geri() {
    showPage(deger_);
}

void TaggedSwitch::awake() {
    startSequence(findLater(), "guncelle");
}

host::Sequence TaggedSwitch::findLater() {
    // A `respawns` already set survives the wait, so a repeated lookup never replaces it.
    co_await host::wait::seconds(kLookupDelay);
    if (!respawns) respawns = world().findWithTag(tag_);
}

void TaggedSwitch::ac() {
    lookUpNow();
    show(respawns, true);
}
void TaggedSwitch::kapat() {
    lookUpNow();
    show(respawns, false);
}
void TaggedSwitch::lookUpNow() {
    // The delayed lookup counts game time, which stands still under a level's start cover:
    // a press before it has looked finds the object then.
    if (!respawns) respawns = world().findWithTag(tag_);
}
void TaggedSwitch::guncelle() {
    startSequence(findLater(), "guncelle");
}

void kapatyeni::awake() {
    W1P = world().findAllWithTag(kTag);
    startSequence(collectLater(), "collect");
}

host::Sequence kapatyeni::collectLater() {
    co_await host::wait::seconds(kLookupDelay);
    // Replaces the list from awake, which ac and kapat use until then.
    W1P = world().findAllWithTag(kTag);
}

void kapatyeni::ac() {
    for (host::Object* o : W1P) show(o, true);
}
void kapatyeni::kapat() {
    for (host::Object* o : W1P) show(o, false);
}

}  // namespace game
