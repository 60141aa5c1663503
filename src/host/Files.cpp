/*
 * Maps game paths to local ones and takes picture loads from their start to a later hand-over.
 * loadPicture returns a handle at once; the work goes to the platform's startLoad or, for a
 * refused address, into refused_, and poll or finishAll later passes both kinds through complete,
 * which marks the handle done. Listing, creating and loading go through resolve before the
 * platform call, so the list of folders decides which local paths are asked for.
 */
#include "host/Files.h"

#include <utility>

#include "host/Assets.h"
#include "host/Log.h"
#include "host/render/Texture.h"

namespace host {

namespace {

// A lone "/" stays, while "/p/Avatar//" becomes "/p/Avatar". Stored and requested names both get
// this form, so they can be compared as plain text.
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Shown in log lines without control characters, so a file name cannot forge lines.
std::string shown(const std::string& text) {
    std::string out;
    for (unsigned char ch : text) out += ch < 0x20 || ch == 0x7f ? '?' : static_cast<char>(ch);
    return out;
}

}  // namespace

void FileService::setFolder(const std::string& gameFolder, const std::string& localFolder) {
    const std::string game = withoutTrailingSlash(gameFolder);
    const std::string local = withoutTrailingSlash(localFolder);
    for (auto& f : folders_)
        if (f.game == game) {
            f.local = local;
            return;
        }
    folders_.push_back({game, local});
}

const FileService::Folder* FileService::folderOf(const std::string& gamePath, std::string& rest) const {
    // The first match in the order of setting wins. A shared prefix is not enough: with
    // "/p/Avatar" set, "/p/Avatar2/a.png" has '2' where a '/' is needed and is passed over, while
    // "/p/Avatar/a.png" leaves "a.png" in rest.
    for (auto& f : folders_) {
        if (gamePath.compare(0, f.game.size(), f.game) != 0) continue;
        if (gamePath.size() == f.game.size()) {
            rest.clear();
            return &f;
        }
        if (gamePath[f.game.size()] == '/') {
            rest = gamePath.substr(f.game.size() + 1);
            return &f;
        }
    }
    return nullptr;
}

bool FileService::resolve(const std::string& gamePath, std::string& localPath, std::string& error) const {
    std::string rest;
    const Folder* folder = folderOf(withoutTrailingSlash(gamePath), rest);
    if (!folder) {
        error = "\"" + shown(gamePath) + "\" is not inside a picture folder";
        return false;
    }
    // Only plain names below the folder: no "..", ".", empty parts or backslashes that another
    // file system would read as separators.
    std::size_t begin = 0;
    // For "x/a.png" the parts are "x" and "a.png"; "x//a.png" yields an empty part and is refused.
    // An empty rest skips the loop, as the folder itself was asked for.
    while (begin < rest.size()) {
        std::size_t end = rest.find('/', begin);
        if (end == std::string::npos) end = rest.size();
        const std::string part = rest.substr(begin, end - begin);
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos ||
            part.find('\0') != std::string::npos) {
            error = "\"" + shown(gamePath) + "\" is not a plain path inside " + folder->game;
            return false;
        }
        begin = end + 1;
    }
    localPath = rest.empty() ? folder->local : folder->local + "/" + rest;
    return true;
}

std::vector<std::string> FileService::listFiles(const std::string& folder) {
    std::string local, error;
    if (!resolve(folder, local, error)) {
        log("cannot list " + error);
        return {};
    }
    const std::string game = withoutTrailingSlash(folder);
    std::vector<std::string> out;
    // Names go back out as game paths, so a result with the scheme in front can be given to
    // loadPicture.
    for (const std::string& name : listLocal(local)) out.push_back(game + "/" + name);
    return out;
}

bool FileService::createFolder(const std::string& folder) {
    std::string local, error;
    if (!resolve(folder, local, error)) {
        log("cannot create " + error);
        return false;
    }
    if (!createLocal(local, error)) {
        log("cannot create the folder " + shown(folder) + ": " + error);
        return false;
    }
    return true;
}

std::shared_ptr<PictureLoad> FileService::loadPicture(const std::string& address) {
    auto load = std::make_shared<PictureLoad>(address);
    const std::string scheme = kScheme;
    std::string local, error;
    if (address.compare(0, scheme.size(), scheme) != 0) {
        error = "only file:// addresses are loaded";
    } else if (resolve(address.substr(scheme.size()), local, error)) {
        std::string rest;
        // Cannot be null, since resolve has just found a folder for this same path; it is looked
        // up again because startLoad also takes the folder's local root.
        const Folder* folder = folderOf(withoutTrailingSlash(address.substr(scheme.size())), rest);
        startLoad(local, folder->local, load);
        return load;
    }
    // Refused at once, but reported on the next frame like every other load.
    refused_.push_back({load, nullptr, error});
    return load;
}

void FileService::complete(Finished f) {
    PictureLoad& load = *f.load;
    load.done_ = true;
    load.texture_ = std::move(f.texture);
    // The picture alone decides the outcome. Its name is set before registering, so the texture
    // goes in under the handle's spriteName().
    if (load.texture_) {
        load.texture_->name = load.address_;
        if (assets_) addTexture(*assets_, load.texture_);
    } else {
        load.error_ = f.error;
        log("picture " + shown(load.address_) + " not loaded: " + f.error);
    }
}

void FileService::poll() {
    for (auto& f : std::exchange(refused_, {})) complete(std::move(f));
    for (auto& f : takeFinished(false)) complete(std::move(f));
}

void FileService::finishAll() {
    for (auto& f : std::exchange(refused_, {})) complete(std::move(f));
    for (auto& f : takeFinished(true)) complete(std::move(f));
}

void NoFiles::startLoad(const std::string&, const std::string&, std::shared_ptr<PictureLoad> load) {
    pending_.push_back({std::move(load), nullptr, "there are no files on this device"});
}

// Pending loads have failed from the start, so there is nothing to wait for and the flag makes no
// difference.
std::vector<FileService::Finished> NoFiles::takeFinished(bool) {
    return std::exchange(pending_, {});
}

}  // namespace host
