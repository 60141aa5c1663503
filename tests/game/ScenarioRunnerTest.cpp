// The scenario runner seen from the outside: what it prints, the closing line, its exit
// code and the report it writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "game/GameSetup.h"
#include "host/scenario/ScenarioRunner.h"

namespace {

// A name used twice gives the same path, so a later script written under it replaces the earlier
// one. Tests also build the expected messages from this exact string, since the runner is expected
// to print a script's path as it was given.
std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "/" + name;
}

// The stream is a temporary that dies at the end of its statement, so the text is flushed and the
// file closed before the path is returned. Without that, the runner could read a file that is
// still empty.
std::string writeScript(const std::string& name, const std::string& text) {
    const std::string path = tempPath(name);
    std::ofstream(path) << text;
    return path;
}

struct Outcome {
    int exit = 0;
    std::string output;
};

// The factory builds each engine on a new in-memory store backend, so nothing a script stores
// reaches the disk or a later call. Messages go to a string stream instead of stdout, which lets
// the tests compare them. An empty `report` is what tests that look only at the output and exit
// code pass.
Outcome runScripts(const std::vector<std::string>& files, const std::string& report = {}) {
    host::ScenarioRunner runner([] {
        return game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR);
    });
    std::ostringstream out;
    Outcome r;
    r.exit = runner.runAll(files, out, report);
    r.output = out.str();
    return r;
}

TEST(ScenarioRunner, FailedCheckIsReportedWithFileLineAndActualValueAndTheReportHoldsTheState) {
    const std::string script = writeScript("failing.txt",
                                           "store set Coins int 1000\n"
                                           "store set username string \"ALI VELI\"\n"
                                           "expect store Coins == 1000\n"
                                           "# a deliberate failure\n"
                                           "expect store Coins == 999\n"
                                           "expect store username == \"ALI VELI\"\n"
                                           "expect absent Star3\n");
    const std::string report = tempPath("failing-report.json");
    Outcome r = runScripts({script}, report);
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.output.find(script + ":5: failed: expect store Coins == 999 (actual: 1000)"), std::string::npos)
        << r.output;
    // The leading newline ties the tally to the start of its own line, so a count such as "13
    // passed" cannot match.
    EXPECT_NE(r.output.find("\n3 passed, 1 failed\n"), std::string::npos) << r.output;

    std::ifstream in(report);
    ASSERT_TRUE(in.good());
    nlohmann::json j = nlohmann::json::parse(in);
    // A stored value sits under its key and then under its type's name, so a value saved with the
    // wrong type fails here too.
    EXPECT_EQ(j["store"]["Coins"]["int"], 1000);
    EXPECT_EQ(j["store"]["username"]["string"], "ALI VELI");
    EXPECT_EQ(j["passed"], 3);
    EXPECT_EQ(j["failed"], 1);
    ASSERT_EQ(j["failures"].size(), 1u);
}

TEST(ScenarioRunner, UnknownCommandsAndAddressesAreErrorsNamingFileAndLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"frobnicate 3\n", ":1: error: unknown command \"frobnicate\""},
        {"\n\nexpect text Nowhere/Label == \"x\"\n", ":3: error: unknown address \"Nowhere/Label\""},
        {"key press NotAKey\n", ":1: error: unknown key \"NotAKey\""},
        {"expect store Coins ~= 3\n", ":1: error: unknown comparison \"~=\""},
        {"frames many\n", ":1: error: frames: N must be a whole number"},
        {"store set Coins int 1.5\n", ":1: error: store set: \"1.5\" is not an int"},
        {"store set name string \"A\xff\"\n", ":1: error: store set: the key or the text is not valid UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string path = writeScript("bad.txt", c.script);
        Outcome r = runScripts({path});
        EXPECT_EQ(r.exit, 1);
        EXPECT_NE(r.output.find(path + c.message), std::string::npos) << r.output;
    }
}

TEST(ScenarioRunner, ControlCharactersFromTheScriptOrTheGameAreShownEscaped) {
    struct Case {
        const char* script;
        const char* shown;
    };
    // The scripts hold raw control bytes, while the expected texts hold a backslash, an x and two
    // upper-case hex digits. C2 9B is the valid UTF-8 form of the control character U+009B, so
    // `store set` accepts it, yet both its bytes must be shown escaped. That literal is split
    // before "2J" because a hex escape would otherwise swallow the 2 as a further digit.
    const Case cases[] = {
        {"frob\x1b]0;owned\x07\n", ":1: error: unknown command \"frob\\x1B]0;owned\\x07\""},
        {"expect text \"A\x1b[2J\" == x\n", ":1: error: unknown address \"A\\x1B[2J\""},
        {"store set K string \"\x1b[2J\"\nexpect store K == \"x\x9b\"\n",
         ":2: failed: expect store K == \"x\\x9B\" (actual: \"\\x1B[2J\")"},
        {"store set K string \"\xc2\x9b"
         "2J\"\nexpect store K == x\n",
         ":2: failed: expect store K == x (actual: \"\\xC2\\x9B2J\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string path = writeScript("controls.txt", c.script);
        Outcome r = runScripts({path});
        EXPECT_EQ(r.exit, 1);
        EXPECT_NE(r.output.find(path + c.shown), std::string::npos) << r.output;
        // Reading the bytes as unsigned keeps those from 0x80 up positive; as signed chars they
        // would fail the lower bound. They pass this check, so the two-byte control character
        // needs the separate search below.
        for (unsigned char ch : r.output) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch != 0x7f)) << r.output;
        EXPECT_EQ(r.output.find("\xc2\x9b"), std::string::npos) << r.output;
    }
}

TEST(ScenarioRunner, EveryCommandTakesExactlyItsWords) {
    // Each line is a command with at least one word too many. Some also name things this script
    // never loads, such as @Player or X, so the expected message requires the surplus words to be
    // reported ahead of any failed lookup.
    const char* const lines[] = {
        "expect shown Canvas this is ignored",
        "scene parking.json extra",
        "store fresh now",
        "store set Coins int 5 6",
        "frame 0.02 0.03",
        "frames 3 4",
        "run 1 2",
        "key press W W",
        "expect absent Coins too",
        "expect store Coins == 5 6",
        "expect log \"x\" \"y\"",
        "clock advance 5 6",
        "move @Player 1 2 3 4 5",
        "call X.Retry 3 4",
        "setting developer.keys true false",
        "type abc def",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const std::string path = writeScript("extra.txt", std::string(line) + "\n");
        Outcome r = runScripts({path});
        EXPECT_EQ(r.exit, 1);
        EXPECT_NE(r.output.find(path + ":1: error: unexpected words after the command"), std::string::npos)
            << r.output;
    }
}

TEST(ScenarioRunner, NumbersOutsideWhatTheEngineCanHoldAreErrors) {
    struct Case {
        std::string script;
        const char* message;
    };
    const std::string scene = "scene " + std::string(TRUCKGAME_SOURCE_DIR) + "/scenes/test/parking.json\n";
    const std::string menu = "scene " + std::string(TRUCKGAME_SOURCE_DIR) + "/scenes/test/menu.json\n";
    // The values sit beyond different limits. At 0.0001 s a frame, 36000 s would take 360 million
    // frames, over the 10 million allowed. 1e39 fits a double but not a float, whose largest value
    // is about 3.4e38. -2147483649 is one below the smallest 32-bit int. The shape number
    // 5000000000 must come back whole in the message, not cut down to 32 bits.
    const Case cases[] = {
        {"frame 1e-300\n", "frame time must be a number from 0.0001 to 10 seconds"},
        {"frame 0.0001\nrun 36000\n", "run: that is more than 10000000 frames"},
        {"touch 0 down 1e300 5\n", "touch: ID must be a whole number"},
        {"touch 1e30 down 5 5\n", "touch: ID must be a whole number"},
        {"clock advance 1e300\n", "clock advance: seconds must be a number that keeps the clock"},
        {"clock advance -1e300\n", "clock advance: seconds must be a number that keeps the clock"},
        {"timescale 1e30\n", "time scale must be a number from 0 to 100"},
        {"axis Horizontal 1e39\n", "axis value must be a number within the float range"},
        {"store set F float 1e39\n", "store set: \"1e39\" is not a float"},
        {scene + "move @Player 1e300 0 0\n", "move: X, Y, Z and YAW must be numbers within the float range"},
        {scene + "set Manager#ParkingManager.minutes 1e300\n", "out of the float range"},
        {menu + "call Menu#T_Money.ChangeMoney 3000000000\n",
         ":2: error: operation ChangeMoney takes an int argument (a whole number from -2147483648 to "
         "2147483647)"},
        {menu + "call Menu#T_Money.SetMoney -2147483649\n",
         ":2: error: operation SetMoney takes an int argument"},
        {menu + "call Menu#T_Money.ChangeMoney 1.5\n",
         ":2: error: operation ChangeMoney takes an int argument"},
        {scene + "set Station#Collider.shape 5000000000\n", "unknown collider shape number 5000000000"},
        {scene + "set Station#Collider.shape 7\n", "unknown collider shape number 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string path = writeScript("numbers.txt", c.script);
        Outcome r = runScripts({path});
        EXPECT_EQ(r.exit, 1);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST(ScenarioRunner, PassingScriptsExitZeroAndCountEveryCheck) {
    const std::string a = writeScript("a.txt", "store set LevelXP int 5\nexpect store LevelXP >= 5\n");
    // Equality on floats has a tolerance: 2.5 and 2.50001 differ by 0.00001 and still count as
    // equal.
    const std::string b = writeScript("b.txt",
                                      "# a comment line\n"
                                      "store set x float 2.5   # and a trailing comment\n"
                                      "expect store x == 2.50001\n"
                                      "expect store x < 3\n");
    Outcome r = runScripts({a, b});
    EXPECT_EQ(r.exit, 0) << r.output;
    // Comparing the whole output shows that passing checks print nothing of their own and that the
    // tally adds up both scripts, one check from the first and two from the second.
    EXPECT_EQ(r.output, "3 passed, 0 failed\n");
}

// The order matters: the script that sets Coins has to run first, or the second would find it
// absent even in a shared store.
TEST(ScenarioRunner, EachScriptStartsFromAFreshStore) {
    const std::string a = writeScript("first.txt", "store set Coins int 7\n");
    const std::string b = writeScript("second.txt", "expect absent Coins\n");
    Outcome r = runScripts({a, b});
    EXPECT_EQ(r.exit, 0) << r.output;
}

// A fresh folder of its own under the test's temporary folder.
std::string tempFolder(const std::string& name) {
    // `mkdtemp` overwrites the six X's in place, so the path must be a writable buffer. The unique
    // name matters because a folder run takes in every script it finds, and leftovers from an
    // earlier run would change the counts.
    std::string path = tempPath(name + "-XXXXXX");
    if (!mkdtemp(path.data())) ADD_FAILURE() << "cannot make " << path;
    return path;
}

TEST(ScenarioRunner, AFolderRunsTheScriptsInItAndBelowItInOrder) {
    const std::string folder = tempFolder("scripts");
    std::filesystem::create_directory(folder + "/maps");
    // b.txt is created before a.txt so that creation order differs from the expected name order.
    // Each script in the folder has one failing check, because only failures leave a line in the
    // output that shows when the script ran.
    std::ofstream(folder + "/b.txt") << "expect store Coins == 2\n";
    std::ofstream(folder + "/a.txt")
        << "store set Coins int 1\nexpect store Coins == 1\nexpect store Coins == 9\n";
    std::ofstream(folder + "/maps/c.txt") << "expect store Coins == 3\n";
    std::ofstream(folder + "/notes.md") << "frobnicate\n";  // not a script
    const std::string single = writeScript("single.txt", "expect absent Coins\n");

    // With or without a trailing slash, the printed paths must have a single slash between folder
    // and file, or the searches below find nothing.
    for (const std::string& given : {folder, folder + "/"}) {
        Outcome r = runScripts({single, given});
        EXPECT_EQ(r.exit, 1) << r.output;
        const std::size_t a = r.output.find(folder + "/a.txt:3: failed");
        const std::size_t b = r.output.find(folder + "/b.txt:1: failed");
        const std::size_t c = r.output.find(folder + "/maps/c.txt:1: failed");
        // These must stop the test on failure: `npos` is the largest possible value, so a missing
        // later message would otherwise satisfy the order checks.
        ASSERT_NE(a, std::string::npos) << r.output;
        ASSERT_NE(b, std::string::npos) << r.output;
        ASSERT_NE(c, std::string::npos) << r.output;
        EXPECT_LT(a, b);
        EXPECT_LT(b, c);
        EXPECT_EQ(r.output.find("frobnicate"), std::string::npos) << r.output;
        // The two passes are the single script's check and the first one in a.txt; the failures
        // are one each from a.txt, b.txt and maps/c.txt.
        EXPECT_NE(r.output.find("\n2 passed, 3 failed\n"), std::string::npos) << r.output;
    }
}

TEST(ScenarioRunner, NoScriptToRunIsAnError) {
    const std::string empty = tempFolder("no-scripts");
    const std::string other = tempFolder("other-files");
    // This line would pass if it were run, so a runner that took in other file types would show no
    // error here. The empty subfolder checks that looking deeper does not count as finding a
    // script.
    std::ofstream(other + "/readme.md") << "expect absent Coins\n";
    std::filesystem::create_directory(other + "/empty");
    const std::string passing = writeScript("passing.txt", "expect absent Coins\n");
    const struct {
        std::vector<std::string> given;
        std::string message;
    } cases[] = {
        {{empty}, empty + ": error: no scenario scripts (.txt files) in the folder\n"},
        {{other}, other + ": error: no scenario scripts (.txt files) in the folder\n"},
        // A folder without scripts is an error even beside scripts that pass.
        {{passing, empty}, empty + ": error: no scenario scripts (.txt files) in the folder\n"},
        {{}, "error: no scenario scripts to run\n"},
    };
    for (const auto& c : cases) {
        Outcome r = runScripts(c.given);
        EXPECT_NE(r.exit, 0) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        // Errors have a count of their own in the closing line, apart from failed checks, and a
        // folder without scripts adds exactly one.
        EXPECT_NE(r.output.find("1 error(s)\n"), std::string::npos) << r.output;
    }
}

}  // namespace
