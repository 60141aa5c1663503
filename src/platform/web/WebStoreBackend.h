#pragma once
// The preference store in the browser: the whole store as one localStorage entry holding the
// same versioned document as the desktop's file. Writing an entry replaces it whole, so a
// record cut short is never read back. A write the browser refuses (its quota is full, or
// storage is switched off) fails the flush and says on screen that progress could not be saved.
#include <string>

#include "host/PrefStore.h"

namespace platform {

class WebStoreBackend : public host::StoreBackend {
public:
    static constexpr const char* kDefaultKey = "truckgame/prefs";
    // What the player is told while writes fail.
    static constexpr const char* kNotSavedNotice = "progress could not be saved";

    explicit WebStoreBackend(std::string key = kDefaultKey);

    bool read(std::string& document, std::string& error) override;
    bool write(const std::string& document, std::string& error) override;
    // Moves the entry to `<key>.damaged-YYYYMMDD-HHMMSS` (UTC), "-2", "-3", ... added when taken.
    std::string setAside(const std::string& reason) override;
    std::string describe() const override { return "localStorage \"" + key_ + "\""; }

    const std::string& key() const { return key_; }

private:
    std::string key_;
    bool noticeShown_ = false;
};

}  // namespace platform
