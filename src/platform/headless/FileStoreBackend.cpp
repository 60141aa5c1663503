#include "platform/headless/FileStoreBackend.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "host/FileRead.h"

namespace platform {

namespace {

// An empty folder means the current one, so the name stays relative. An empty name just gives the
// folder a closing slash: "a/b" and "" make "a/b/".
std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// Call it straight after the failure, before another call can change errno.
std::string describeErrno(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// mkdir -p.
bool makeFolders(const std::string& folder, std::string& error) {
    if (folder.empty() || isDirectory(folder)) return true;
    // Makes each parent in turn: for "a/b" the prefixes are "a" at pos 1 and "a/b" at pos 3.
    // Starting at 1 skips the slash of an absolute path.
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos != folder.size() && folder[pos] != '/') continue;
        const std::string prefix = folder.substr(0, pos);
        // Doubled and closing slashes give such a prefix; its folder was already handled without
        // the slash.
        if (prefix.back() == '/') continue;
        // EEXIST is fine here, also when another process made the folder a moment ago. A plain
        // file of that name passes too and is caught by the check after the loop.
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
            error = describeErrno("cannot create folder " + prefix);
            return false;
        }
    }
    if (!isDirectory(folder)) {
        error = "cannot create folder " + folder + ": something else is in the way";
        return false;
    }
    return true;
}

// One write may take only part of the data: if 60 of 100 bytes go out, the next call starts at 60
// with the remaining 40.
bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes a rename in `folder` durable. File systems that cannot sync a folder say EINVAL; their
// renames are as durable as they get.
bool syncFolder(const std::string& folder, std::string& error) {
    const std::string name = folder.empty() ? "." : folder;
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = describeErrno("cannot open folder " + name);
        return false;
    }
    bool ok = true;
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        if (errno != EINVAL && errno != ENOTSUP) {
            error = describeErrno("cannot sync folder " + name);
            ok = false;
        }
        break;
    }
    ::close(fd);
    return ok;
}

}  // namespace

FileStoreBackend::FileStoreBackend(std::string folder, std::function<std::time_t()> clock,
                                   std::string fileName, std::size_t maxBytes)
    : folder_(std::move(folder)),
      fileName_(std::move(fileName)),
      path_(joinPath(folder_, fileName_)),
      clock_(std::move(clock)),
      maxBytes_(maxBytes) {}

FileStoreBackend::~FileStoreBackend() {
    if (lockFd_ >= 0) ::close(lockFd_);  // closing lets go of the lock
}

bool FileStoreBackend::lock(double waitSeconds, std::string& error) {
    if (lockFd_ >= 0) return true;
    if (!makeFolders(folder_, error)) return false;
    const std::string name = joinPath(folder_, kLockName);
    // Not blocking: a FIFO in the lock file's place must not hold the game up.
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = describeErrno("cannot open the lock file " + name);
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "cannot lock " + name + ": not a regular file";
        ::close(fd);
        return false;
    }
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lockFd_ = fd;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = describeErrno("cannot lock " + name);
            ::close(fd);
            return false;
        }
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const double waited = double(now.tv_sec - start.tv_sec) + double(now.tv_nsec - start.tv_nsec) * 1e-9;
        if (waited >= waitSeconds) break;
        const timespec pause{0, 10 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    ::close(fd);
    error = "the preference store " + folder_ + " is in use by another process";
    return false;
}

bool FileStoreBackend::usableFolder(const std::string& folder, std::string& error) {
    if (folder.empty()) {
        error = "the store folder needs a name";
        return false;
    }
    struct stat info;
    // A path that does not exist passes, since lock and write create the folder. stat follows
    // links, so a link to a folder passes as well.
    if (::stat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        error = "the store folder " + folder + " is not a folder";
        return false;
    }
    return true;
}

void FileStoreBackend::removeLeftovers() const {
    DIR* dir = ::opendir(folder_.empty() ? "." : folder_.c_str());
    if (!dir) return;
    const std::string prefix = tempPrefix();
    // Names are gathered first and deleted after the listing is closed, so the folder does not
    // change while it is being read.
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(dir)) {
        // The prefix begins with fileName_, so temporary files of another document in the same
        // folder are left alone.
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
            leftovers.push_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : leftovers) ::unlink(joinPath(folder_, name).c_str());
}

bool FileStoreBackend::read(std::string& document, std::string& error) {
    document.clear();
    // A temporary file is a write that never finished: its flush did not return, so it holds
    // nothing the game was promised. Unless it is another holder's write still under way.
    if (locked()) {
        removeLeftovers();
    } else {
        // Reading makes no lock file: without one nobody holds the lock. Something else in
        // its place (a FIFO, a folder) tells nothing, so the leftovers stay.
        std::string ignored;
        const int fd = host::openRegularFile(joinPath(folder_, kLockName), ignored);
        if (fd < 0 && errno == ENOENT) removeLeftovers();
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) removeLeftovers();
        if (fd >= 0) ::close(fd);
    }
    const int fd = host::openRegularFile(path_, error);
    if (fd < 0) {
        if (errno == ENOENT) {  // no store yet
            error.clear();
            return true;
        }
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        error = describeErrno("cannot stat");
        ::close(fd);
        return false;
    }
    // A file far larger than the game ever writes (a sparse one of 50 GB costs nothing on
    // disk) is damage; making room for it would end the game at every start.
    const std::string tooBig = "the file is larger than " + host::byteSizeText(maxBytes_);
    if (static_cast<unsigned long long>(info.st_size) > maxBytes_) {
        error = tooBig;
        ::close(fd);
        return false;
    }
    document.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = describeErrno("cannot read");
            ::close(fd);
            document.clear();
            return false;
        }
        if (n == 0) break;
        if (static_cast<std::size_t>(n) > maxBytes_ - document.size()) {  // it grew while it was read
            error = tooBig;
            ::close(fd);
            document.clear();
            return false;
        }
        document.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (document.empty()) {
        // The writer never leaves an empty file, so one is damage (or a crash of some other tool).
        error = "the file is empty";
        return false;
    }
    return true;
}

// The order makes the replacement atomic and durable. The temporary file is in the same folder
// because a rename cannot cross file systems; it is synced before the rename, or a crash could
// leave the real name on missing contents; the folder is synced last to keep the rename. If only
// that last step fails, the result is false although the new document is already in place.
bool FileStoreBackend::write(const std::string& document, std::string& error) {
    if (!readOnly_.empty()) {
        error = readOnly_;
        return false;
    }
    if (!makeFolders(folder_, error)) return false;
    std::string name = joinPath(folder_, tempPrefix() + "XXXXXX");
    // mkstemp writes the random letters over the X's, so it needs a writable, null-terminated
    // copy.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
        error = describeErrno("cannot create a temporary file in " + (folder_.empty() ? "." : folder_));
        return false;
    }
    name = buffer.data();
    // Errors name the folder, not the temporary file: its random name would make every retry
    // on a full disk a different message, and so a new log line.
    const std::string temporary = "a temporary file in " + (folder_.empty() ? std::string(".") : folder_);
    // The message is made first because close and unlink can change errno. `open` is false once
    // close has been called, so the descriptor is not closed twice.
    auto fail = [&](const std::string& what, bool open) {
        error = describeErrno(what);
        if (open) ::close(fd);
        ::unlink(name.c_str());
        return false;
    };
    if (!writeAll(fd, document)) return fail("cannot write " + temporary, true);
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return fail("cannot sync " + temporary, true);
    }
    if (::close(fd) != 0) return fail("cannot close " + temporary, false);
    if (::rename(name.c_str(), path_.c_str()) != 0) return fail("cannot replace " + path_, false);
    return syncFolder(folder_, error);
}

// Returns the new path, or "" when nothing was moved.
std::string FileStoreBackend::setAside(const std::string& reason) {
    (void)reason;  // the store logs it; the file name only needs to be unique and findable
    if (!readOnly_.empty()) return "";
    struct stat info;
    if (::lstat(path_.c_str(), &info) != 0) return "";
    const std::time_t now = clock_ ? clock_() : std::time(nullptr);
    std::tm parts{};
    // Stays as it is if the time cannot be broken down, so the file can still be moved.
    char stamp[32] = "unknown-time";
    if (::gmtime_r(&now, &parts)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    const std::string base = path_ + ".damaged-" + stamp;
    std::string target = base;
    // lstat also counts a dangling link as taken, which the rename would otherwise replace. The
    // second file of the same second gets "-2"; after "-10000" it gives up.
    for (int counter = 2; ::lstat(target.c_str(), &info) == 0; ++counter) {
        if (counter > 10000) return "";
        target = base + "-" + std::to_string(counter);
    }
    if (::rename(path_.c_str(), target.c_str()) != 0) return "";
    // The file has already been moved, so a failed folder sync does not change the answer.
    std::string ignored;
    syncFolder(folder_, ignored);
    return target;
}

std::string defaultStoreFolder(const std::string& game) {
    const char* store = std::getenv("TRUCKGAME_STORE");
    // Used as given: no game name and no closing slash are added.
    if (store && *store) return store;
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return joinPath(joinPath(data, game), "");
    const char* home = std::getenv("HOME");
    if (home && *home) return joinPath(joinPath(joinPath(home, ".local/share"), game), "");
    // No home at all (a bare service account): next to wherever the game was started.
    return joinPath(joinPath(".", game), "");
}

}  // namespace platform
