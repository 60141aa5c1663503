#include "decor/LightShafts.h"

#include <cmath>

#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/MeshRenderer.h"

namespace game {

namespace {
constexpr int kFlagOn = 3;
constexpr int kMostBeams = 32;
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

bool LightShafts::wanted() const {
    return !followSetting || world().services().prefs().getInt(host::keys::kShaft) == kFlagOn;
}

float LightShafts::densityAt(int index, double seconds) const {
    // Each beam breathes at its own phase so the fan never pulses as one.
    const double phase = static_cast<double>(index) * 2.399;
    const double wave = 0.5 + 0.5 * std::sin(seconds * shimmerSpeed * kTwoPi + phase);
    return color.a * (1.0f - host::clamp01(shimmer) * static_cast<float>(wave));
}

void LightShafts::build() {
    const int n = beams < 1 ? 1 : (beams > kMostBeams ? kMostBeams : beams);
    if (!mesh) {
        host::log(describe() + ": no beam mesh set");
        return;
    }
    // Every beam draws its own copy (its density breathes on its own); the plain look when
    // the scene names no material lives as long as the program, as shared assets do.
    static host::Material plain("light-shaft");
    host::Material* base = material ? material : &plain;
    for (int i = 0; i < n; ++i) {
        host::Object* beam = world().createObject("Beam" + std::to_string(i), &object());
        const float across =
            n > 1 ? spread * (static_cast<float>(i) / static_cast<float>(n - 1) - 0.5f) : 0.0f;
        // The cone's tip is its top: the beam widens as it falls, as light from an opening does.
        beam->setLocalPosition({across, -length * 0.5f, 0});
        beam->setLocalEulerAngles({0, 0, -lean});
        const float w = width * (0.8f + 0.4f * static_cast<float>((i * 7) % 5) / 4.0f);
        beam->setLocalScale({w * 2.5f, length, w * 2.5f});
        auto* r = beam->add<host::MeshRenderer>();
        r->mesh = mesh;
        r->castShadows = false;
        r->receiveShadows = false;
        r->setSharedMaterial(base);
        host::Material* own = r->material();
        own->color = color;
        own->enableKeyword("_EMISSION");
        own->setColor("_EmissionColor", {color.r * glow, color.g * glow, color.b * glow, 1});
        beams_.emplace_back(beam);
    }
}

void LightShafts::start() {
    // A copy of an object whose beams were already made brings them along: use those.
    for (const auto& child : object().children())
        if (child->name().rfind("Beam", 0) == 0 && child->get<host::MeshRenderer>())
            beams_.emplace_back(child.get());
    if (beams_.empty()) build();
    shown_ = wanted();
    for (host::Object* b : beamObjects()) b->setActive(shown_);
}

std::vector<host::Object*> LightShafts::beamObjects() const {
    std::vector<host::Object*> out;
    for (const auto& h : beams_)
        if (host::Object* b = h.get()) out.push_back(b);
    return out;
}

void LightShafts::update() {
    elapsed_ += world().time().deltaTime();
    const bool on = wanted();
    if (on != shown_) {
        shown_ = on;
        for (host::Object* b : beamObjects()) b->setActive(on);
    }
    if (!shown_) return;
    // A beam removed by something else is left out; the others keep their own breathing.
    for (std::size_t i = 0; i < beams_.size(); ++i)
        if (host::Object* beam = beams_[i].get(); auto* r = beam ? beam->get<host::MeshRenderer>() : nullptr)
            if (host::Material* m = r->material()) m->color.a = densityAt(static_cast<int>(i), elapsed_);
}

}  // namespace game
