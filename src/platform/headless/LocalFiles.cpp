#include "platform/headless/LocalFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "host/render/Texture.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace fs = std::filesystem;

namespace platform {

namespace {

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

bool isPng(const std::vector<unsigned char>& bytes) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

// A PNG whose chunks claim more bytes than the file holds is damaged. The decoder would first
// make room for what a chunk claims (up to 2 GB for a file of a few bytes), so it is refused
// here; so is a file that stops inside a chunk's frame (its length, type and check sum), since
// the decoder would take that last header's length on trust.
bool pngChunksFit(const std::vector<unsigned char>& bytes) {
    if (!isPng(bytes)) return true;
    std::size_t at = 8;
    while (at < bytes.size()) {
        if (bytes.size() - at < 12) return false;
        const std::size_t length = bigEndian32(bytes.data() + at);
        if (length > bytes.size() - at - 12) return false;
        if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return true;  // no end chunk: the decoder says so itself
}

// The bytes a PNG's pixel data inflates to when it holds exactly the picture its header states
// (rows with their filter bytes, each of the seven passes of an interlaced picture apart).
std::uint64_t pngRawSize(std::uint64_t w, std::uint64_t h, std::uint64_t bitsPerPixel, bool interlaced) {
    const auto rows = [&](std::uint64_t pw, std::uint64_t ph) -> std::uint64_t {
        return pw == 0 || ph == 0 ? 0 : ph * (1 + (pw * bitsPerPixel + 7) / 8);
    };
    if (!interlaced) return rows(w, h);
    static const int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const auto& p : kPass) {
        const std::uint64_t pw = w > std::uint64_t(p[0]) ? (w - p[0] + p[2] - 1) / p[2] : 0;
        const std::uint64_t ph = h > std::uint64_t(p[1]) ? (h - p[1] + p[3] - 1) / p[3] : 0;
        total += rows(pw, ph);
    }
    return total;
}

// A few kilobytes of compressed data can inflate to gigabytes, and the decoder grows its buffer
// for as long as the data goes on. Inflating once into a buffer of the size the header asks for
// refuses such a file before the decoder sees it. Chunk frames are known to fit (pngChunksFit).
bool pngInflatesWithinItsSize(const std::vector<unsigned char>& bytes, std::string& error) {
    if (!isPng(bytes) || bytes.size() < 8 + 12 + 13) return true;
    const unsigned char* header = bytes.data() + 8;
    if (bigEndian32(header) != 13 || std::memcmp(header + 4, "IHDR", 4) != 0)
        return true;  // decoder refuses it
    const std::uint64_t w = bigEndian32(header + 8), h = bigEndian32(header + 12);
    const unsigned depth = header[16], colour = header[17];
    const bool interlaced = header[20] != 0;
    unsigned channels = 0;
    switch (colour) {
        case 0:
            channels = 1;
            break;
        case 2:
            channels = 3;
            break;
        case 3:
            channels = 1;
            break;
        case 4:
            channels = 2;
            break;
        case 6:
            channels = 4;
            break;
        default:
            return true;  // the decoder refuses it
    }
    if (w == 0 || h == 0 || w > std::uint64_t(host::FileService::kMaxPictureSide) ||
        h > std::uint64_t(host::FileService::kMaxPictureSide) || depth == 0 || depth > 16)
        return true;
    std::vector<char> data;
    bool headerless = false;  // Apple's variant stores raw deflate without the zlib header
    for (std::size_t at = 8; bytes.size() - at >= 12;) {
        const std::size_t length = bigEndian32(bytes.data() + at);
        const unsigned char* type = bytes.data() + at + 4;
        if (std::memcmp(type, "CgBI", 4) == 0) headerless = true;
        if (std::memcmp(type, "IDAT", 4) == 0) data.insert(data.end(), type + 4, type + 4 + length);
        if (std::memcmp(type, "IEND", 4) == 0) break;
        at += 12 + length;
    }
    if (data.empty()) return true;
    // A few stray bytes past the last row are tolerated, as the decoder does.
    const std::uint64_t limit = pngRawSize(w, h, std::uint64_t(depth) * channels, interlaced) + 1024;
    if (limit > std::uint64_t(std::numeric_limits<int>::max()) ||
        data.size() > std::size_t(std::numeric_limits<int>::max()))
        return true;  // beyond what the decoder takes at all; it refuses the picture itself
    std::vector<char> out(static_cast<std::size_t>(limit));
    const int n =
        headerless ? stbi_zlib_decode_noheader_buffer(out.data(), int(limit), data.data(), int(data.size()))
                   : stbi_zlib_decode_buffer(out.data(), int(limit), data.data(), int(data.size()));
    if (n < 0 && std::strcmp(stbi_failure_reason(), "output buffer limit") == 0) {
        error = "a damaged picture: its data inflates to more than a " + std::to_string(w) + " x " +
                std::to_string(h) + " picture needs";
        return false;
    }
    return true;  // a stream that does not inflate is the decoder's to report
}

// Closes a file descriptor on every way out.
struct FileHandle {
    int fd = -1;
    ~FileHandle() {
        if (fd >= 0) ::close(fd);
    }
};

// Compares text, so both paths must be canonical. The added slash keeps "/pics-old/a.png" from
// counting as inside "/pics", and the folder itself does not count either.
bool inside(const fs::path& path, const fs::path& folder) {
    const std::string p = path.generic_string();
    std::string f = folder.generic_string();
    if (f.empty() || f.back() != '/') f += '/';
    return p.size() > f.size() && p.compare(0, f.size(), f) == 0;
}

}  // namespace

LocalFiles::~LocalFiles() {
    {
        // Setting stop_ under the mutex keeps the worker from missing the wake-up between its
        // check and its wait. Jobs still queued are dropped, while one being decoded is finished
        // before join returns.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
#ifndef __EMSCRIPTEN__
    if (worker_.joinable()) worker_.join();
#endif
}

// An error ends the listing with the names found so far; a missing folder gives an empty list.
std::vector<std::string> LocalFiles::listLocal(const std::string& localFolder) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(localFolder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // Only files of the folder itself: a link (even to a file beside it) is not listed.
        const fs::file_status st = it->symlink_status(ec);
        if (ec) break;
        if (fs::is_regular_file(st)) names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified, so sorting gives callers a stable list.
    std::sort(names.begin(), names.end());
    return names;
}

bool LocalFiles::createLocal(const std::string& localFolder, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(localFolder, ec)) return true;
    fs::create_directories(localFolder, ec);
    // create_directories also returns false when there was nothing to make, so ec and a second
    // look decide instead.
    if (ec || !fs::is_directory(localFolder, ec)) {
        error = ec ? ec.message() : "not a folder";
        return false;
    }
    return true;
}

std::shared_ptr<host::Texture> LocalFiles::readPicture(const std::string& localPath,
                                                       const std::string& localFolder, std::string& error) {
    std::error_code ec;
    const fs::path folder = fs::canonical(localFolder, ec);
    if (ec) {
        error = "the folder is missing";
        return nullptr;
    }
    const fs::path path = fs::canonical(localPath, ec);
    if (ec) {
        error = "no such file";
        return nullptr;
    }
    if (!inside(path, folder)) {
        error = "it leads out of its folder";
        return nullptr;
    }
    // The canonical path holds no links; O_NOFOLLOW refuses one put in its place meanwhile,
    // and O_NONBLOCK a FIFO, which would otherwise hold the worker until someone writes to it.
    FileHandle file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0) {
        error = std::string("cannot open it: ") + std::strerror(errno);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return nullptr;
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxPictureBytes) {
        error = "the file is larger than 16 MB";
        return nullptr;
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got != bytes.size() || bytes.empty()) {
        error = bytes.empty() ? "the file is empty" : "the file could not be read";
        return nullptr;
    }
    if (!pngChunksFit(bytes)) {
        error = "a damaged picture: a part claims more bytes than the file holds";
        return nullptr;
    }
    if (!pngInflatesWithinItsSize(bytes, error)) return nullptr;
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
        error = "not a picture";
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
        error = "the picture is larger than 8192 x 8192 pixels";
        return nullptr;
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
    if (!pixels) {
        error = std::string("the picture does not decode: ") + stbi_failure_reason();
        return nullptr;
    }
    auto texture = std::make_shared<host::Texture>(localPath, w, h);
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    texture->pixels.resize(row * static_cast<std::size_t>(h));
    // Textures keep the bottom row first.
    for (int y = 0; y < h; ++y)
        std::memcpy(texture->pixels.data() + row * static_cast<std::size_t>(h - 1 - y),
                    pixels + row * static_cast<std::size_t>(y), row);
    stbi_image_free(pixels);
    return texture;
}

// Runs without the mutex and works on the job alone. A failed picture still gives a Finished, with
// a null texture and the error, so the load gets its answer.
LocalFiles::Finished LocalFiles::run(Job& job) {
    Finished f;
    f.load = std::move(job.load);
    f.texture = readPicture(job.path, job.folder, f.error);
    return f;
}

void LocalFiles::startLoad(const std::string& localPath, const std::string& localFolder,
                           std::shared_ptr<host::PictureLoad> load) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({localPath, localFolder, std::move(load)});
#ifndef __EMSCRIPTEN__
        // Done under the mutex so that two callers cannot both start a thread.
        if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
#endif
    }
    wake_.notify_one();
}

void LocalFiles::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        // Checked before the queue, so stopping does not wait for the remaining jobs.
        if (stop_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // From here until its result is stored, the job is in neither list. Without this flag a
        // waiting takeFinished would see an empty queue and return without it.
        busy_ = true;
        // Decoding can take long, and startLoad and takeFinished need the mutex meanwhile.
        lock.unlock();
        Finished f = run(job);
        lock.lock();
        finished_.push_back(std::move(f));
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

std::vector<LocalFiles::Finished> LocalFiles::takeFinished(bool wait) {
#ifdef __EMSCRIPTEN__
    (void)wait;
    // The queue is swapped out under the lock and decoded after it is released, on the caller's
    // thread.
    std::deque<Job> jobs;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs.swap(jobs_);
    }
    std::vector<Finished> out;
    for (auto& job : jobs) out.push_back(run(job));
    return out;
#else
    std::unique_lock<std::mutex> lock(mutex_);
    // Without `wait` the caller gets whatever is ready, possibly nothing.
    if (wait) idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    // Leaves the list empty, so each result is handed out once.
    return std::exchange(finished_, {});
#endif
}

}  // namespace platform
