/*
 * Finds the installed data from the location of the running executable, with an empty string for
 * "not found" at each step.
 */
#include "platform/headless/InstalledData.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <system_error>

namespace platform {

std::string executableFolder() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    const std::string path(buf, static_cast<std::size_t>(n));
    const auto slash = path.find_last_of('/');
    // An executable right under the root gives "/", not an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string installedDataFolderFor(const std::string& folder) {
    if (folder.empty()) return {};
    std::error_code ec;
    const std::filesystem::path data = std::filesystem::path(folder) / ".." / "share" / "truckgame";
    if (!std::filesystem::is_directory(data / "scenes", ec)) return {};
    const std::filesystem::path clean = std::filesystem::weakly_canonical(data, ec);
    // If the path cannot be tidied, the one with ".." in it still works.
    return ec ? data.string() : clean.string();
}

std::string installedDataFolder() {
    return installedDataFolderFor(executableFolder());
}

}  // namespace platform
