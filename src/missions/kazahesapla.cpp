#include "missions/kazahesapla.h"

#include <string>

#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/ui/Label.h"

namespace game {

void kazahesapla::awake() {
    if (!kaza) return;
    // Widened first: a long-played store must not wrap into a negative cost.
    const long long total = world().services().prefs().getInt(host::keys::kTotalCollisions) * kPenalty;
    kaza->text = "-" + std::to_string(total) + "$";
}

}  // namespace game
