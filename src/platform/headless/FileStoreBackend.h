#pragma once
// The preference store on a POSIX file system: `<folder>/prefs.json`, replaced atomically on every
// write so a crash or power cut leaves the last fully written store, never a torn or empty one.
#include <ctime>
#include <functional>
#include <string>

#include "host/PrefStore.h"

namespace platform {

class FileStoreBackend : public host::StoreBackend {
public:
    static constexpr const char* kFileName = "prefs.json";
    // `clock` stamps the names of set-aside files; the wall clock when empty.
    // `fileName` names the document inside the folder (the reminders keep one of their own).
    explicit FileStoreBackend(std::string folder, std::function<std::time_t()> clock = {},
                              std::string fileName = kFileName);

    // Also removes temporary files left behind by a write that was cut short.
    bool read(std::string& document, std::string& error) override;
    bool write(const std::string& document, std::string& error) override;
    // Renames the file to `prefs.json.damaged-YYYYMMDD-HHMMSS` (UTC), with "-2", "-3", ... added
    // when that name is taken.
    std::string setAside(const std::string& reason) override;
    std::string describe() const override { return path_; }

    const std::string& folder() const { return folder_; }
    const std::string& path() const { return path_; }
    // Names of temporary files start with this, followed by a unique suffix.
    std::string tempPrefix() const { return fileName_ + ".tmp-"; }

private:
    void removeLeftovers() const;

    std::string folder_;
    std::string fileName_;
    std::string path_;
    std::function<std::time_t()> clock_;
};

// Where the store lives unless the command line says otherwise: $TRUCKGAME_STORE if set, else
// $XDG_DATA_HOME/<game>/ if set and absolute, else $HOME/.local/share/<game>/.
std::string defaultStoreFolder(const std::string& game);

}  // namespace platform
