// Fuzz target: a file of any bytes in a picture folder is decoded into a texture of the size
// it claims, or refused with a reason; never a crash or a read past the data.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "host/render/Texture.h"
#include "platform/headless/LocalFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        std::string f = "/tmp/truckgame-fuzz-pictures-" + std::to_string(::getpid());
        ::mkdir(f.c_str(), 0700);
        return f;
    }();
    const std::string path = folder + "/picture.png";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::string error;
    auto texture = platform::LocalFiles::readPicture(path, folder, error);
    if (!texture) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (texture->width <= 0 || texture->height <= 0 ||
        texture->pixels.size() != static_cast<std::size_t>(texture->width) * texture->height * 4)
        __builtin_trap();
    return 0;
}
