/*
 * Runs delivery jobs through small components that find their partners on awake. The cargo count
 * lives in the preference store: a delivery writes it and every update reads it back. For
 * trailers, a trigger sets a flag, update shows the choice panel from it, and the panel's choices
 * go to the trailer set, which shows one. A separate component copies the job's rewards into the
 * level's manager.
 */
#include "missions/CargoJobs.h"

#include <string>

#include "host/Log.h"
#include "host/Math.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/physics/Collider.h"
#include "missions/ParkingManager.h"

namespace game {

namespace {
// Unassigned objects are skipped, so a scene may leave slots empty.
void setShown(host::Object* o, bool shown) {
    if (o) o->setActive(shown);
}
}  // namespace

// --- kargosistem ---

void kargosistem::awake() {
    host::PrefStore& prefs = world().services().prefs();
    // Deleted before it is read, so pieces counted in an earlier job don't carry over.
    prefs.deleteKey(host::keys::kSayi);
    sayi = prefs.getInt(host::keys::kSayi);
}

// Clears only the stored count; `sayi` follows at the next update.
void kargosistem::sil() {
    world().services().prefs().deleteKey(host::keys::kSayi);
}

void kargosistem::update() {
    sayi = world().services().prefs().getInt(host::keys::kSayi);
}

void kargosistem::deliver(host::Collider& piece) {
    host::PrefStore& prefs = world().services().prefs();
    sayi = host::addSaturated(sayi, 1);
    // Must be stored, because the next update overwrites `sayi` from the store and would lose this
    // piece.
    prefs.setInt(host::keys::kSayi, sayi);
    prefs.flush();
    host::log("Kargo Bırakıldı" + std::to_string(sayi));
    world().destroy(&piece.object());
    // Checked only on a delivery: with `kargosayisi` 3 the third piece shows `finish`, and with 0
    // the first one does.
    if (sayi >= kargosayisi) {
        host::log("Level Tamamlandı");
        setShown(finish, true);
    }
}

void kargosistem::onTriggerEnter(host::Collider& other) {
    if (other.object().compareTag("kargo")) deliver(other);
    if (other.object().compareTag("kargo2")) deliver(other);
}

// --- trailersistem ---

void trailersistem::only(int n) {
    host::Object* trailers[] = {trailer1, trailer2, trailer3, trailer4, trailer5,
                                trailer6, trailer7, trailer8, trailer9};
    // Slots count from 0 and trailers from 1: only(3) shows index 2 and hides the rest.
    for (int k = 0; k < 9; ++k) setShown(trailers[k], k + 1 == n);
}

// --- traileropen ---

void traileropen::awake() {
    sistem = world().findFirst<trailersistem>();
}

void traileropen::onTriggerEnter(host::Collider& other) {
    if (other.object().compareTag("Player")) ac = true;
}

void traileropen::onTriggerExit(host::Collider&) {
    ac = false;
}

void traileropen::update() {
    // Applied every frame, so `kapat` takes effect at the next update and the panel stays hidden
    // until the player enters again.
    setShown(tcanvas, ac);
}

void traileropen::bir() {
    if (sistem) sistem->trailer1ac();
}
void traileropen::iki() {
    if (sistem) sistem->trailer2ac();
}
void traileropen::uc() {
    if (sistem) sistem->trailer3ac();
}
void traileropen::dort() {
    if (sistem) sistem->trailer4ac();
}
void traileropen::bes() {
    if (sistem) sistem->trailer5ac();
}
void traileropen::alti() {
    if (sistem) sistem->trailer6ac();
}
void traileropen::yedi() {
    if (sistem) sistem->trailer7ac();
}
void traileropen::sekiz() {
    if (sistem) sistem->trailer8ac();
}
void traileropen::dokuz() {
    if (sistem) sistem->trailer9ac();
}

// --- trailerverileri ---

void trailerverileri::awake() {
    sistem = world().findFirst<ParkingManager>();
}

void trailerverileri::skor5() {
    if (!sistem) return;
    // Copies the values as they are now; later changes here need another call.
    sistem->CollisionScore0 = sifir;
    sistem->CollisionScore1 = bir;
    sistem->CollisionScore2 = iki;
    sistem->CollisionScore3 = uc;
    sistem->CollisionScore4 = dort;
    sistem->CollisionScore5 = bes;
}

// --- deneme ---

void deneme::awake() {
    sistem = world().findFirst<trailersistem>();
}

void deneme::ac() {
    if (sistem) setShown(sistem->trailer1, true);
}

}  // namespace game
