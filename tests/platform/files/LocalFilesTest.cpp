// The picture folders on a real file system: what is listed, what is made, which pictures
// load and which are refused, and that a load never finishes inside the call that starts it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/Assets.h"
#include "host/Log.h"
#include "host/render/Texture.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/headless/LocalFiles.h"

namespace {

namespace fs = std::filesystem;

// The game's own name for the folder, with its trailing slash. SetUp maps it to a temporary
// folder, so the tests pass game paths to the service while the files lie under `root`.
constexpr const char* kGame = "/mnt/sdcard/Ostrawen/Avatar/";

// Each test gets a new temporary tree. `root/Avatar` is the one folder the service is told about,
// and `root` itself stands for the disk outside it, where tests put files that must stay out of
// reach.
class LocalFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/truckgame-files-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        folder = root / "Avatar";
        fs::create_directories(folder);
        files.setFolder(kGame, folder.string());
        files.setAssets(&assets);
        // The log is one instance shared by the whole process, so lines left by an earlier test
        // would upset the tests that look at it.
        host::Log::instance().clear();
    }
    // remove_all deletes symbolic links without following them, so a link that points back at
    // `root` neither loops nor leads the cleanup elsewhere.
    void TearDown() override { fs::remove_all(root); }

    // A picture `w` x `h`: red on the top row, blue below.
    static void writePicture(const fs::path& path, int w, int h) {
        // Four bytes a pixel in RGBA order, starting with the bottom row.
        std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &bottomUp[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                             static_cast<std::size_t>(x)) *
                                            4];
                // Rows run upwards, so the last one, y == h - 1, is the top of the picture. With h
                // == 1 the single row is red.
                const bool top = y == h - 1;
                p[0] = top ? 255 : 0;
                p[2] = top ? 0 : 255;
                p[3] = 255;
            }
        std::string error;
        // A failed ASSERT marks the test as failed but returns only from this helper, not from the
        // test that called it.
        ASSERT_TRUE(platform::writePng(path.string(), w, h, bottomUp, error)) << error;
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line of the test runs.
    static void writeText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

    std::string game(const std::string& name) const { return std::string(kGame) + name; }

    fs::path root, folder;
    host::Assets assets;
    // Declared after `assets` because it is given a pointer to it: members are destroyed in
    // reverse order, so the service goes first.
    platform::LocalFiles files;
};

TEST_F(LocalFilesTest, ListsOnlyTheRegularFilesOfTheFolderInNameOrder) {
    writePicture(folder / "b.png", 2, 2);
    // A text file is expected in the list too: listing goes by the kind of directory entry, not by
    // whether the file is a picture.
    writeText(folder / "a.txt", "note");
    writeText(folder / "B.png", "upper case sorts first");
    fs::create_directories(folder / "inner");
    writePicture(folder / "inner" / "deep.png", 2, 2);
    writePicture(root / "outside.png", 2, 2);
    fs::create_symlink(root / "outside.png", folder / "c-link.png");

    // Names compare by byte value, so 'B' (66) comes before 'a' (97) and 'b' (98). The subfolder,
    // the file in it and the symbolic link are all missing from the list, even though the link
    // leads to a real picture.
    const std::vector<std::string> expected = {game("B.png"), game("a.txt"), game("b.png")};
    EXPECT_EQ(files.listFiles(kGame), expected);
    // The same folder named without its trailing slash.
    EXPECT_EQ(files.listFiles("/mnt/sdcard/Ostrawen/Avatar"), expected);
}

TEST_F(LocalFilesTest, FoldersOutsideThePictureFoldersAreNeitherListedNorMade) {
    writePicture(root / "outside.png", 2, 2);
    // In turn: the parent of the mapped folder, a real path the game has no name for, a climb out
    // with "..", and a sibling whose name merely begins with "Avatar", which a bare prefix
    // comparison would let in.
    for (const std::string& other :
         {std::string("/mnt/sdcard/Ostrawen"), root.string(), std::string(kGame) + "../",
          std::string("/mnt/sdcard/Ostrawen/AvatarX/")}) {
        SCOPED_TRACE(other);
        EXPECT_TRUE(files.listFiles(other).empty());
        EXPECT_FALSE(files.createFolder(other));
    }
    EXPECT_FALSE(fs::exists("/mnt/sdcard/Ostrawen/AvatarX"));
    EXPECT_FALSE(host::Log::instance().lines().empty());
}

TEST_F(LocalFilesTest, MakesAMissingFolderAndListsItEmpty) {
    // SetUp already made the folder, so it has to go first. Listing a missing folder gives an
    // empty list and does not create it.
    fs::remove_all(folder);
    EXPECT_TRUE(files.listFiles(kGame).empty());
    EXPECT_TRUE(files.createFolder(kGame));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(files.createFolder(kGame));  // already there
    EXPECT_TRUE(files.listFiles(kGame).empty());
}

TEST_F(LocalFilesTest, APictureLoadsOnALaterFrameTopRowUp) {
    writePicture(folder / "me.png", 3, 2);
    auto load = files.loadPicture("file://" + game("me.png"));
    EXPECT_FALSE(load->isDone());  // never inside the call
    files.finishAll();
    ASSERT_TRUE(load->isDone());
    ASSERT_FALSE(load->failed()) << load->error();
    // The reference points into the texture the load holds, so `load` must stay alive while `t` is
    // used.
    const host::Texture& t = *load->texture();
    EXPECT_EQ(t.width, 3);
    EXPECT_EQ(t.height, 2);
    // Bottom row first: blue, then the red top row.
    EXPECT_EQ(t.pixels[2], 255);
    // One row is 3 pixels of 4 bytes, so byte 12 is the red value of the first pixel in the second
    // row, which is the top one.
    EXPECT_EQ(t.pixels[3 * 4 + 0], 255);
    // The finished texture is registered under the load's sprite name, and it is the same object,
    // not a copy.
    EXPECT_EQ(assets.get<host::Texture>("texture", load->spriteName()), load->texture().get());
}

// The size check on the inflated data must let every honest layout through: interlaced
// pictures (seven passes, each row with its filter byte) and depths below a byte.
TEST_F(LocalFilesTest, InterlacedAndPackedPicturesPassTheInflatedSizeCheck) {
    struct Case {
        const char* file;
        int width, height;
    };
    // Adam7 stores a 5 x 3 picture as 7 short rows instead of 3, so it carries 7 filter bytes. At
    // one bit a pixel, a row of 9 pixels takes 2 bytes plus its filter byte. A limit worked out
    // from whole bytes and plain rows would get these sizes wrong.
    const Case cases[] = {
        {"interlaced-rgba-5x3.png", 5, 3},
        {"interlaced-grey2-13x7.png", 13, 7},
        {"grey1-9x1.png", 9, 1},
        {"rgba-4x3.png", 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::copy_file(fs::path(TRUCKGAME_SOURCE_DIR "/fuzz/corpus/picture_decode") / c.file, folder / c.file);
        auto load = files.loadPicture("file://" + game(c.file));
        files.finishAll();
        ASSERT_TRUE(load->isDone());
        ASSERT_FALSE(load->failed()) << load->error();
        EXPECT_EQ(load->texture()->width, c.width);
        EXPECT_EQ(load->texture()->height, c.height);
    }
}

TEST_F(LocalFilesTest, PollHandsAFinishedLoadOverWithoutWaiting) {
    writePicture(folder / "me.png", 4, 4);
    auto load = files.loadPicture("file://" + game("me.png"));
    // Gives the load up to 2000 polls with a millisecond's sleep between them, so a load that
    // never finishes fails the test instead of hanging it.
    for (int frame = 0; frame < 2000 && !load->isDone(); ++frame) {
        files.poll();
        if (!load->isDone()) ::usleep(1000);
    }
    EXPECT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
}

TEST_F(LocalFilesTest, RefusedPicturesFailWithALogLineAndRegisterNothing) {
    // A valid picture, so the cases that reach for it can be refused only for where it lies, not
    // for what it holds.
    writePicture(root / "outside.png", 2, 2);
    fs::create_symlink(root / "outside.png", folder / "link-out.png");
    // Here the link is a folder in the middle of the path and the last part is a regular file, so
    // checking only the last part for a link would miss it.
    fs::create_symlink(root, folder / "up");
    writeText(folder / "notes.png", "this is not a picture");
    writeText(folder / "empty.png", "");
    {
        // 20 MB that starts like a picture.
        writePicture(folder / "huge.png", 2, 2);
        // Growing the file keeps its first bytes, so it still opens like a PNG and has to be
        // refused for its size.
        fs::resize_file(folder / "huge.png", 20u * 1024u * 1024u);
    }
    // One pixel past the 8192 limit, in width only.
    writePicture(folder / "wide.png", 8193, 1);
    {
        // 82 bytes whose data chunk claims to hold about 2 GB (a fuzzer's find).
        const fs::path found = TRUCKGAME_SOURCE_DIR "/fuzz/corpus/picture_decode/claims-2gb.png";
        ASSERT_EQ(fs::file_size(found), 82u);
        fs::copy_file(found, folder / "claims.png");
    }
    // The file stops inside a chunk's frame: its header claims about 1 GB with 3 bytes left.
    fs::copy_file(TRUCKGAME_SOURCE_DIR "/fuzz/corpus/picture_decode/cut-chunk-frame.png", folder / "cut.png");
    // 8 x 8 pixels whose 16 KB of data inflate to 16 MB.
    fs::copy_file(TRUCKGAME_SOURCE_DIR "/fuzz/corpus/picture_decode/inflates-16mb.png", folder / "bomb.png");
    // Opened blocking, a FIFO would hold the loading worker until someone wrote to it.
    ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    struct Case {
        std::string address;
        std::string reason;
    };
    const Case cases[] = {
        {"file://" + game("pipe.png"), "not a regular file"},
        {"file://" + game("link-out.png"), "leads out of its folder"},
        {"file://" + game("up/outside.png"), "leads out of its folder"},
        {"file://" + game("../outside.png"), "not a plain path"},
        {"file://" + root.string() + "/outside.png", "not inside a picture folder"},
        {"file://" + game("notes.png"), "not a picture"},
        {"file://" + game("empty.png"), "empty"},
        {"file://" + game("huge.png"), "larger than 16 MB"},
        {"file://" + game("wide.png"), "larger than 8192 x 8192"},
        {"file://" + game("claims.png"), "claims more bytes than the file holds"},
        {"file://" + game("cut.png"), "claims more bytes than the file holds"},
        {"file://" + game("bomb.png"), "inflates to more than a 8 x 8 picture needs"},
        {"file://" + game("missing.png"), "no such file"},
        {"http://example.com/a.png", "only file://"},
        {game("me.png"), "only file://"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Cleared for each case, so the count of one line below belongs to this load alone.
        host::Log::instance().clear();
        auto load = files.loadPicture(c.address);
        // Even an address that is wrong on its face is reported later, so callers meet success and
        // failure in the same way.
        EXPECT_FALSE(load->isDone());
        files.finishAll();
        ASSERT_TRUE(load->isDone());
        EXPECT_TRUE(load->failed());
        EXPECT_NE(load->error().find(c.reason), std::string::npos) << load->error();
        ASSERT_EQ(host::Log::instance().lines().size(), 1u);
        EXPECT_NE(host::Log::instance().lines()[0].find("not loaded"), std::string::npos);
    }
    EXPECT_TRUE(assets.names("texture").empty());
}

TEST_F(LocalFilesTest, LoadsStillRunningWhenTheServiceGoesAreHarmless) {
    writePicture(folder / "me.png", 64, 64);
    auto other = std::make_unique<platform::LocalFiles>();
    other->setFolder(kGame, folder.string());
    auto load = other->loadPicture("file://" + game("me.png"));
    // Destroys the service with no poll or finishAll before it, while `load` is still held. The
    // test asks only that this neither crashes nor hangs; it makes no claim about how the load
    // ends.
    other.reset();
    SUCCEED();
}

}  // namespace
