#pragma once
// The preference store on a POSIX file system: `<folder>/prefs.json`, replaced atomically on every
// write so a crash or power cut leaves the last fully written store, never a torn or empty one.
#include <cstddef>
#include <ctime>
#include <functional>
#include <string>

#include "host/PrefStore.h"

namespace platform {

class FileStoreBackend : public host::StoreBackend {
public:
    static constexpr const char* kFileName = "prefs.json";
    // Held (flock, exclusive) by the one process that reads, changes and writes the store.
    static constexpr const char* kLockName = "prefs.lock";
    // `clock` stamps the names of set-aside files; the wall clock when empty.
    // `fileName` names the document inside the folder (the reminders keep one of their own), and
    // `maxBytes` is the largest one that is read: a larger file is damage.
    explicit FileStoreBackend(std::string folder, std::function<std::time_t()> clock = {},
                              std::string fileName = kFileName,
                              std::size_t maxBytes = host::PrefStore::kMaxDocumentBytes);
    ~FileStoreBackend() override;
    FileStoreBackend(const FileStoreBackend&) = delete;
    FileStoreBackend& operator=(const FileStoreBackend&) = delete;

    // Takes the store's lock before the store is read, waiting up to `waitSeconds` for another
    // holder (0: do not wait), and keeps it until this backend is gone. False with `error` set
    // when another process holds it or the lock file cannot be made.
    bool lock(double waitSeconds, std::string& error);
    bool locked() const { return lockFd_ >= 0; }
    // Whether `folder` can hold a store: a name, and a folder if anything is there already.
    static bool usableFolder(const std::string& folder, std::string& error);
    // Every later write fails with `reason`: another process owns the store, and writing our
    // copy over theirs would lose their changes.
    void setReadOnly(std::string reason) { readOnly_ = std::move(reason); }
    bool readOnly() const override { return !readOnly_.empty(); }

    // Also removes temporary files left behind by a write that was cut short, but only while
    // no other process holds the lock (theirs may be a write in progress).
    bool read(std::string& document, std::string& error) override;
    bool write(const std::string& document, std::string& error) override;
    // Refused while read-only. Renames the file to `prefs.json.damaged-YYYYMMDD-HHMMSS` (UTC), with "-2", "-3", ... added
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
    std::size_t maxBytes_;
    int lockFd_ = -1;
    std::string readOnly_;  // why writes are refused ("": they are not)
};

// Where the store lives unless the command line says otherwise: $TRUCKGAME_STORE if set, else
// $XDG_DATA_HOME/<game>/ if set and absolute, else $HOME/.local/share/<game>/.
std::string defaultStoreFolder(const std::string& game);

}  // namespace platform
