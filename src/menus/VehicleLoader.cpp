#include "menus/VehicleLoader.h"

#include <cstddef>
#include <memory>
#include <string>

#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"

namespace game {

namespace {
constexpr int kOwned = 3;
}

void VehicleLoader::awake() {
    if (world().findWithTag("Player")) return;
    host::PrefStore& prefs = world().services().prefs();
    int n = prefs.getInt(host::keys::kTruckID);
    if (n < 0 || static_cast<std::size_t>(n) >= Vehicle.size() || !Vehicle[static_cast<std::size_t>(n)]) {
        // A level without a vehicle cannot be played: the first one drives instead.
        host::log(describe() + ": no vehicle " + std::to_string(n) + ", placing vehicle 0");
        n = 0;
    } else if (n != 0 && prefs.getInt(host::keys::truck(n)) != kOwned) {
        // Browsing the garage stores the number of a vehicle on sale too; one not bought is
        // never driven, whatever way led here. Vehicle 0 is every player's own.
        host::log(describe() + ": vehicle " + std::to_string(n) + " is not owned, placing vehicle 0");
        n = 0;
    }
    if (static_cast<std::size_t>(n) >= Vehicle.size() || !Vehicle[static_cast<std::size_t>(n)]) return;
    std::string error;
    std::unique_ptr<host::Object> copy = world().cloneDetached(*Vehicle[static_cast<std::size_t>(n)], &error);
    if (!copy) {
        host::log(describe() + ": " + error);
        return;
    }
    copy->setPosition(object().position());
    copy->setRotation(object().rotation());
    world().attach(std::move(copy));
}

}  // namespace game
