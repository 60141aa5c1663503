#pragma once
// The picture folders on the device's shared storage (the player's avatar and number-plate
// pictures): list a folder's files, create a folder, and load a picture from a "file://"
// address without holding up the frame. Only the folders set here are ever touched.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class Assets;
class Texture;

// A picture on its way. Loads finish between frames, on the main thread: a component sees
// `isDone()` change only from one frame to the next.
class PictureLoad {
public:
    explicit PictureLoad(std::string address) : address_(std::move(address)) {}

    const std::string& address() const { return address_; }
    bool isDone() const { return done_; }
    // Done without a picture: refused, missing, too big or not a picture (see `error()`).
    bool failed() const { return done_ && !texture_; }
    const std::string& error() const { return error_; }
    // The picture, once done. Also registered as a texture asset named `spriteName()`
    // (the address), so images can show it.
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const std::string& spriteName() const { return address_; }

private:
    friend class FileService;
    std::string address_;
    bool done_ = false;
    std::string error_;
    std::shared_ptr<Texture> texture_;
};

class FileService {
public:
    static constexpr std::uint64_t kMaxPictureBytes = 16u * 1024u * 1024u;
    static constexpr int kMaxPictureSide = 8192;
    static constexpr const char* kScheme = "file://";

    // A folder the game may use: the name the game gives it (a component's path such as
    // "/mnt/sdcard/Ostrawen/Avatar/") and where it is on this machine.
    struct Folder {
        std::string game;
        std::string local;
    };

    virtual ~FileService() = default;

    // Sets (or moves) the local place of a game folder. Both are kept without a trailing "/".
    void setFolder(const std::string& gameFolder, const std::string& localFolder);
    const std::vector<Folder>& folders() const { return folders_; }
    // Where finished pictures are registered as textures (the engine's assets).
    void setAssets(Assets* assets) { assets_ = assets; }

    // The regular files directly inside `folder`, as "<folder>/<name>" in byte order of the
    // names. Links and other kinds of entries are left out. Empty, with a log line, when
    // `folder` is not one of the folders above.
    std::vector<std::string> listFiles(const std::string& folder);
    // Makes sure the folder exists; false (with a log line) when it is not one of the folders
    // above or cannot be made.
    bool createFolder(const std::string& folder);
    // Starts loading "file://<folder>/<name>"; the handle is done on a later frame. Other
    // schemes, paths outside the folders, "..", links leading out, files above 16 MB or
    // 8192 x 8192 pixels and files that do not decode fail with a log line.
    std::shared_ptr<PictureLoad> loadPicture(const std::string& address);

    // Hands finished loads over; the engine calls it before every frame.
    void poll();
    // Waits for every load started so far and hands them over (tests, quitting).
    void finishAll();

    // The local path of a game path inside one of the folders: "/mnt/sdcard/Ostrawen/Plate/a.png"
    // gives "<local plate folder>/a.png". False with a reason for anything else (another
    // folder, "..", an empty name part).
    bool resolve(const std::string& gamePath, std::string& localPath, std::string& error) const;

protected:
    // What a platform does with the local paths (already checked against the folders).
    virtual std::vector<std::string> listLocal(const std::string& localFolder) = 0;
    virtual bool createLocal(const std::string& localFolder, std::string& error) = 0;
    // Starts reading and decoding; `finish` comes back through `takeFinished` later.
    virtual void startLoad(const std::string& localPath, const std::string& localFolder,
                           std::shared_ptr<PictureLoad> load) = 0;
    // Loads whose work is over, with their picture (or null) and an error line.
    struct Finished {
        std::shared_ptr<PictureLoad> load;
        std::shared_ptr<Texture> texture;
        std::string error;
    };
    virtual std::vector<Finished> takeFinished(bool wait) = 0;

private:
    void complete(Finished f);
    const Folder* folderOf(const std::string& gamePath, std::string& rest) const;

    std::vector<Folder> folders_;
    std::vector<Finished> refused_;
    Assets* assets_ = nullptr;
};

// Shared storage with nothing on it and nothing written: lists are empty, folders are "made",
// pictures fail on the next frame. The engine's default until a platform sets its own.
class NoFiles : public FileService {
protected:
    std::vector<std::string> listLocal(const std::string&) override { return {}; }
    bool createLocal(const std::string&, std::string&) override { return true; }
    void startLoad(const std::string&, const std::string&, std::shared_ptr<PictureLoad> load) override;
    std::vector<Finished> takeFinished(bool wait) override;

private:
    std::vector<Finished> pending_;
};

}  // namespace host
