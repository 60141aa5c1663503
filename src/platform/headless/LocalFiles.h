#pragma once
// The picture folders on this machine's file system. Pictures are read and decoded on a
// worker thread (in the browser, where there are no threads, at the start of the next frame)
// and handed to the game between frames.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/Files.h"

namespace platform {

class LocalFiles : public host::FileService {
public:
    LocalFiles() = default;
    ~LocalFiles() override;
    LocalFiles(const LocalFiles&) = delete;
    LocalFiles& operator=(const LocalFiles&) = delete;

    // Reads and decodes one picture at `localPath`, which must be a regular file inside
    // `localFolder` once every link is followed. Null with the reason otherwise.
    static std::shared_ptr<host::Texture> readPicture(const std::string& localPath,
                                                      const std::string& localFolder, std::string& error);

protected:
    std::vector<std::string> listLocal(const std::string& localFolder) override;
    bool createLocal(const std::string& localFolder, std::string& error) override;
    void startLoad(const std::string& localPath, const std::string& localFolder,
                   std::shared_ptr<host::PictureLoad> load) override;
    std::vector<Finished> takeFinished(bool wait) override;

private:
    struct Job {
        std::string path;
        std::string folder;
        std::shared_ptr<host::PictureLoad> load;
    };
    void work();
    static Finished run(Job& job);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::vector<Finished> finished_;
    bool busy_ = false;
    bool stop_ = false;
#ifndef __EMSCRIPTEN__
    std::thread worker_;
#endif
};

}  // namespace platform
