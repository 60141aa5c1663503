#pragma once
// Reading a whole file the game was pointed at (the settings, a scene, a script, a saved
// document): opened without blocking and refused unless it is a regular file, so a FIFO or a
// device put in its place cannot hold the game up, and refused beyond a size of its own kind.
#include <cstddef>
#include <string>

namespace host {

enum class FileRead { Read, Missing, Refused };

// Reads `path` into `text`. Missing: there is nothing at `path`. Refused: not a regular file,
// larger than `maxBytes`, or unreadable; `error` then says which ("not a regular file", "the
// file is larger than 8 MB", "cannot open the file: Permission denied"). On anything but Read
// `text` is empty.
FileRead readRegularFile(const std::string& path, std::size_t maxBytes, std::string& text,
                         std::string& error);

// Opens `path` for reading without blocking (a FIFO opens at once) and checks that it is a
// regular file; the descriptor, or -1 with `error` set (errno kept for the caller).
int openRegularFile(const std::string& path, std::string& error);

// "8 MB" for whole megabytes, otherwise "N bytes".
std::string byteSizeText(std::size_t bytes);

}  // namespace host
