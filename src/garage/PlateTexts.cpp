/*
 * Carries the typed plate text and company name through the preference store, each under its own
 * key: saving writes and flushes, and start reads the stored text back into the 3D text.
 */
#include "garage/PlateTexts.h"

#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/ui/InputField.h"
#include "host/ui/Text3D.h"

namespace game {

void plakasistem::SaveUsername() {
    host::PrefStore& prefs = world().services().prefs();
    prefs.setString(host::keys::kUsername, yazi ? yazi->text() : std::string());
    prefs.flush();
}

void plakacek::start() {
    if (plaka) plaka->text = world().services().prefs().getString(host::keys::kUsername);
}

void sirket::start() {
    if (plaka) plaka->text = world().services().prefs().getString(host::keys::kSirket);
}

void sirket::SaveUsername() {
    host::PrefStore& prefs = world().services().prefs();
    prefs.setString(host::keys::kSirket, yazi ? yazi->text() : std::string());
    prefs.flush();
    // Shows the new name at once instead of at the next start.
    if (plaka) plaka->text = prefs.getString(host::keys::kSirket);
}

}  // namespace game
