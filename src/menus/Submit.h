#pragma once
// The player-profile form of a fresh install: name, age, preferred vehicle and avatar,
// filled from the saved game, with the player's own picture from the avatar folder. Skipped
// (straight to the garage) once it has been submitted or left by any of its scene buttons.
#include <cstddef>
#include <string>
#include <vector>

#include "host/Component.h"

namespace host {
class Dropdown;
class Image;
class InputField;
class Label;
class Texture;
}  // namespace host

namespace game {

class Submit : public host::Component {
    HOST_COMPONENT(Submit)
public:
    static constexpr const char* kFillMessage = "Please fill informations or skip";
    // Files of the avatar folder tried, in name order, for the first that loads as a picture;
    // a folder of thousands of other files is not read through.
    static constexpr std::size_t kMaxPictureTries = 64;

    host::Object* Loading = nullptr;
    std::vector<host::Image*> avatarImage;  // the images that show the avatar
    std::vector<host::Texture*> avatars;    // built-in avatar pictures by avatar number
    host::InputField* nameInput = nullptr;
    host::InputField* ageInput = nullptr;
    host::Dropdown* truckInput = nullptr;
    host::Label* statusTXT = nullptr;
    std::string garageSceneName = "Garage";
    std::string avatarPath = "/mnt/sdcard/Ostrawen/Avatar/";
    std::string avatarPathInEditor = "C:/Avatar/";
    host::Object* skipButton = nullptr;

    void start() override;

    void SubmitPlayer();
    void SelectAvatar(int id);
    void LoadLevel(const std::string& name);
    void Exit();
    void SetTrue(host::Object* target);
    void SetFalse(host::Object* target);
    void ToggleObject(host::Object* target);
    // An address, or the name of a store page in the game's settings ("store.rateUs").
    void OpenURL(const std::string& address);

    // A whole number that fits 32 bits: an optional "-" and digits, nothing else.
    static bool parseAge(const std::string& text, int& age);

private:
    host::Sequence begin();
    void showAvatar();
};

// The control choice: stores the driving-control scheme the player picks ("Controll": 0 the
// on-screen buttons, 1 the steering wheel, 2 tilt) and marks the one chosen.
class ControllSelection : public host::Component {
    HOST_COMPONENT(ControllSelection)
public:
    // By scheme number: the mark shown on the chosen scheme's button, the others hidden.
    std::vector<host::Object*> marks;

    void SelectControl(int id);
    void SetFalse(host::Object* target);

    void onEnable() override;

private:
    void showMarks();
};

}  // namespace game
