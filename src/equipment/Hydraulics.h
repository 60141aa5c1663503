#pragma once
// Motions shared by the backhoe loader's hydraulic parts: sliding a part toward an end
// position, turning a joint about one chosen Euler axis within limits, and turning a
// cylinder and its rod so that they keep pointing at each other.
#include "host/Math.h"

namespace host {
class Object;
class Input;
class AudioSource;
class World;
enum class KeyCode : int;
}  // namespace host

namespace game {

// The pitch of the hydraulic sound while a joint moves, and at rest.
inline constexpr float kHydraulicPitchMoving = 1.14f;
inline constexpr float kHydraulicPitchRest = 1.0f;

// Moves the part's local position toward `end` by at most `step`, stopping exactly on it.
void slidePart(host::Object* part, host::Vec3 end, float step);

// Adds `delta` to the `axis` component (0, 1, 2 for x, y, z) of `angles`, clamped to
// [lo, hi]; any other axis leaves the angles alone. The part is re-posed from `angles`
// either way: the angle lives in the caller's vector and is never read back from the model.
void turnJoint(host::Object* part, host::Vec3& angles, int axis, float delta, float lo, float hi);

// Turns `cylinder` to face `rod` and then `rod` to face `cylinder`, each keeping its own up
// direction as the hint. Nothing happens when either end is missing.
void alignPair(host::Object* cylinder, host::Object* rod);

// The world's input, or null when it has none.
const host::Input* inputOf(const host::World& world);
bool keyHeld(const host::Input* in, host::KeyCode key);
bool keyReleased(const host::Input* in, host::KeyCode key);

void setPitch(host::AudioSource* source, float pitch);

}  // namespace game
