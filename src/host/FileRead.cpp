/*
 * Loads a whole regular file into a string within a byte limit. The reader gets its descriptor
 * from the checked opener, compares the reported size with the limit, then counts the bytes again
 * as they arrive. Errno must survive a failed open, because the reader tells a missing file from a
 * refused one by it.
 */
#include "host/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

std::string byteSizeText(std::size_t bytes) {
    constexpr std::size_t kMB = 1024 * 1024;
    // 8388608 gives "8 MB", while 1572864, one and a half megabytes, stays "1572864 bytes", so a
    // limit is not shown rounded.
    if (bytes >= kMB && bytes % kMB == 0) return std::to_string(bytes / kMB) + " MB";
    return std::to_string(bytes) + " bytes";
}

int openRegularFile(const std::string& path, std::string& error) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Building the message may change errno, so it is saved first and put back for the caller.
        const int cause = errno;
        error = "cannot open the file";
        if (cause != ENOENT) error += std::string(": ") + std::strerror(cause);
        errno = cause;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int cause = errno;
        error = std::string("cannot stat the file: ") + std::strerror(cause);
        ::close(fd);
        errno = cause;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

FileRead readRegularFile(const std::string& path, std::size_t maxBytes, std::string& text,
                         std::string& error) {
    text.clear();
    const int fd = openRegularFile(path, error);
    if (fd < 0) return errno == ENOENT ? FileRead::Missing : FileRead::Refused;
    const std::string tooBig = "the file is larger than " + byteSizeText(maxBytes);
    struct stat info {};
    if (::fstat(fd, &info) == 0 && static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        error = tooBig;
        return FileRead::Refused;
    }
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("cannot read the file: ") + std::strerror(errno);
            break;
        }
        if (n == 0) {
            ::close(fd);
            return FileRead::Read;
        }
        // It may grow while it is read.
        if (static_cast<std::size_t>(n) > maxBytes - text.size()) {
            error = tooBig;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    text.clear();
    // clear() alone may keep the capacity; this asks for the memory back.
    text.shrink_to_fit();
    return FileRead::Refused;
}

}  // namespace host
