/*
 * Declares the settings, volume and weather components to the host's registry, then builds the
 * assets that go with them. Registration pairs text names with member pointers, for data fields
 * and for callable operations. The assets are made in code: two sky materials from colour pairs,
 * and a sound clip computed sample by sample from filtered noise.
 */
#include "settings/SettingsRegistration.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/Registry.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/render/Material.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Slider.h"
#include "host/ui/Toggle.h"
#include "settings/QualityChoice.h"
#include "settings/ScreenSettings.h"
#include "settings/Settings.h"
#include "settings/SettingsLoader.h"
#include "settings/Weather.h"
#include "settings/ayar.h"

namespace game {

void registerSettings(host::Registry& registry) {
    registry.add<Settings>()
        .field("AmbientSound", &Settings::AmbientSound)
        .field("Shaft", &Settings::Shaft)
        .field("amplifyColor", &Settings::amplifyColor)
        .field("resolutionDrop", &Settings::resolutionDrop)
        .field("qualityDrop", &Settings::qualityDrop)
        .op("Set_AmbientSound", &Settings::Set_AmbientSound)
        .op("Set_Shaft", &Settings::Set_Shaft)
        .op("Set_AmplifyColor", &Settings::Set_AmplifyColor)
        .op("SetQualityLevel", &Settings::SetQualityLevel)
        .op("SetResolution", &Settings::SetResolution)
        .op("dusuk", &Settings::dusuk)
        .op("orta", &Settings::orta)
        .op("yuksek", &Settings::yuksek);

    // Spelt "AmbiantSound" here but "AmbientSound" on the panel: they are different members, an
    // audio source and a toggle.
    registry.add<SettingsLoader>().field("AmbiantSound", &SettingsLoader::AmbiantSound);

    // No fields: its one flag is run-time state, and addQualityChoice creates the object in code.
    registry.add<QualityChoice>();

    registry.add<ayar>()
        .field("sesdeger", &ayar::sesdeger)
        .field("muzik", &ayar::muzik)
        .op("setvolume", &ayar::setvolume);

    registry.add<ScreenSettings>()
        .field("resolutionScales", &ScreenSettings::resolutionScales)
        .op("ApplyQuality", &ScreenSettings::ApplyQuality)
        .op("ApplyEffects", &ScreenSettings::ApplyEffects);

    registry.add<havadurumu>()
        .field("timeLeft", &havadurumu::timeLeft)
        .field("timegeri", &havadurumu::timegeri)
        .field("yagmur", &havadurumu::yagmur)
        .field("gunes", &havadurumu::gunes)
        .field("rain", &havadurumu::rain);

    registry.add<havas>()
        .field("hava1", &havas::hava1)
        .field("hava2", &havas::hava2)
        .field("hava3", &havas::hava3);
}

void addSettingsAssets(host::Assets& assets) {
    // The top colour is used twice, as the material's own colour and as the sky tint.
    auto sky = [&](const char* name, host::Color top, host::Color ground) {
        auto m = std::make_shared<host::Material>(name, top);
        m->shader = "Skybox";
        m->setColor("_SkyTint", top);
        m->setColor("_GroundColor", ground);
        host::addMaterial(assets, m);
    };
    sky("sky-sunny", {0.36f, 0.6f, 0.92f}, {0.62f, 0.6f, 0.55f});
    sky("sky-rain", {0.42f, 0.45f, 0.5f}, {0.3f, 0.31f, 0.33f});

    // Four seconds of wind and distant traffic that loop without a seam: softened noise
    // whose swell completes whole cycles in the clip.
    constexpr int kRate = 22050;
    // 22050 samples a second for 4 seconds make 88200, in one channel.
    constexpr int kCount = kRate * 4;
    std::vector<float> samples(kCount);
    // A fixed seed gives the same clip on each run. The generator relies on unsigned 32-bit
    // arithmetic wrapping round.
    std::uint32_t seed = 0x2545f491u;
    float low = 0, lower = 0;
    for (int pass = 0; pass < 2; ++pass)  // the second pass starts where the first ended
        for (int i = 0; i < kCount; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits are scaled to the range from -1 to just under 1: 0 gives -1,
            // 8388608 gives 0.
            const float white = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
            // Two low-pass steps in a row, each moving a fraction of the way to its input. From
            // rest, a white value of 1 takes low to 0.05 and lower to 0.004.
            low += (white - low) * 0.05f;
            lower += (low - lower) * 0.08f;
            const float t = static_cast<float>(i) / kRate;
            // Half a cycle a second makes two whole cycles in the clip. The factor starts at 0.65,
            // peaks at 1.0 after 0.5 s and falls to 0.3 at 1.5 s.
            const float swell = 0.65f + 0.35f * std::sin(6.2831853f * 0.5f * t);
            // The first pass only brings the filters up from zero; its output is dropped.
            if (pass == 1) samples[static_cast<std::size_t>(i)] = lower * swell * 2.2f;
        }
    auto clip = std::make_shared<host::AudioClip>();
    clip->name = "ambient";
    clip->setSamples(std::move(samples), kRate, 1);
    host::addClip(assets, clip);
}

}  // namespace game
