// The command line as a player or a script uses it: store commands, store folders, values that
// look like options, and several processes writing one store at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/App.h"
#include "game/GameSetup.h"
#include "host/PrefStore.h"
#include "host/notifications/LocalNotifications.h"
#include "platform/headless/FileStoreBackend.h"

namespace {

// Runs the game's command line through game::runApp and checks exit codes, printed text and what
// is left on disk. app() calls it inside the test process with both output streams captured;
// forked children are used where a command might hang or where several must write at once. Each
// test gets a temporary folder of its own, and state passes from one command to the next through
// the files in it. Tests that need a store in use take its lock through a second backend object.
struct Result {
    int exit = 0;
    std::string out, err;
};

// Takes the arguments by value because runApp gets pointers into these very strings, which must
// stay put and writable until it returns.
Result app(std::vector<std::string> args) {
    // Put in before any pointer is taken: inserting at the front moves the strings and would leave
    // the pointers wrong.
    args.insert(args.begin(), "truckgame");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // A null pointer closes the list, as it does for main. The count passed on is that of args, so
    // it leaves this entry out.
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Result r;
    r.exit = game::runApp(static_cast<int>(args.size()), argv.data());
    // Flushed while the capture is still in place, so text waiting in the C buffers ends up in the
    // result.
    std::fflush(stdout);
    std::fflush(stderr);
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable for the length of the scope, which is not the same as
    // setting it to an empty text.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string, because the pointer from getenv may no longer be good once the
        // variable is changed.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // A variable that did not exist before is removed again, not left behind empty.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; a string literal does.
    const char* name_;
    // No value means the variable was not set, while an empty string means it was set to nothing.
    std::optional<std::string> old_;
};

class CommandLine : public testing::Test {
protected:
    void SetUp() override {
        // A local array and not a literal, because mkdtemp writes the name it chose over the X's.
        char pattern[] = "/tmp/truckgame-cli-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        store_ = pattern;
    }
    // Removes everything a test put below the folder, including the case folders and FIFOs.
    void TearDown() override { std::system(("rm -rf '" + store_ + "'").c_str()); }

    std::string store_;
};

// Runs the command line in a child process (in `folder`, its output in files there) and gives
// up on it after `seconds`: a command that waits for ever is reported instead of hanging the
// test. `hung` is set when it had to be killed.
Result appWithin(double seconds, const std::string& folder, std::vector<std::string> args, bool& hung) {
    // The child's output goes to files, so the parent can wait with a time limit without having to
    // drain pipes.
    const std::string out = folder + "/.out", err = folder + "/.err";
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Opened before the child changes folder, so a relative folder name would still lead to
        // the right place.
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // 99 marks a child that never got as far as the game. Leaving with _exit skips the exit
        // handlers that the child inherited from the test program.
        if (o < 0 || e < 0 || ::chdir(folder.c_str()) != 0) ::_exit(99);
        ::dup2(o, 1);
        ::dup2(e, 2);
        args.insert(args.begin(), "truckgame");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int code = game::runApp(static_cast<int>(args.size()), argv.data());
        // _exit does not write out the C buffers, so without this the end of the output could be
        // missing.
        std::fflush(nullptr);
        ::_exit(code);
    }
    Result r;
    hung = false;
    int status = 0;
    // A steady clock, so setting the system time during the test neither shortens nor stretches
    // the limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // With WNOHANG the call returns 0 as long as the child runs, and the child's id once it has
    // ended, which closes the loop. After a kill the second wait blocks, so no dead child is left
    // over.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            hung = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child ended by a signal has no exit code and is reported as -1, which no real exit code
    // can equal.
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // Read only after the child is gone, so the files are complete.
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

TEST_F(CommandLine, EmptyOrUnusableStoreFoldersAreRefusedAndNothingIsTouched) {
    ASSERT_EQ(app({"--store", store_, "store", "set", "Coins", "int", "7"}).exit, 0);
    // The "player's own store" of this test is store_, reached through the environment.
    ScopedEnv env("TRUCKGAME_STORE", store_.c_str());
    // An ordinary file where a store folder is expected: the path exists but cannot hold a store.
    const std::string file = store_ + "/a-file";
    std::ofstream(file) << "x";
    // An empty --store must not fall back to the folder named in the environment: delete-all would
    // then wipe the value stored above. The last two rows ask the same refusal for an empty
    // screenshot or scene path.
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
        // Lives for this block only; when it goes, the variable points at the test's store again
        // and the next command can read it.
        ScopedEnv empty("TRUCKGAME_STORE", "");
        const Result r = app({"store", "delete-all"});
        EXPECT_EQ(r.exit, 2);
        EXPECT_NE(r.err.find("TRUCKGAME_STORE is set but empty"), std::string::npos) << r.err;
    }
    // Still 7 after all the refused commands, the delete-all ones among them.
    EXPECT_EQ(app({"store", "get", "Coins"}).out, "Coins int 7\n");

    // The counterpart to the refusals: with a usable folder in the environment the same command
    // does empty the store, and names the folder it emptied.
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
    // After "store set" the words are taken as they are, even when they spell a real option, and a
    // key may start with a dash too. In the last row "--" ends the options before the command
    // itself.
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
    // Ahead of the command, a word with dashes is still read as an option, and an unknown one is
    // refused.
    EXPECT_EQ(app({"--store", store_, "--bogus", "store", "dump"}).exit, 2);
}

TEST_F(CommandLine, FloatsThatDoNotFitAreRefusedAndRoundingIsNamed) {
    // The largest 32-bit float is about 3.4e38, so 1e39 has no finite value there. It is refused,
    // and the failing get below shows that no key was written.
    const Result big = app({"--store", store_, "store", "set", "F", "float", "1e39"});
    EXPECT_EQ(big.exit, 2);
    EXPECT_NE(big.err.find("does not fit a 32-bit float: 1e39"), std::string::npos) << big.err;
    EXPECT_EQ(app({"--store", store_, "store", "get", "F"}).exit, 1);

    // Far below the smallest float above zero, so it becomes 0. That counts as rounding: the
    // command succeeds but says what was stored.
    const Result tiny = app({"--store", store_, "store", "set", "F", "float", "1e-50"});
    EXPECT_EQ(tiny.exit, 0);
    EXPECT_NE(tiny.err.find("1e-50 is stored as the nearest float, 0"), std::string::npos) << tiny.err;
    // 0.1 has no exact float either, yet such everyday rounding brings no message.
    const Result plain = app({"--store", store_, "store", "set", "G", "float", "0.1"});
    EXPECT_EQ(plain.err, "");
}

TEST_F(CommandLine, KeysAndTextsThatAreNotUtf8AreRefused) {
    // The bytes FF and FE occur nowhere in UTF-8, and C3 opens a two-byte character whose second
    // byte is missing here. Keys and text values are both covered.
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
    // An empty dump shows that the refused commands left no partial entry.
    EXPECT_EQ(app({"--store", store_, "store", "dump"}).out, "");
}

TEST_F(CommandLine, DumpQuotesTextsSoTheyReadBack) {
    ASSERT_EQ(app({"--store", store_, "store", "set", "name", "string", "say \"hi\"\nbye\\"}).exit, 0);
    ASSERT_EQ(app({"--store", store_, "store", "set", "two words", "int", "1"}).exit, 0);
    const Result dump = app({"--store", store_, "store", "dump"});
    // Quotes, backslashes and the line break inside the text are escaped, so an entry stays on one
    // line. A key is quoted only when it needs it: name stands bare, while the space in "two
    // words" would otherwise split it.
    EXPECT_EQ(dump.out, "name string \"say \\\"hi\\\"\\nbye\\\\\"\n\"two words\" int 1\n");
}

// The children are all started before the first is waited for, so their commands can overlap. If
// each read the store and wrote it back without waiting its turn, the last writer would drop keys
// that others had just added.
TEST_F(CommandLine, ConcurrentStoreWritersKeepEveryKey) {
    constexpr int kWriters = 20;
    std::vector<pid_t> children;
    for (int i = 0; i < kWriters; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child leaves through _exit inside this block, so it never goes on with the loop to
        // fork children of its own.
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
    // Opened once the writers have ended, so it reads what they left on disk.
    host::PrefStore store(std::make_unique<platform::FileStoreBackend>(store_));
    EXPECT_EQ(store.entries().size(), static_cast<std::size_t>(kWriters));
    // The fallback is -1 because 0 is a real value here: with a fallback of 0, a missing key0
    // would pass unnoticed.
    for (int i = 0; i < kWriters; ++i) EXPECT_EQ(store.getInt("key" + std::to_string(i), -1), i);
}

TEST_F(CommandLine, ASecondGameOnAStoreInUseSavesNothingAndSaysSo) {
    ASSERT_EQ(app({"--store", store_, "store", "set", "Coins", "int", "100"}).exit, 0);
    // This object plays the running game. It is in the same process as the command below, so the
    // lock has to keep two backend objects apart and not just two processes.
    platform::FileStoreBackend running(store_);
    std::string error;
    ASSERT_TRUE(running.lock(0, error)) << error;

    // The demo still runs, but ends with 1 and says on both streams that nothing is saved.
    const Result demo = app({"--store", store_, "--headless-demo"});
    EXPECT_EQ(demo.exit, 1);
    EXPECT_NE(demo.err.find("is in use by another process; this game runs without saving progress"),
              std::string::npos)
        << demo.err;
    EXPECT_NE(demo.out.find("headless demo: progress could not be saved"), std::string::npos) << demo.out;

    // Read while the lock is still held: looking at the store does not need it. The 100 from
    // before the demo must be unchanged.
    host::PrefStore after(std::make_unique<platform::FileStoreBackend>(store_));
    EXPECT_EQ(after.getInt("Coins"), 100);
}

// A FIFO where the game expects one of its files opens without a writer only if it is opened
// without blocking; read blocking, it would hold the game before its first frame for ever.
TEST_F(CommandLine, AFifoInPlaceOfAFileNeverHoldsTheGameUp) {
    struct Case {
        std::string fifo;  // made inside the case's folder
        std::vector<std::string> args;
        std::string said;  // in the output or the errors
    };
    // An '@' stands for the case's folder, whose name is known only in the loop; the other paths
    // are relative, since the child runs inside that folder. The rows cover the files the program
    // opens by itself as well as those named on the command line or in a script.
    const std::vector<Case> cases = {
        {"prefs.json",
         {"--store", ".", "--headless-demo"},
         "prefs.json is damaged (not a regular file); set aside as"},
        {"prefs.json", {"--store", ".", "store", "dump"}, "is damaged (not a regular file)"},
        {"prefs.json",
         {"--store", ".", "store", "set", "Coins", "int", "5"},
         "is damaged (not a regular file)"},
        {"prefs.lock", {"--store", ".", "--headless-demo"}, "prefs.lock: not a regular file"},
        {"prefs.lock", {"--store", ".", "store", "dump"}, ""},
        {"prefs.lock", {"--store", ".", "notifications"}, "no reminders scheduled"},
        {"prefs.lock",
         {"--store", ".", "store", "set", "Coins", "int", "5"},
         "prefs.lock: not a regular file"},
        {"notifications.json", {"--store", ".", "notifications"}, "notifications.json: not a regular file"},
        {"data/settings/game.json",
         {"--data", "data", "scenes", "check"},
         "game.json: cannot read the settings file (not a regular file)"},
        {"script.txt",
         {"scenario", "script.txt"},
         "script.txt: error: cannot read the script (not a regular file)"},
        {"script.txt",
         {"scenario", "@/script.txt"},
         "script.txt: error: cannot read the script (not a regular file)"},
        {"doc.json", {"scenario", "load.txt"}, "cannot read doc.json (not a regular file)"},
        {"doc.json", {"scenario", "load-absolute.txt"}, "cannot read @/doc.json (not a regular file)"},
        {"level.json",
         {"--store", ".", "--headless-demo", "--scene", "@/level.json"},
         "level.json: not a regular file"},
    };
    int n = 0;
    // Taken by value, since the placeholders are replaced in the case itself.
    for (Case c : cases) {
        const std::string folder = store_ + "/case" + std::to_string(n++);
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        // Replaces until no '@' is left. That ends only because the folder's path has no '@' of
        // its own.
        auto at = [&](std::string& text) {
            for (std::size_t p; (p = text.find('@')) != std::string::npos;) text.replace(p, 1, folder);
        };
        for (auto& a : c.args) at(a);
        at(c.said);
        // Made before the FIFO, because one of the FIFOs sits in data/settings and mkfifo does not
        // create parent folders.
        std::system(("mkdir -p '" + folder + "/data/settings' '" + folder + "/data/scenes'").c_str());
        // These two scripts are written for every case, though only the doc.json rows run them:
        // one names the document by a relative path, the other by a full one.
        std::ofstream(folder + "/load.txt") << "store load doc.json\n";
        std::ofstream(folder + "/load-absolute.txt") << "store load " << folder << "/doc.json\n";
        ASSERT_EQ(::mkfifo((folder + "/" + c.fifo).c_str(), 0600), 0) << c.fifo;
        SCOPED_TRACE(c.fifo + " with " + c.args.back());
        bool hung = false;
        // Twenty seconds is far more than a command needs, so reaching the limit means it is
        // blocked.
        const Result r = appWithin(20, folder, c.args, hung);
        EXPECT_FALSE(hung) << "waited on the FIFO";
        // The two streams are joined, since some of these messages are normal output and others
        // are errors.
        EXPECT_NE((r.out + r.err).find(c.said), std::string::npos) << r.out << r.err;
    }
}

// The game that owns the store delivers the reminders and keeps their file; a second one on
// the same store used to deliver them too and write its own list over the file.
TEST_F(CommandLine, ASecondGameOnAStoreInUseLeavesTheRemindersAlone) {
    host::ScheduledNotification due;
    due.request.Id = 7;
    due.request.Title = "Truck Parking";
    due.request.Message = "Don't forget to claim your Free Gift!";
    due.dueUtc = 0;  // long due
    const std::string file = store_ + "/" + host::LocalNotifications::kFileName;
    // Kept as text, to fill the file before each round and to compare it with afterwards.
    const std::string doc = host::LocalNotifications::toDocument({due});
    auto slurp = [&] {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // The second game goes first, then the owner. Both rounds begin with the same file, so the
    // difference in outcome comes from the lock alone.
    for (const bool owner : {false, true}) {
        SCOPED_TRACE(owner ? "the owner" : "a second game");
        std::ofstream(file) << doc;
        auto store = std::make_unique<platform::FileStoreBackend>(store_);
        // Filled only in the round of the second game. It is declared inside the loop so that it
        // is gone before the next round, where the owner must be able to take the lock.
        std::optional<platform::FileStoreBackend> running;
        std::string error;
        if (owner) {
            ASSERT_TRUE(store->lock(0, error)) << error;
        } else {
            running.emplace(store_);
            ASSERT_TRUE(running->lock(0, error)) << error;
            ASSERT_FALSE(store->lock(0, error));
            // Done as the game would after failing to get the lock, with the lock's own error as
            // the reason.
            store->setReadOnly(error);
        }
        auto engine = game::makeEngine(std::move(store), TRUCKGAME_SOURCE_DIR);
        int heard = 0;
        // Attached before the reminders are set up, so a delivery at any point from then on is
        // counted.
        engine->notifications->delivered.add([&](const host::ScheduledNotification&) { ++heard; });
        game::useLocalReminders(*engine, store_);
        // Two frames, so that a reminder delivered again in the second one would make the count 2
        // instead of 1.
        engine->frame(0.02f);
        engine->frame(0.02f);
        EXPECT_EQ(heard, owner ? 1 : 0);
        // The owner has to have changed the file after delivering; the second game must leave it
        // the same to the last byte.
        EXPECT_EQ(slurp() == doc, !owner) << slurp();
    }
}

// Texts from the reminders file reach the terminal escaped, as the syntax errors of a scene
// do: an escape sequence in a title would retitle the terminal or clear it.
TEST_F(CommandLine, RemindersAreListedWithTheirTextsEscaped) {
    host::ScheduledNotification n;
    n.request.Id = 3;
    n.request.Title = "Truck\x1b]0;owned\x07";
    // Mixes what must be escaped with what must not: an escape sequence, a carriage return and
    // line feed, and the bytes C2 9B, which are valid UTF-8 but form a control character. The
    // letter at the end is ordinary text of two bytes and has to come through unchanged.
    n.request.Message = "Gift\x1b[2J\r\n\xc2\x9b ok \xc3\xa7";
    n.dueUtc = 0;
    const std::string file = store_ + "/" + host::LocalNotifications::kFileName;
    std::ofstream(file) << host::LocalNotifications::toDocument({n});
    const Result listed = app({"--store", store_, "notifications"});
    EXPECT_EQ(listed.exit, 0);
    EXPECT_EQ(listed.out,
              "0001-01-01T00:00:00Z  id 3  \"Truck\\x1B]0;owned\\x07\": "
              "\"Gift\\x1B[2J\\x0D\\x0A\\xC2\\x9B ok \xc3\xa7\"\n");

    // Written by hand, because the escape character has to sit in the due field, where a time
    // belongs. The JSON escape turns into the real character on reading, so the error message that
    // quotes the field must escape it again.
    std::ofstream(file)
        << R"({"version": 1, "scheduled": [{"id": 1, "delay": 5, "title": "t", "message": "m",)"
        << R"( "due": "\u001b[2J"}]})";
    const Result damaged = app({"--store", store_, "notifications"});
    EXPECT_EQ(damaged.exit, 1);
    EXPECT_NE(damaged.err.find("due must read YYYY-MM-DDTHH:MM:SSZ, not \"\\x1B[2J\""), std::string::npos)
        << damaged.err;
    // Line feeds are not in the searched set, since ordinary output lines end with them.
    for (const Result* r : {&listed, &damaged})
        EXPECT_EQ((r->out + r->err).find_first_of("\x1b\x07\r"), std::string::npos)
            << "a raw control character";
}

TEST_F(CommandLine, ASceneThatDoesNotLoadIsReportedOnce) {
    const std::string scene = store_ + "/broken.json";
    // The first bad byte is the 17th character: 13 up to and including the bracket, then t, r and
    // u. That is where the 1:17 in the expected message comes from.
    std::ofstream(scene) << "{\"objects\": [tru\xff\xfe]}";
    const Result r = app({"--store", store_, "--headless-demo", "--scene", scene});
    EXPECT_EQ(r.exit, 1);
    const std::string line = scene + ":1:17: syntax error while parsing value - invalid literal; last read: "
                                     "'\"objects\": [tru\\xFF'";
    // The second search begins one character past the first hit, so it finds only a repeat of the
    // same message.
    const std::size_t first = r.err.find(line);
    EXPECT_NE(first, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(line, first + 1), std::string::npos) << r.err;
}

TEST_F(CommandLine, DeveloperTurnsOnTheDeveloperKeysThatTheShippedSettingsLeaveOff) {
    // The wallet of the garage and its developer gift: 10000 with the keys on, nothing without.
    const std::string script = store_ + "/gift.txt";
    // The script sets the balance to 5 itself, so both runs start alike and 5 + 10000 = 10005 is
    // reached only if the gift works.
    std::ofstream(script) << "store set totalMoneyKey int 5\n"
                             "scene Garage\n"
                             "frames 2\n"
                             "call GarageUI/Systems#T_Money.paraver\n"
                             "expect store totalMoneyKey == 10005\n";
    // Without the option the gift gives nothing, the balance stays at 5 and the script's
    // expectation fails, which makes the exit code 1.
    EXPECT_EQ(app({"scenario", script}).exit, 1);
    const Result on = app({"--developer", "scenario", script});
    EXPECT_EQ(on.exit, 0) << on.out;
    EXPECT_NE(on.out.find("1 passed, 0 failed"), std::string::npos) << on.out;
}

}  // namespace
