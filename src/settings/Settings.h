#pragma once
// The settings panel: shows the stored choices when it starts and stores each change
// (ambient sound, sun shafts, colour grading at the end of the frame of the change; quality
// and resolution at once). The ambient change also starts or stops the scene's ambient
// sound, and every change takes effect on the picture through ScreenSettings. The quality
// buttons "Low", "Medium" and "High" choose the drop-down's levels of those names.
#include "host/Component.h"

namespace host {
class Dropdown;
class Toggle;
}  // namespace host

namespace game {

class Settings : public host::Component {
    HOST_COMPONENT(Settings)
public:
    static constexpr int kOn = 3;
    static constexpr int kOff = 0;

    host::Toggle* AmbientSound = nullptr;
    host::Toggle* Shaft = nullptr;
    host::Toggle* amplifyColor = nullptr;
    host::Dropdown* resolutionDrop = nullptr;
    host::Dropdown* qualityDrop = nullptr;

    void start() override;

    void Set_AmbientSound();
    void Set_Shaft();
    void Set_AmplifyColor();
    void SetQualityLevel();
    void SetResolution();
    void dusuk();
    void orta();
    void yuksek();

private:
    host::Sequence saveAmbient();
    host::Sequence saveToggle(host::Toggle* toggle, const char* key);
    void UpdateSettings() {}
    void applyToScreen();
    void choose(const char* level);
};

}  // namespace game
