#pragma once
// The front loader's arm with its tool plate and linkage: the arm and the plate turn about
// their x axes by held panel buttons and key combinations, refusing a step that would cross
// a limit; an arm step turns plate and linkage the other way so the tool keeps its attitude.
// After every frame it keeps five hydraulic cylinder pairs pointing at each other.
#include "host/Component.h"
#include "host/Input.h"
#include "host/Math.h"

namespace host {
class AudioSource;
class Object;
}  // namespace host

namespace game {

class FrontArrow : public host::Component {
    HOST_COMPONENT(FrontArrow)
public:
    using Key = host::KeyCode;

    Key KeyFOR1 = Key::None, KeyAB1 = Key::None, KeyBAK1 = Key::None;
    Key KeyFOR2 = Key::None, KeyAB2 = Key::None, KeyBAK2 = Key::None;
    host::Object* Det = nullptr;
    host::Object* arm = nullptr;
    host::Object* plate = nullptr;
    float armSpeed = 0;
    float plateSpeed = 0;
    float minArmAngle = 0, maxArmAngle = 0;
    float minPlateAngle = 0, maxPlateAngle = 0;
    host::Object *Pis1T = nullptr, *Pis2T = nullptr, *Pis1J = nullptr, *Pis2J = nullptr;
    host::Object *Pis1K = nullptr, *Pis2K = nullptr, *Pis1H = nullptr, *Pis2H = nullptr;
    host::Object *Pis1C = nullptr, *Pis2C = nullptr;
    host::AudioSource* audioF = nullptr;

    // Panel handlers: press on finger down, the "dur" partner on finger up.
    void indirbuton() { pressing = true; }
    void indirbutondur() { pressing = false; }
    void kaldirbuton() { presiki = true; }
    void kaldirbutondur() { presiki = false; }
    void butononkovakaldir() { kova = true; }
    void butononkovakaldirdur() { kova = false; }
    void butononkovaindir() { kovaa = true; }
    void butononkovaindirdur() { kovaa = false; }

    host::Vec3 armAngles() const { return armRot; }
    host::Vec3 plateAngles() const { return plateRot; }
    host::Vec3 linkageAngles() const { return DetRot; }

    void start() override;
    void update() override;
    void lateUpdate() override;

private:
    float dt() const;
    // The arm or plate step d on v is allowed only when v + d stays within [lo, hi].
    static bool allowed(float v, float d, float lo, float hi) { return lo <= v + d && v + d <= hi; }
    void indir();
    void kaldir();
    void kovaindir();
    void kovakaldir();
    void armStep(float d);

    host::Vec3 armRot, plateRot, DetRot;
    bool pressing = false, presiki = false, kova = false, kovaa = false;
};

}  // namespace game
