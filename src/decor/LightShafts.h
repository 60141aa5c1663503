#pragma once
// A light-shaft volume: a fan of soft translucent glowing beams hanging down from its object
// (sunlight through a skylight, a floodlight's cone in the haze). The beams breathe slowly in
// game time, and are shown only while the player has light shafts on in the settings
// (the stored "Shaft" flag), which is followed while the scene runs.
#include <vector>

#include "host/Color.h"
#include "host/Component.h"

namespace host {
class Material;
struct Mesh;
class Object;
}  // namespace host

namespace game {

class LightShafts : public host::Component {
    HOST_COMPONENT(LightShafts)
public:
    int beams = 5;
    float length = 12;                             // metres each beam reaches down
    float width = 0.8f;                            // metres across a beam at its root
    float spread = 6;                              // metres over which the beams stand, along the object's x
    float lean = 15;                               // degrees the beams lean toward -x, as sunlight slants
    host::Color color{1.0f, 0.93f, 0.75f, 0.16f};  // alpha: how dense the haze is
    float glow = 0.6f;                             // how much the beams shine by themselves
    float shimmer = 0.35f;                         // share by which a beam's density breathes
    float shimmerSpeed = 0.25f;                    // breaths a second
    bool followSetting = true;                     // false: always shown
    host::Mesh* mesh = nullptr;                    // the beam's shape ("mesh:cone": narrow at the top)
    host::Material* material = nullptr;            // copied per beam; a plain material when unset

    void start() override;
    void update() override;

    bool beamsShown() const { return shown_; }
    // The beams still there.
    std::vector<host::Object*> beamObjects() const;
    // The density of beam `index` after `seconds` of game time.
    float densityAt(int index, double seconds) const;

private:
    bool wanted() const;
    void build();

    std::vector<host::Handle<host::Object>> beams_;
    double elapsed_ = 0;
    bool shown_ = false;
};

}  // namespace game
