// The player-profile form and the control choice: the fresh-install form, what a submission
// stores, the refused ages, the avatar choice across a restart, and the player's own picture
// from the avatar folder.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "MenusFixture.h"
#include "host/Files.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/render/Texture.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "menus/Submit.h"
#include "platform/desktop/DesktopApp.h"

namespace menustest {
namespace {

namespace fs = std::filesystem;

// Builds the profile form by hand in make(), drives it through call() with method names, and reads
// the outcome back from the preference store, the widgets and the scene switcher. The store lasts
// for the whole test while forms come and go, so a second make() plays the part of a restart.
// Tests about the player's own picture first point the game at a temporary folder with
// useFolder(), and call waitForPictures() after make(), because the files are loaded in the
// background.
class ProfileTest : public MenusFixture {
protected:
    // Runs even when an ASSERT ended the test early. The folder name is empty unless useFolder()
    // succeeded, so nothing is removed in the other tests.
    ~ProfileTest() override {
        if (!folder.empty()) fs::remove_all(folder);
    }
    // A form like the entry scene's, on a hidden holder shown at the end (its start comes then).
    game::Submit* make() {
        host::Object* holder = panel("Profile", false);
        auto* form = holder->add<game::Submit>();
        form->Loading = panel("Loading", false);
        form->skipButton = panel("Skip");
        form->nameInput = panel("Name")->add<host::InputField>();
        form->ageInput = panel("Age")->add<host::InputField>();
        form->truckInput = panel("Truck")->add<host::Dropdown>();
        form->truckInput->setOptions({"red", "yellow", "loader"});
        form->statusTXT = label("Status");
        // Hidden to begin with, so a test that finds it active knows the form showed it.
        form->statusTXT->object().setActive(false);
        form->avatarImage = {panel("Big")->add<host::Image>(), panel("Small")->add<host::Image>()};
        // Gives the form avatar0 to avatar3, so number 2 has a picture and number 9 has none.
        for (int k = 0; k < 4; ++k)
            form->avatars.push_back(
                engine->assets.get<host::Texture>("texture", "avatar" + std::to_string(k)));
        // Only now is every field assigned. Showing the holder earlier would let the form start
        // with null inputs.
        holder->setActive(true);
        frames(1);
        return form;
    }
    void useFolder() {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/truckgame-avatars-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        // Set only after the folder exists, so the destructor never tries to delete the unfilled
        // pattern.
        folder = pattern;
        game::useLocalPictureFolders(*engine, folder);
    }
    void waitForPictures() {
        // Finishes the pending file work first; the two frames then give the form time to act on
        // what was loaded.
        engine->files->finishAll();
        frames(2);
    }
    std::string folder;
};

TEST_F(ProfileTest, FreshInstallShowsTheFormWithoutSkipFilledFromTheStore) {
    game::Submit* form = make();
    EXPECT_FALSE(form->skipButton->activeSelf());
    EXPECT_EQ(form->nameInput->text(), "");
    EXPECT_EQ(form->ageInput->text(), "0");
    EXPECT_EQ(form->avatarImage[0]->sprite, "avatar0");
    frames(10);
    EXPECT_EQ(scenes.activeSceneName(), "");  // nothing loads by itself
}

TEST_F(ProfileTest, SubmittingStoresTheProfileAndLaterStartsGoStraightToTheGarage) {
    game::Submit* form = make();
    form->nameInput->setText("Ada");
    form->ageInput->setText("0");
    form->truckInput->setValue(2);
    call(*form, "SubmitPlayer");
    EXPECT_EQ(prefs.getString(host::keys::kPlayerName), "Ada");
    EXPECT_EQ(prefs.getInt(host::keys::kPlayerAge), 0);
    // A missing key also reads as 0, so the value alone would not show that an age of 0 was
    // stored.
    EXPECT_TRUE(prefs.hasKey(host::keys::kPlayerAge));
    EXPECT_EQ(prefs.getInt(host::keys::kPlayerTruck), 2);
    EXPECT_EQ(prefs.getInt(host::keys::kStartMenu), 3);
    EXPECT_TRUE(form->Loading->activeSelf());
    frames(5);
    EXPECT_EQ(scenes.activeSceneName(), "Garage");

    // The next start of the form leaves at once, with its fields filled and skip shown.
    game::Submit* again = make();
    EXPECT_TRUE(again->skipButton->activeSelf());
    EXPECT_EQ(again->nameInput->text(), "Ada");
    EXPECT_EQ(again->truckInput->value(), 2);
    EXPECT_TRUE(again->Loading->activeSelf());
    // make() runs a single frame, so the switch is only pending here; the first submission got
    // five frames before its scene name was read.
    EXPECT_TRUE(scenes.switchPending());
}

TEST_F(ProfileTest, EmptyFieldsAskToFillAndAgesThatAreNotWholeNumbersStoreNothing) {
    game::Submit* form = make();
    form->nameInput->setText("");
    form->ageInput->setText("12");
    call(*form, "SubmitPlayer");
    EXPECT_TRUE(form->statusTXT->object().activeSelf());
    EXPECT_EQ(form->statusTXT->text, "Please fill informations or skip");
    // Hidden again so that each round of the loop can tell whether its own submission showed the
    // message.
    form->statusTXT->object().setActive(false);
    // 2147483648 is one more than the largest 32-bit int. Only the empty text counts as an
    // unfilled field and brings up the message; the others are refused without it.
    for (const char* age : {"12a", "", " 3", "3 ", "99999999999", "2147483648", "-", "+3", "1.5"}) {
        SCOPED_TRACE(age);
        form->nameInput->setText("Ada");
        form->ageInput->setText(age);
        call(*form, "SubmitPlayer");
        // The name is valid in every round, so its absence shows that the age is checked before
        // anything is written.
        EXPECT_FALSE(prefs.hasKey(host::keys::kPlayerName));
        EXPECT_FALSE(prefs.hasKey(host::keys::kStartMenu));
        EXPECT_EQ(form->statusTXT->object().activeSelf(), std::string(age).empty());
        form->statusTXT->object().setActive(false);
    }
    EXPECT_FALSE(scenes.switchPending());
}

TEST_F(ProfileTest, AgeParsingAcceptsEveryThirtyTwoBitWholeNumber) {
    // The lowest int is written as a subtraction because 2147483648 on its own does not fit an
    // int. Leading zeros stay decimal: "007" gives 7.
    const struct {
        const char* text;
        int value;
    } ok[] = {{"0", 0},
              {"12", 12},
              {"007", 7},
              {"-3", -3},
              {"2147483647", 2147483647},
              {"-2147483648", -2147483647 - 1}};
    for (const auto& c : ok) {
        // None of the accepted texts means 99, so a parse that forgot to write its result would be
        // caught.
        int age = 99;
        EXPECT_TRUE(game::Submit::parseAge(c.text, age)) << c.text;
        EXPECT_EQ(age, c.value) << c.text;
    }
    // The last entry is an Arabic-Indic three: only ASCII digits are accepted.
    for (const char* bad :
         {"", "-", "12a", " 3", "3 ", "99999999999", "2147483648", "-2147483649", "1e3", "0x10", "٣"}) {
        // A refused text must leave the caller's variable as it was, so 99 has to survive.
        int age = 99;
        EXPECT_FALSE(game::Submit::parseAge(bad, age)) << bad;
        EXPECT_EQ(age, 99) << bad;
    }
}

TEST_F(ProfileTest, ChosenAvatarShowsAgainAfterARestart) {
    game::Submit* form = make();
    call(*form, "SelectAvatar", host::Value::ofInt(2));
    EXPECT_EQ(prefs.getInt(host::keys::kAvatarID), 2);
    EXPECT_EQ(form->avatarImage[0]->sprite, "avatar2");
    game::Submit* again = make();
    EXPECT_EQ(again->avatarImage[0]->sprite, "avatar2");
    // A number without a built-in picture leaves the image alone.
    call(*again, "SelectAvatar", host::Value::ofInt(9));
    EXPECT_EQ(again->avatarImage[0]->sprite, "avatar2");
}

TEST_F(ProfileTest, ThePlayersOwnPictureReplacesTheAvatarInEveryImage) {
    useFolder();
    fs::create_directories(folder + "/Avatar");
    // 64 bytes: 4 by 4 pixels of four bytes each.
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 200);
    std::string error;
    ASSERT_TRUE(platform::writePng(folder + "/Avatar/b-me.png", 4, 4, pixels, error)) << error;
    std::ofstream(folder + "/Avatar/c-notes.txt") << "later in name order";
    game::Submit* form = make();
    waitForPictures();
    // The sprite is named by the game's own folder constant, not by the temporary path that
    // useFolder() put behind it.
    const std::string address = std::string("file://") + game::kAvatarFolder + "b-me.png";
    for (host::Image* image : form->avatarImage) EXPECT_EQ(image->sprite, address);
    ASSERT_NE(engine->assets.get<host::Texture>("texture", address), nullptr);
    EXPECT_EQ(engine->assets.get<host::Texture>("texture", address)->width, 4);
}

// One odd file before the player's picture used to hide it: the first file was taken
// whether or not it loaded.
TEST_F(ProfileTest, TheFirstFileThatLoadsIsThePlayersPicture) {
    useFolder();
    fs::create_directories(folder + "/Avatar");
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 200);
    std::string error;
    ASSERT_TRUE(platform::writePng(folder + "/Avatar/z.png", 4, 4, pixels, error)) << error;
    ASSERT_TRUE(platform::writePng(folder + "/Avatar/zz.png", 2, 2, pixels, error)) << error;
    std::ofstream(folder + "/Avatar/a-notes.png") << "not a picture";
    // The doubled backslash is one character in the file's name, not a path separator.
    std::ofstream(folder + "/Avatar/c\\d.png") << "a name the picture service refuses";
    std::ofstream(folder + "/Avatar/e.png");  // empty
    game::Submit* form = make();
    // The files are tried in name order: a-notes.png, c\d.png and e.png fail, then z.png loads.
    // Several rounds leave time for these attempts to follow one another.
    for (int round = 0; round < 5; ++round) waitForPictures();
    const std::string address = std::string("file://") + game::kAvatarFolder + "z.png";
    for (host::Image* image : form->avatarImage) EXPECT_EQ(image->sprite, address);
    int notLoaded = 0;
    for (const auto& line : host::Log::instance().lines())
        notLoaded += line.find("not loaded") != std::string::npos;
    EXPECT_EQ(notLoaded, 3) << "each odd file is named once, the ones after the picture never";
}

TEST_F(ProfileTest, AMissingFolderIsMadeAndANonPictureLeavesTheBuiltInAvatars) {
    useFolder();
    game::Submit* form = make();
    waitForPictures();
    EXPECT_TRUE(fs::is_directory(folder + "/Avatar"));
    EXPECT_EQ(form->avatarImage[0]->sprite, "avatar0");

    std::ofstream(folder + "/Avatar/a.png") << "not a picture at all";
    // The log is shared by the whole process, so it is emptied to make sure the line found below
    // was written after this point.
    host::Log::instance().clear();
    game::Submit* again = make();
    waitForPictures();
    EXPECT_EQ(again->avatarImage[0]->sprite, "avatar0");
    // A built-in avatar goes to the first image only, unlike the player's own picture, which fills
    // them all.
    EXPECT_EQ(again->avatarImage[1]->sprite, "");
    bool logged = false;
    for (const auto& line : host::Log::instance().lines())
        logged |= line.find("not loaded") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(ProfileTest, ControlChoiceIsStored) {
    auto* choice = panel("Controls")->add<game::ControllSelection>();
    host::Object* screen = panel("Screen");
    call(*choice, "SelectControl", host::Value::ofInt(2));
    call(*choice, "SetFalse", host::Value::ofObject(screen));
    EXPECT_EQ(prefs.getInt(host::keys::kControll), 2);
    EXPECT_FALSE(screen->activeSelf());
}

}  // namespace
}  // namespace menustest
