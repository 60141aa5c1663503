/*
 * Runs the player's profile form and the choice of controls, both kept in the preference store.
 * When the form starts, a finished profile goes straight on to the garage; otherwise the fields
 * are filled from the stored values and the player submits or leaves through LoadLevel, which
 * marks the profile finished. Pictures in the avatar folder are tried afterwards and replace the
 * built-in avatar.
 */
#include "menus/Submit.h"

#include "host/Files.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/render/Texture.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Label.h"
#include "menus/SceneSwitch.h"
#include "menus/StoreLinks.h"

namespace game {

namespace {
// Compared for equality in begin(), so any other number stored under kStartMenu counts as an
// unfinished profile.
constexpr int kDone = 3;
}

// Takes an optional minus and then digits only; "", "-" and "12a" are refused, and age is written
// only on success. The loop lets 2147483648 through because "-2147483648" is a valid int; without
// the minus, the check after the loop refuses it.
bool Submit::parseAge(const std::string& text, int& age) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) i = 1;
    if (i >= text.size()) return false;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + (ch - '0');
        // Refused rather than wrapped.
        if (value > 2147483648LL) return false;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return false;
    age = static_cast<int>(value);
    return true;
}

void Submit::start() {
    startSequence(begin(), "begin");
}

void Submit::showAvatar() {
    if (avatarImage.empty() || !avatarImage[0]) return;
    const int id = world().services().prefs().getInt(host::keys::kAvatarID);
    // A stored number without a built-in picture leaves the image as it is.
    if (id < 0 || id >= static_cast<int>(avatars.size()) || !avatars[static_cast<std::size_t>(id)]) return;
    avatarImage[0]->setSprite(avatars[static_cast<std::size_t>(id)]->name);
}

host::Sequence Submit::begin() {
    host::PrefStore& prefs = world().services().prefs();
    // LoadLevel only starts a background load, so the sequence carries on and fills the form even
    // when the garage is on its way.
    if (prefs.getInt(host::keys::kStartMenu) == kDone)
        LoadLevel(garageSceneName);
    else
        show(skipButton, false);
    if (nameInput) nameInput->setText(prefs.getString(host::keys::kPlayerName));
    if (ageInput) ageInput->setText(std::to_string(prefs.getInt(host::keys::kPlayerAge)));
    if (truckInput) truckInput->setValueQuietly(prefs.getInt(host::keys::kPlayerTruck));
    showAvatar();

    co_await host::wait::endOfFrame();
    host::FileService& files = world().services().files();
    files.createFolder(avatarPath);
    const std::vector<std::string> found = files.listFiles(avatarPath);
    // The first file that loads: one with an odd name (refused) or one that is not a picture
    // must not hide a good picture later in the folder. Each failure was logged by the service;
    // when none loads, the built-in avatars stay.
    for (std::size_t k = 0; k < found.size() && k < kMaxPictureTries; ++k) {
        // The shared pointer lives in the sequence across the wait and keeps the load alive for
        // the raw pointer the condition captures.
        std::shared_ptr<host::PictureLoad> picture =
            files.loadPicture(std::string(host::FileService::kScheme) + found[k]);
        const host::PictureLoad* loading = picture.get();
        co_await host::wait::until([loading] { return loading->isDone(); });
        if (picture->failed()) continue;
        // A picture from the folder goes to every set image, whereas showAvatar() changes only the
        // first.
        for (host::Image* image : avatarImage)
            if (image) {
                image->type = host::Image::Type::Simple;
                image->setSprite(picture->spriteName());
            }
        co_return;
    }
}

void Submit::SelectAvatar(int id) {
    world().services().prefs().setInt(host::keys::kAvatarID, id);
    showAvatar();
}

void Submit::SubmitPlayer() {
    const std::string name = nameInput ? nameInput->text() : std::string();
    const std::string ageText = ageInput ? ageInput->text() : std::string();
    if (name.empty() || ageText.empty()) {
        if (statusTXT) {
            statusTXT->object().setActive(true);
            statusTXT->setText(kFillMessage);
        }
        return;
    }
    int age = 0;
    if (!parseAge(ageText, age)) return;
    host::PrefStore& prefs = world().services().prefs();
    prefs.setString(host::keys::kPlayerName, name);
    prefs.setInt(host::keys::kPlayerAge, age);
    prefs.setInt(host::keys::kPlayerTruck, truckInput ? truckInput->value() : 0);
    prefs.setInt(host::keys::kStartMenu, kDone);
    LoadLevel(garageSceneName);
}

// Stores the finished mark first, so leaving without submitting also skips the form next time, and
// the mark stays even if the switch is refused. Only the overlay is taken back then.
void Submit::LoadLevel(const std::string& name) {
    world().services().prefs().setInt(host::keys::kStartMenu, kDone);
    show(Loading, true);
    if (!switchSceneWhenLoaded(world(), name)) show(Loading, false);
}

void Submit::Exit() {
    world().services().application.quit();
}
void Submit::SetTrue(host::Object* target) {
    show(target, true);
}
void Submit::SetFalse(host::Object* target) {
    show(target, false);
}
void Submit::ToggleObject(host::Object* target) {
    toggle(target);
}
void Submit::OpenURL(const std::string& address) {
    openStoreLink(world(), address);
}

void ControllSelection::SelectControl(int id) {
    world().services().prefs().setInt(host::keys::kControll, id);
    showMarks();
}

void ControllSelection::onEnable() {
    // The choice may have changed elsewhere (the settings of another scene) since last shown.
    showMarks();
}

void ControllSelection::showMarks() {
    const int chosen = world().services().prefs().getInt(host::keys::kControll);
    // A stored id with no matching position, such as 5 with three marks, hides them all.
    for (std::size_t i = 0; i < marks.size(); ++i) show(marks[i], static_cast<int>(i) == chosen);
}

void ControllSelection::SetFalse(host::Object* target) {
    show(target, false);
}

}  // namespace game
