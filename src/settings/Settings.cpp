/*
 * Moves choices both ways between the panel's controls and the stored preferences. On start the
 * stored values are pushed into the controls; afterwards each handler reads its control, stores
 * the value and then applies it. The toggles go through sequences that wait for the end of the
 * frame, while quality and resolution are handled at once. Quality goes straight to the graphics
 * service; the other picture changes go through ScreenSettings.
 */
#include "settings/Settings.h"

#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/audio/AudioSource.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Label.h"
#include "host/ui/Toggle.h"
#include "settings/QualityChoice.h"
#include "settings/ScreenSettings.h"
#include "settings/SettingsLoader.h"

namespace game {

namespace keys = host::keys;

namespace {

// A control the scene left unset reads as off, so saving through it stores kOff.
bool isOn(const host::Toggle* toggle) {
    return toggle && toggle->isOn();
}

}  // namespace

void Settings::start() {
    // Only a stored 3 (kOn) switches a toggle on; 0, 1 or 2 all show as off.
    const host::PrefStore& prefs = world().services().prefs();
    // Ordinary changes: whatever the scene binds to the controls runs as for a player's.
    if (AmbientSound) AmbientSound->setIsOn(prefs.getInt(keys::kAmbientSound) == kOn);
    if (Shaft) Shaft->setIsOn(prefs.getInt(keys::kShaft) == kOn);
    if (amplifyColor) amplifyColor->setIsOn(prefs.getInt(keys::kAmplifyColor) == kOn);
    if (qualityDrop && prefs.hasKey(keys::kQuality)) {
        qualityDrop->setValue(prefs.getInt(keys::kQuality));
    } else if (qualityDrop) {
        // Nothing chosen yet: the level the screen gets is shown, and nothing is stored for it.
        qualityDrop->setValueQuietly(defaultQuality(world().services().graphics));
        if (qualityDrop->label) qualityDrop->label->text = qualityDrop->selectedText();
    }
    if (resolutionDrop) resolutionDrop->setValue(prefs.getInt(keys::kResolution));
}

void Settings::Set_AmbientSound() {
    startSequence(saveAmbient(), "ambient save");
}

void Settings::Set_Shaft() {
    startSequence(saveToggle(Shaft, keys::kShaft), "shaft save");
}

void Settings::Set_AmplifyColor() {
    startSequence(saveToggle(amplifyColor, keys::kAmplifyColor), "colour save");
}

host::Sequence Settings::saveAmbient() {
    co_await host::wait::endOfFrame();
    // The toggle is read after the wait, so its state at the end of the frame is what counts. The
    // choice is stored before the loader is looked up, so a scene without ambient sound still
    // keeps it.
    host::PrefStore& prefs = world().services().prefs();
    const bool on = isOn(AmbientSound);
    prefs.setInt(keys::kAmbientSound, on ? kOn : kOff);
    auto* loader = world().findFirst<SettingsLoader>();
    if (!loader || !loader->AmbiantSound) co_return;
    if (on)
        loader->AmbiantSound->Play();
    else
        loader->AmbiantSound->Stop();
}

// Only the key's pointer is kept across the wait, so the text must outlive the frame; the callers
// pass constants.
host::Sequence Settings::saveToggle(host::Toggle* toggle, const char* key) {
    co_await host::wait::endOfFrame();
    world().services().prefs().setInt(key, isOn(toggle) ? kOn : kOff);
    applyToScreen();
}

void Settings::SetQualityLevel() {
    if (!qualityDrop) return;
    const int level = qualityDrop->value();
    world().services().prefs().setInt(keys::kQuality, level);
    // False leaves out the expensive changes, which the buttons do ask for through choose().
    world().services().graphics.setQualityLevel(level, false);
}

void Settings::SetResolution() {
    if (!resolutionDrop) return;
    world().services().prefs().setInt(keys::kResolution, resolutionDrop->value());
    applyToScreen();
}

void Settings::dusuk() {
    choose("Low");
}

void Settings::orta() {
    choose("Medium");
}

void Settings::yuksek() {
    choose("High");
}

void Settings::choose(const char* level) {
    host::GraphicsSettings& graphics = world().services().graphics;
    const int index = qualityLevelNamed(graphics, level);
    // An unknown name gives -1 and leaves control, preference and graphics untouched. With levels
    // listed as Low, Medium, High, "Medium" gives 1.
    if (index < 0) return;
    // A button is the drop-down's entry of the same name: chosen, shown and stored alike (the
    // drop-down's own change would store it without the expensive changes).
    if (qualityDrop) qualityDrop->setValueQuietly(index);
    if (qualityDrop && qualityDrop->label) qualityDrop->label->text = qualityDrop->selectedText();
    world().services().prefs().setInt(keys::kQuality, index);
    graphics.setQualityLevel(index, true);
}

// ApplyEffects takes no values, so callers store the new preference first. Without a
// ScreenSettings in the scene nothing is applied now.
void Settings::applyToScreen() {
    if (auto* screen = world().findFirst<ScreenSettings>()) screen->ApplyEffects();
}

}  // namespace game
