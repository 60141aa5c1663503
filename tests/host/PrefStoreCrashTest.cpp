// Kills a process that keeps writing the store at random moments and checks that the store on
// disk always loads and always holds at least everything whose flush had returned.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/Log.h"
#include "host/PrefStore.h"
#include "platform/headless/FileStoreBackend.h"

namespace {

using host::PrefStore;

constexpr int32_t kWindow = 100;  // how many generation keys stay alive at once

std::string generationKey(int32_t generation) {
    return "k" + std::to_string(generation);
}

// Varies in size so a kill can land in the middle of writing documents of any length.
std::string blobFor(int32_t generation) {
    return std::string(100 + static_cast<std::size_t>(generation) * 7919 % 4000,
                       static_cast<char>('a' + generation % 26));
}

// Exactly what the store holds once `generation` is durable.
std::map<std::string, PrefStore::Value> contentsAt(int32_t generation) {
    std::map<std::string, PrefStore::Value> entries;
    if (generation == 0) return entries;
    entries["gen"] = generation;
    entries["blob"] = blobFor(generation);
    entries["half"] = static_cast<float>(generation) * 0.5f;
    for (int32_t g = std::max(1, generation - kWindow + 1); g <= generation; ++g)
        entries[generationKey(g)] = g;
    return entries;
}

void report(int fd, int32_t generation) {
    if (::write(fd, &generation, sizeof generation) != static_cast<ssize_t>(sizeof generation)) _exit(4);
}

// The child: continues from whatever the store holds, flushing one generation after another and
// telling the parent after each flush has returned.
[[noreturn]] void runWriter(const std::string& folder, int fd) {
    PrefStore store(std::make_unique<platform::FileStoreBackend>(folder));
    int32_t generation = store.getInt("gen");
    report(fd, generation);
    for (;;) {
        ++generation;
        store.setInt("gen", generation);
        store.setInt(generationKey(generation), generation);
        if (generation > kWindow) store.deleteKey(generationKey(generation - kWindow));
        store.setString("blob", blobFor(generation));
        store.setFloat("half", static_cast<float>(generation) * 0.5f);
        if (!store.flush()) _exit(3);
        report(fd, generation);
        if (generation == INT32_MAX) _exit(0);
    }
}

std::vector<std::string> listFolder(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

int trialsToRun() {
    const char* text = std::getenv("TRUCKGAME_CRASH_TRIALS");
    if (!text || !*text) return 200;
    const long trials = std::strtol(text, nullptr, 10);
    return trials > 0 ? static_cast<int>(trials) : 200;
}

TEST(PrefStoreCrashTest, KilledWriterNeverLosesAFlushedGeneration) {
    host::Log::instance().setEcho(false);
    char name[] = "/tmp/prefstore-crash-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string folder = std::string(name) + "/store";
    struct Cleanup {
        std::string root, folder;
        ~Cleanup() {
            for (const std::string& file : listFolder(folder)) unlink((folder + "/" + file).c_str());
            rmdir(folder.c_str());
            rmdir(root.c_str());
        }
    } cleanup{name, folder};

    const unsigned seed = 20261222;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    const int trials = trialsToRun();
    int32_t durable = 0;         // newest generation a flush was confirmed for
    int trialsWithProgress = 0;  // kills that landed after at least one flush of that run

    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial) + " of seed " + std::to_string(seed));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runWriter(folder, fds[1]);
        }
        close(fds[1]);

        int32_t ready = -1;
        ssize_t got = read(fds[0], &ready, sizeof ready);
        const bool started = got == static_cast<ssize_t>(sizeof ready);
        int32_t confirmed = ready;
        // Every fourth run waits for one flush first, so some kills surely land on a writer that
        // has made progress, however slow the disk.
        if (started && trial % 4 == 3 &&
            read(fds[0], &confirmed, sizeof confirmed) != static_cast<ssize_t>(sizeof confirmed)) {
            confirmed = ready;
        }
        if (started) std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        for (int32_t message = 0; (got = read(fds[0], &message, sizeof message)) > 0;) {
            ASSERT_EQ(got, static_cast<ssize_t>(sizeof message));
            confirmed = message;
        }
        close(fds[0]);
        ASSERT_TRUE(started) << "writer died before starting, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer failed, status " << status;
        ASSERT_EQ(ready, durable) << "the writer started from another generation than was confirmed";
        if (confirmed > ready) ++trialsWithProgress;
        durable = confirmed;

        host::Log::instance().clear();
        PrefStore store(std::make_unique<platform::FileStoreBackend>(folder));
        for (const std::string& line : host::Log::instance().lines()) ADD_FAILURE() << line;
        const int32_t generation = store.getInt("gen");
        // The rename of the next generation may have landed before its flush returned.
        ASSERT_GE(generation, durable);
        ASSERT_LE(generation, durable + 1);
        ASSERT_TRUE(store.entries() == contentsAt(generation)) << "torn store at generation " << generation;
        durable = generation;
        const std::vector<std::string> files = listFolder(folder);
        ASSERT_TRUE(files.empty() || files == std::vector<std::string>{"prefs.json"})
            << files.size() << " files";
    }
    std::cout << trials << " kills, " << trialsWithProgress << " after at least one flush, " << durable
              << " generations written\n";
    EXPECT_GE(trialsWithProgress, trials / 4) << "the writer never got a flush through";
}

}  // namespace
