/*
 * Keeps the settings, running angles and press flags of the rear arm. The public fields configure
 * each part, and the panel handlers do nothing but flip private flags, which update() turns into
 * motion on each frame until the partner handler clears them. Key combinations reach the same
 * motion methods through keyPair(). audioF is public because the front components change its pitch
 * through their pointer to this one.
 */
#pragma once
// The backhoe loader's rear digging arm and its two stabiliser legs: two sliding legs, two
// sliding carriages and four turning joints, moved by held panel buttons and by key
// combinations, with the hydraulic cylinders kept pointing at each other after every frame.
// Its hydraulic sound source is shared with the front loader.
#include "host/Component.h"
#include "host/Input.h"
#include "host/Math.h"

namespace host {
class AudioSource;
class Object;
}  // namespace host

namespace game {

// The numbers matter: the value is cast to int and passed to turnJoint(), where 0, 1 and 2 select
// x, y and z. The four enums are separate types, so the axis of one joint cannot be assigned to
// another without a cast.
enum class RotAxis_Arrow1 { XAxis = 0, YAxis = 1, ZAxis = 2 };
enum class RotAxis_Arrow2 { XAxis = 0, YAxis = 1, ZAxis = 2 };
enum class RotAxis_Arrow3 { XAxis = 0, YAxis = 1, ZAxis = 2 };
enum class RotAxis_Arrow4 { XAxis = 0, YAxis = 1, ZAxis = 2 };

class RearArron : public host::Component {
    HOST_COMPONENT(RearArron)
public:
    using Key = host::KeyCode;

    host::Object* targetA_L = nullptr;
    host::Object* targetB_R = nullptr;
    // Shared by both legs, in local position units per second. At the default of zero the legs
    // stay where they are.
    float speed = 0;
    // KeyAB is held for either direction, while KeyFOR picks the forward position and KeyBAK the
    // rear one. The other parts repeat this triple.
    Key KeyFOR_L = Key::None, KeyAB_L = Key::None, KeyBAK_L = Key::None;
    // Both ends are in the space of the part's parent, because slidePart() works on the local
    // position.
    host::Vec3 forwardPos_L, rearPos_L;
    Key KeyFOR_R = Key::None, KeyAB_R = Key::None, KeyBAK_R = Key::None;
    host::Vec3 forwardPos_R, rearPos_R;

    host::Object* arrow0 = nullptr;
    Key KeyFOR_Arrow = Key::None, KeyAB_Arrow = Key::None, KeyBAK_Arrow = Key::None;
    host::Vec3 forwardPos_Arrow, rearPos_Arrow;
    float speedRear_Arron = 0;

    host::Object* Arrow1 = nullptr;
    Key KeyFOR_Arrow1 = Key::None, KeyAB_Arrow1 = Key::None, KeyBAK_Arrow1 = Key::None;
    float speedRear_Arrow1 = 0;
    // Set these before the joint is used: with both left at zero, the first turn clamps the chosen
    // axis to zero.
    float minValue_Arrow1 = 0, maxValue_Arrow1 = 0;
    RotAxis_Arrow1 myRotAxis_Arrow1 = RotAxis_Arrow1::XAxis;

    host::Object* Arrow2 = nullptr;
    Key KeyFOR_Arrow2 = Key::None, KeyAB_Arrow2 = Key::None, KeyBAK_Arrow2 = Key::None;
    float speedRear_Arrow2 = 0;
    float minValue_Arrow2 = 0, maxValue_Arrow2 = 0;
    RotAxis_Arrow2 myRotAxis_Arrow2 = RotAxis_Arrow2::XAxis;

    host::Object* Arrow3 = nullptr;
    Key KeyFOR_Arrow3 = Key::None, KeyAB_Arrow3 = Key::None, KeyBAK_Arrow3 = Key::None;
    float speedRear_Arrow3 = 0;
    float minValue_Arrow3 = 0, maxValue_Arrow3 = 0;
    RotAxis_Arrow3 myRotAxis_Arrow3 = RotAxis_Arrow3::XAxis;

    host::Object* Arrow4 = nullptr;
    Key KeyFOR_Arrow4 = Key::None, KeyAB_Arrow4 = Key::None, KeyBAK_Arrow4 = Key::None;
    float speedRear_Arrow4 = 0;
    float minValue_Arrow4 = 0, maxValue_Arrow4 = 0;
    RotAxis_Arrow4 myRotAxis_Arrow4 = RotAxis_Arrow4::XAxis;

    // Slides like arrow0, but through its keys alone; no panel flag moves it.
    host::Object* arrow5 = nullptr;
    Key KeyFOR_Arrow5 = Key::None, KeyAB_Arrow5 = Key::None, KeyBAK_Arrow5 = Key::None;
    host::Vec3 forwardPos_Arrow5, rearPos_Arrow5;
    float speedRear_Arron5 = 0;

    // Parts with the same letter belong together: lateUpdate() turns number 1 toward number 2 and
    // then 2 toward 1.
    host::Object *Piston1F = nullptr, *Piston2F = nullptr, *Piston1G = nullptr, *Piston2G = nullptr;
    host::Object *Piston1B = nullptr, *Piston2B = nullptr, *Piston1D = nullptr, *Piston2D = nullptr;
    host::Object *Piston1C = nullptr, *Piston2C = nullptr;
    host::Object *Det1D = nullptr, *Det2D = nullptr, *Det1C = nullptr, *Det2C = nullptr;

    // Found on this object by start() and not owned here. Users have to allow for null, both
    // before start() and when the object has no source.
    host::AudioSource* audioF = nullptr;

    // Joint motions, one frame's worth each.
    void RearliftupL();
    // These motions can be called from outside too; each call moves the part by one step of the
    // current frame time, so calling one twice in a frame doubles the movement.
    void RearliftdowenL();
    void RearliftupR();
    void RearliftdowenR();
    void Arrow0up();
    void Arrow0dowen();
    void Arrow5up();
    void Arrow5dowen();
    void Arrow1up();
    void Arrow1dowen();
    void Arrow2up();
    void Arrow2dowen();
    void Arrow3up();
    void Arrow3dowen();
    void Arrow4up();
    void Arrow4dowen();

    // Panel handlers: press on finger down, the "dur" partner on finger up.
    void arkakaldirbuton() { sagkaldir = solkaldir = true; }
    void arkakaldirbutondur() { sagkaldir = solkaldir = false; }
    void arkaindirbuton() { solindir = sagindir = true; }
    void arkaindirdurbuton() { solindir = sagindir = false; }
    // Pressing twice is the same as pressing once, and a single call of the partner ends the
    // motion.
    void kepcebirac() { kepceac = true; }
    void kepcebiracdur() { kepceac = false; }
    void kepcekapats() { kepcekapat = true; }
    void kepcekapatdur() { kepcekapat = false; }
    void arkakepcesabirsol() { kepcesol = true; }
    void arkakepcesabirsoldur() { kepcesol = false; }
    void arkakepcesabitsag() { kepcesag = true; }
    void arkakepcesabitsagdur() { kepcesag = false; }
    void bombirileriac() { bombirileri = true; }
    void bombirileriacdur() { bombirileri = false; }
    void bombirgeriac() { bombirgeri = true; }
    void bombirgeriacdur() { bombirgeri = false; }
    void bomikiileriac() { bomikiileri = true; }
    void bomikiileriacdur() { bomikiileri = false; }
    void bomikigeriac() { bomikigeri = true; }
    void bomikigeriacdur() { bomikigeri = false; }
    void bomkokac() { bombac = true; }
    void bombacdur() { bombac = false; }
    void bomkokkapat() { bombkapat = true; }
    void bombkokkapatdur() { bombkapat = false; }
    void arkabomacs() { arkakovaac = true; }
    void arkabomacdur() { arkakovaac = false; }
    void arkabomkapat() { arkakovakapat = true; }
    void arkabomkapatdur() { arkakovakapat = false; }

    // Running Euler angles of joint 1..4, as the joints are posed from them.
    host::Vec3 jointAngles(int joint) const;

    void start() override;
    void update() override;
    void lateUpdate() override;

private:
    float dt() const;
    // One key pair: runs the motion while hold and direction are down.
    void keyPair(const host::Input* in, Key hold, Key direction, void (RearArron::*motion)(),
                 bool startsSound);

    // The joint poses come from these vectors, not the other way round. Rotating a joint's object
    // elsewhere lasts until its next turn, which poses it from here again.
    host::Vec3 myRotation_Arrow1, myRotation_Arrow2, myRotation_Arrow3, myRotation_Arrow4;
    // True from a press to its release partner; each true flag gives one motion per frame in
    // update().
    bool solkaldir = false, solindir = false, sagkaldir = false, sagindir = false;
    bool kepceac = false, kepcekapat = false, kepcesol = false, kepcesag = false;
    bool bombirileri = false, bombirgeri = false, bomikiileri = false, bomikigeri = false;
    bool bombac = false, bombkapat = false;
    bool arkakovaac = false, arkakovakapat = false;
};

}  // namespace game
