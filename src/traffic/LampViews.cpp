/*
 * Finds each lamp's material once in Awake() and afterwards only switches its glow. Full changes
 * of green and arrow also raise an event, while the emission methods change the look alone, which
 * lets a lamp flash without altering anyone's right of way. Red and yellow raise nothing. A lamp
 * without a material is skipped.
 */
#include "traffic/LampViews.h"

#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"

namespace game {

namespace {
constexpr const char* kEmission = "_EMISSION";
constexpr const char* kEmissionMap = "_EmissionMap";
}  // namespace

host::Material* TLGraphicsControl::lampMaterial(host::MeshRenderer* renderer) {
    if (!renderer) return nullptr;
    // Index 1 is the lighting material, so a renderer with fewer than two materials yields null
    // and its lamp stays dark.
    const auto& instances = renderer->materialInstances();
    return instances.size() > 1 ? instances[1] : nullptr;
}

void TLGraphicsControl::light(host::Material* material, host::Texture* glowTexture) {
    if (!material) return;
    material->enableKeyword(kEmission);
    material->setTexture(kEmissionMap, glowTexture);
}

// Leaves the glow texture in place, so a flash can switch the lamp back on without setting it
// again.
void TLGraphicsControl::glow(host::Material* material, bool on) {
    if (!material) return;
    if (on)
        material->enableKeyword(kEmission);
    else
        material->disableKeyword(kEmission);
}

void TLGraphicsControl::Awake() {
    greenMat = lampMaterial(mshG);
    redMat = lampMaterial(mshR);
}

void TLGraphicsControl::ChangeGreen(bool greenState) {
    if (greenState)
        light(greenMat, greenG);
    else
        glow(greenMat, false);
}

void TLGraphicsControl::ChangeRed(bool redState) {
    if (redState) {
        // A controller lights its reds in its own creation step, which may come before ours.
        if (!redMat) redMat = lampMaterial(mshR);
        light(redMat, redG);
    } else {
        // Needs no late lookup: if the material is not yet known, no red was lit through it.
        glow(redMat, false);
    }
}

void TLGraphicsControl::ChangeGreenEmission(bool enable) {
    glow(greenMat, enable);
}

void ViewCarSemaphore::Awake() {
    // The base step fills in green and red; without it those lamps would stay without materials.
    TLGraphicsControl::Awake();
    yellowMat = lampMaterial(mshY);
    arrowMat = lampMaterial(mshA);
}

void ViewCarSemaphore::ChangeGreen(bool greenState) {
    TLGraphicsControl::ChangeGreen(greenState);
    // Raised after the lamp has changed, and even when the head has no green material, so the
    // traffic state does not depend on the visuals.
    OnCarGreenChanged.raise(greenState);
}

void ViewCarSemaphore::ChangeYellow(bool yellowState) {
    if (yellowState)
        light(yellowMat, yellowG);
    else
        glow(yellowMat, false);
}

void ViewCarSemaphore::ChangeArrow(bool arrowState) {
    if (arrowState)
        light(arrowMat, arrowG);
    else
        glow(arrowMat, false);
    OnArrowChanged.raise(arrowState);
}

void ViewCarSemaphore::ChangeArrowEmission(bool state) {
    glow(arrowMat, state);
}

void ViewPeopleSemaphore::ChangeGreen(bool greenState) {
    TLGraphicsControl::ChangeGreen(greenState);
    OnPeopleGreenChanged.raise(greenState);
}

}  // namespace game
