// The command line as a player or a script uses it: store commands, store folders, values that
// look like options, and several processes writing one store at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/App.h"
#include "host/PrefStore.h"
#include "platform/headless/FileStoreBackend.h"

namespace {

struct Result {
    int exit = 0;
    std::string out, err;
};

Result app(std::vector<std::string> args) {
    args.insert(args.begin(), "truckgame");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Result r;
    r.exit = game::runApp(static_cast<int>(args.size()), argv.data());
    std::fflush(stdout);
    std::fflush(stderr);
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class CommandLine : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/truckgame-cli-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        store_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + store_ + "'").c_str()); }

    std::string store_;
};

TEST_F(CommandLine, EmptyOrUnusableStoreFoldersAreRefusedAndNothingIsTouched) {
    ASSERT_EQ(app({"--store", store_, "store", "set", "Coins", "int", "7"}).exit, 0);
    // The "player's own store" of this test is store_, reached through the environment.
    ScopedEnv env("TRUCKGAME_STORE", store_.c_str());
    const std::string file = store_ + "/a-file";
    std::ofstream(file) << "x";
    const std::vector<std::vector<std::string>> refused = {
        {"--store", "", "store", "delete-all"},
        {"--store", file, "store", "delete-all"},
        {"--store", "", "store", "dump"},
        {"--store", "", "--headless-demo"},
        {"--screenshot", "", "--frames", "1"},
        {"--scene", "", "--headless-demo"},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args[0] + " \"" + args[1] + "\" " + args[2]);
        const Result r = app(args);
        EXPECT_EQ(r.exit, 2) << r.err;
    }
    {
        ScopedEnv empty("TRUCKGAME_STORE", "");
        const Result r = app({"store", "delete-all"});
        EXPECT_EQ(r.exit, 2);
        EXPECT_NE(r.err.find("TRUCKGAME_STORE is set but empty"), std::string::npos) << r.err;
    }
    EXPECT_EQ(app({"store", "get", "Coins"}).out, "Coins int 7\n");

    const Result wipe = app({"store", "delete-all"});
    EXPECT_EQ(wipe.exit, 0);
    EXPECT_EQ(wipe.out, "emptying the preference store in " + store_ + "\n");
    EXPECT_EQ(app({"store", "get", "Coins"}).exit, 1);
}

TEST_F(CommandLine, ValuesMayLookLikeOptions) {
    struct Case {
        std::vector<std::string> args;
        std::string key, shown;
    };
    const Case cases[] = {
        {{"store", "set", "A", "int", "-5"}, "A", "A int -5\n"},
        {{"store", "set", "B", "float", "-1.5"}, "B", "B float -1.5\n"},
        {{"store", "set", "C", "string", "-x"}, "C", "C string \"-x\"\n"},
        {{"store", "set", "D", "string", "--help"}, "D", "D string \"--help\"\n"},
        {{"store", "set", "-E", "string", "--store"}, "-E", "-E string \"--store\"\n"},
        {{"--", "store", "set", "F", "int", "-2147483648"}, "F", "F int -2147483648\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--store", store_};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.shown);
        const Result set = app(args);
        EXPECT_EQ(set.exit, 0) << set.err;
        EXPECT_EQ(app({"--store", store_, "store", "get", c.key}).out, c.shown);
    }
    EXPECT_EQ(app({"--store", store_, "--bogus", "store", "dump"}).exit, 2);
}

TEST_F(CommandLine, FloatsThatDoNotFitAreRefusedAndRoundingIsNamed) {
    const Result big = app({"--store", store_, "store", "set", "F", "float", "1e39"});
    EXPECT_EQ(big.exit, 2);
    EXPECT_NE(big.err.find("does not fit a 32-bit float: 1e39"), std::string::npos) << big.err;
    EXPECT_EQ(app({"--store", store_, "store", "get", "F"}).exit, 1);

    const Result tiny = app({"--store", store_, "store", "set", "F", "float", "1e-50"});
    EXPECT_EQ(tiny.exit, 0);
    EXPECT_NE(tiny.err.find("1e-50 is stored as the nearest float, 0"), std::string::npos) << tiny.err;
    const Result plain = app({"--store", store_, "store", "set", "G", "float", "0.1"});
    EXPECT_EQ(plain.err, "");
}

TEST_F(CommandLine, KeysAndTextsThatAreNotUtf8AreRefused) {
    const std::vector<std::vector<std::string>> refused = {
        {"store", "set", "k\xff", "int", "1"},
        {"store", "set", "k\xfe", "int", "2"},
        {"store", "set", "k", "string", "a\xc3"},
    };
    for (auto args : refused) {
        args.insert(args.begin(), {"--store", store_});
        const Result r = app(args);
        EXPECT_EQ(r.exit, 2);
        EXPECT_NE(r.err.find("is not valid UTF-8"), std::string::npos) << r.err;
    }
    EXPECT_EQ(app({"--store", store_, "store", "dump"}).out, "");
}

TEST_F(CommandLine, DumpQuotesTextsSoTheyReadBack) {
    ASSERT_EQ(app({"--store", store_, "store", "set", "name", "string", "say \"hi\"\nbye\\"}).exit, 0);
    ASSERT_EQ(app({"--store", store_, "store", "set", "two words", "int", "1"}).exit, 0);
    const Result dump = app({"--store", store_, "store", "dump"});
    EXPECT_EQ(dump.out, "name string \"say \\\"hi\\\"\\nbye\\\\\"\n\"two words\" int 1\n");
}

TEST_F(CommandLine, ConcurrentStoreWritersKeepEveryKey) {
    constexpr int kWriters = 20;
    std::vector<pid_t> children;
    for (int i = 0; i < kWriters; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::vector<std::string> args = {"truckgame", "--store", store_, "store", "set",
                                             "key" + std::to_string(i), "int", std::to_string(i)};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::_exit(game::runApp(static_cast<int>(args.size()), argv.data()));
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    host::PrefStore store(std::make_unique<platform::FileStoreBackend>(store_));
    EXPECT_EQ(store.entries().size(), static_cast<std::size_t>(kWriters));
    for (int i = 0; i < kWriters; ++i) EXPECT_EQ(store.getInt("key" + std::to_string(i), -1), i);
}

TEST_F(CommandLine, ASecondGameOnAStoreInUseSavesNothingAndSaysSo) {
    ASSERT_EQ(app({"--store", store_, "store", "set", "Coins", "int", "100"}).exit, 0);
    platform::FileStoreBackend running(store_);
    std::string error;
    ASSERT_TRUE(running.lock(0, error)) << error;

    const Result demo = app({"--store", store_, "--headless-demo"});
    EXPECT_EQ(demo.exit, 1);
    EXPECT_NE(demo.err.find("is in use by another process; this game runs without saving progress"),
              std::string::npos)
        << demo.err;
    EXPECT_NE(demo.out.find("headless demo: progress could not be saved"), std::string::npos) << demo.out;

    host::PrefStore after(std::make_unique<platform::FileStoreBackend>(store_));
    EXPECT_EQ(after.getInt("Coins"), 100);
}

TEST_F(CommandLine, ASceneThatDoesNotLoadIsReportedOnce) {
    const std::string scene = store_ + "/broken.json";
    std::ofstream(scene) << "{\"objects\": [tru\xff\xfe]}";
    const Result r = app({"--store", store_, "--headless-demo", "--scene", scene});
    EXPECT_EQ(r.exit, 1);
    const std::string line = scene + ":1:17: syntax error while parsing value - invalid literal; last read: "
                                     "'\"objects\": [tru\\xFF'";
    const std::size_t first = r.err.find(line);
    EXPECT_NE(first, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(line, first + 1), std::string::npos) << r.err;
}

TEST_F(CommandLine, ComponentsTakesOneNameAndJsonGoesWithItAlone) {
    EXPECT_EQ(app({"components", "ParkingManager", "--json"}).exit, 0);
    EXPECT_EQ(app({"--json", "components"}).exit, 0);
    for (const std::vector<std::string>& refused :
         {std::vector<std::string>{"components", "A", "B"}, {"scenes", "check", "--json"}, {"--json"}}) {
        const Result r = app(refused);
        EXPECT_EQ(r.exit, 2) << refused.back();
        EXPECT_NE(r.err.find("see truckgame --help"), std::string::npos) << r.err;
    }
    EXPECT_NE(app({"--help"}).out.find("truckgame components [NAME] [--json]"), std::string::npos);
}

}  // namespace
