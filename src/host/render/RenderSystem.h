#pragma once
// What the game asks of the renderer while it draws: which camera is drawing now, drawing
// one more camera on demand (a mirror's reflection), and turning the triangle winding over
// for views seen through a mirror. The platform's renderer is one; a world without a
// renderer (headless runs) has none, and tests add their own.
#include "host/World.h"

namespace host {

class Camera;
class Texture;

class RenderSystem : public System {
public:
    // The camera being drawn, during its drawing; nullptr otherwise.
    Camera* currentCamera() const { return current_; }
    // Draws `camera` once, now, into its target texture (or the output without one).
    virtual void renderNow(Camera& camera) = 0;
    // The texture is about to go: let go of whatever was made for it.
    virtual void forget(const Texture*) {}
    // Front faces are the other winding while set (a mirrored view).
    bool invertCulling = false;

    static RenderSystem* of(const World& world) { return world.system<RenderSystem>(); }

protected:
    Camera* current_ = nullptr;
};

// A component that wants a call each time a camera is about to draw its object's mesh
// (while the mesh renderer is on and in that camera's view). The call comes before the
// camera's own drawing starts, with that camera as the render system's current camera.
class WillRenderObject {
public:
    virtual ~WillRenderObject() = default;
    virtual void onWillRenderObject() = 0;
};

}  // namespace host
