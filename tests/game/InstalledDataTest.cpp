// Where an installed game finds its data: share/truckgame beside its bin folder, only when
// the scenes are there, and TRUCKGAME_DATA before it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/GameSetup.h"
#include "platform/headless/InstalledData.h"

namespace {

namespace fs = std::filesystem;

TEST(InstalledData, ShareTruckgameBesideTheBinFolderCountsOnlyWithItsScenes) {
    const fs::path prefix = fs::path(::testing::TempDir()) / "truckgame-prefix";
    fs::remove_all(prefix);
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "truckgame");
    // No scenes yet: not an installed game's data.
    EXPECT_EQ(platform::installedDataFolderFor((prefix / "bin").string()), "");
    fs::create_directories(prefix / "share" / "truckgame" / "scenes");
    EXPECT_EQ(fs::path(platform::installedDataFolderFor((prefix / "bin").string())),
              fs::weakly_canonical(prefix / "share" / "truckgame"));
    // A build folder elsewhere has no share/ beside it.
    fs::create_directories(prefix / "build" / "debug");
    EXPECT_EQ(platform::installedDataFolderFor((prefix / "build" / "debug").string()), "");
    EXPECT_EQ(platform::installedDataFolderFor(""), "");
    fs::remove_all(prefix);
}

TEST(InstalledData, TheEnvironmentComesFirstAndABuildFallsBackToItsSourceTree) {
    // This test runs from the build folder: no share/truckgame beside it.
    EXPECT_EQ(platform::installedDataFolder(), "");
    ::setenv("TRUCKGAME_DATA", "/somewhere/else", 1);
    EXPECT_EQ(game::defaultDataFolder(), "/somewhere/else");
    ::unsetenv("TRUCKGAME_DATA");
    EXPECT_EQ(game::defaultDataFolder(), TRUCKGAME_SOURCE_DIR);
    EXPECT_FALSE(platform::executableFolder().empty());
}

}  // namespace
