#pragma once
// The durable preference store: the player's progress and settings as a map from string keys to
// 32-bit ints, floats and strings, kept on disk as one versioned JSON document through a backend.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace host {

// Where the store's document lives. The file backend is in platform/; the memory one is below.
class StoreBackend {
public:
    virtual ~StoreBackend() = default;
    // Reads the stored document. Returns false with `error` set when it is unreadable (a present
    // but empty document counts as unreadable); an absent store is `true` with an empty document.
    virtual bool read(std::string& document, std::string& error) = 0;
    // Replaces the stored document; it is durable when this returns true.
    virtual bool write(const std::string& document, std::string& error) = 0;
    // Moves a damaged document out of the way and returns where it went ("" if nothing was moved).
    virtual std::string setAside(const std::string& reason) = 0;
    // Where the store lives, for log lines (e.g. the file path).
    virtual std::string describe() const = 0;
    // True when every write is refused because another process owns the store.
    virtual bool readOnly() const { return false; }
};

// A backend that keeps the document in memory, for tests and the scenario runner. Its state is
// shared so it can be inspected (or reused by a second store) after the store owning it is gone.
class MemoryStoreBackend : public StoreBackend {
public:
    struct State {
        std::optional<std::string> document;  // nullopt: no store yet
        bool failWrites = false;
        bool failReads = false;
        std::string failError = "simulated failure";
        int writes = 0;        // successful writes
        int failedWrites = 0;  // writes refused because failWrites was set
        std::vector<std::string> setAsideDocuments;
        std::vector<std::string> setAsideReasons;
    };

    MemoryStoreBackend() : state_(std::make_shared<State>()) {}
    explicit MemoryStoreBackend(std::shared_ptr<State> state) : state_(std::move(state)) {}
    // A store that already holds `document`.
    static std::unique_ptr<MemoryStoreBackend> holding(std::string document);

    bool read(std::string& document, std::string& error) override;
    bool write(const std::string& document, std::string& error) override;
    std::string setAside(const std::string& reason) override;
    std::string describe() const override { return "memory"; }

    State& state() { return *state_; }
    const std::shared_ptr<State>& shared() const { return state_; }
    void setFailWrites(bool fail) { state_->failWrites = fail; }

private:
    std::shared_ptr<State> state_;
};

class PrefStore {
public:
    using Value = std::variant<int32_t, float, std::string>;
    enum class Type { None, Int, Float, String };

    // Unsaved changes are written once they are this old (real seconds), so every change reaches
    // the disk within a second even while the game keeps changing values every frame.
    static constexpr double kWriteBehind = 0.25;
    // After a failed write the next attempt waits this long, so a full disk is not hammered.
    static constexpr double kRetryDelay = 0.5;
    // The largest document the store reads or writes: far above any real save, and low
    // enough that a huge or endless file cannot take the memory.
    static constexpr std::size_t kMaxDocumentBytes = 8u * 1024 * 1024;
    static constexpr const char* kFormat = "truckgame-preferences";
    static constexpr int kVersion = 1;

    // Loads at once. A damaged or unreadable document is set aside whole by the backend and
    // logged; the store starts with every entry of it that could be read (written back at
    // once), or empty when none could.
    explicit PrefStore(std::unique_ptr<StoreBackend> backend);
    // Flushes unsaved changes.
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // Absent keys, and keys written with another type, read as 0 / 0.0f / "" or the fallback;
    // so do floats that are NaN or infinite (they stay stored, as entries() shows).
    int getInt(const std::string& key) const { return getInt(key, 0); }
    float getFloat(const std::string& key) const { return getFloat(key, 0.0f); }
    std::string getString(const std::string& key) const { return getString(key, std::string()); }
    int getInt(const std::string& key, int fallback) const;
    float getFloat(const std::string& key, float fallback) const;
    std::string getString(const std::string& key, const std::string& fallback) const;
    bool hasKey(const std::string& key) const { return entries_.count(key) != 0; }
    Type typeOf(const std::string& key) const;

    // Writing a key replaces any value of another type. Writing the value a key already holds
    // changes nothing and schedules no write. A key or text that is not valid UTF-8 is refused
    // with a log line (false): the document could only hold it changed, and two keys could
    // then become one. So is a value that would make the document larger than
    // kMaxDocumentBytes, which the store would not read again.
    bool setInt(const std::string& key, int32_t value) { return set(key, Value(value)); }
    bool setFloat(const std::string& key, float value) { return set(key, Value(value)); }
    bool setString(const std::string& key, std::string value) { return set(key, Value(std::move(value))); }
    static bool validText(const std::string& text);
    void deleteKey(const std::string& key);
    void deleteAll();

    // Writes unsaved changes; the contents are durable when this returns true. On failure it logs
    // (once per distinct error in a run of failures), keeps the changes in memory and dirty, and
    // returns false; tick retries every kRetryDelay.
    bool flush();
    // Called every frame with the real-time clock (seconds, any origin, never going backwards).
    void tick(double realSeconds);
    bool dirty() const { return dirty_; }
    // Why the last write failed ("" after a good one).
    const std::string& lastError() const { return lastFailure_; }
    // Gives up on unsaved changes: nothing more is written unless something changes again. For
    // a command that has told its caller the write failed, so no later retry contradicts it.
    void abandonChanges() {
        dirty_ = false;
        dirtyStamped_ = false;
    }

    // The JSON document of the current contents.
    std::string document() const;
    // Replaces the contents with those of `doc` after strict validation; on failure leaves the
    // contents alone and sets `error`.
    bool loadDocument(const std::string& doc, std::string& error);
    const std::map<std::string, Value>& entries() const { return entries_; }
    StoreBackend& backend() { return *backend_; }
    // Why the stored document was damaged when it was loaded ("" when it was whole or absent).
    const std::string& damage() const { return damage_; }

    // The document format on its own, shared with tools that read stores.
    static std::string makeDocument(const std::map<std::string, Value>& entries);
    // Refuses a document larger than kMaxDocumentBytes, also one whose entries would come out
    // larger than that as this store writes them.
    static bool parseDocument(const std::string& doc, std::map<std::string, Value>& entries,
                              std::string& error);
    // As parseDocument, but a damaged document leaves in `entries` every entry that is whole
    // and valid (an entry wrong in itself is left out; damage that stops the reading keeps
    // those before it), as long as its format and version were read; none otherwise.
    static bool readDocument(const std::string& doc, std::map<std::string, Value>& entries,
                             std::string& error);

private:
    bool set(const std::string& key, Value value);
    void markDirty();
    void load();
    void countBytes();

    std::unique_ptr<StoreBackend> backend_;
    std::map<std::string, Value> entries_;
    std::size_t entryBytes_ = 0;  // what the entries take in the document, separators left out
    bool dirty_ = false;
    bool dirtyStamped_ = false;  // dirtySince_ is known (a tick had been seen when it changed)
    double dirtySince_ = 0.0;
    bool ticked_ = false;
    double lastTick_ = 0.0;
    double retryAt_ = 0.0;  // no write-behind attempt before this time after a failure
    int failedFlushes_ = 0;
    std::string lastFailure_;
    std::string damage_;
    std::set<std::string> loggedFailures_;  // causes logged since the last good write
};

}  // namespace host
