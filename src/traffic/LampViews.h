#pragma once
// The signal heads of a junction: a lamp lights by switching on the glow of its renderer's
// second material (the renderer's own copy) and setting the glow texture, and darkens by
// switching the glow off. Green and arrow changes are announced to the crosswalk sides.
#include "host/Component.h"
#include "host/Event.h"

namespace host {
class Material;
class MeshRenderer;
class Texture;
}  // namespace host

namespace game {

// A signal head with a red and a green lamp.
class TLGraphicsControl : public host::Component {
    HOST_COMPONENT(TLGraphicsControl)
public:
    host::Material* greenMat = nullptr;
    host::Material* redMat = nullptr;
    host::Texture* greenG = nullptr;
    host::Texture* redG = nullptr;
    host::MeshRenderer* mshG = nullptr;
    host::MeshRenderer* mshR = nullptr;

    void awake() override { Awake(); }
    virtual void ChangeGreen(bool greenState);
    void ChangeRed(bool redState);
    void ChangeGreenEmission(bool enable);

protected:
    virtual void Awake();
    // The lamp's lighting material: the renderer's own copy of its second material.
    static host::Material* lampMaterial(host::MeshRenderer* renderer);
    static void light(host::Material* material, host::Texture* glow);
    static void glow(host::Material* material, bool on);
};

// A car signal head: red, yellow, green and arrow lamps.
class ViewCarSemaphore : public TLGraphicsControl {
    HOST_COMPONENT(ViewCarSemaphore)
public:
    host::Material* yellowMat = nullptr;
    host::Material* arrowMat = nullptr;
    host::Texture* yellowG = nullptr;
    host::Texture* arrowG = nullptr;
    host::MeshRenderer* mshY = nullptr;
    host::MeshRenderer* mshA = nullptr;
    host::Event<bool> OnCarGreenChanged;
    host::Event<bool> OnArrowChanged;

    void ChangeGreen(bool greenState) override;
    void ChangeYellow(bool yellowState);
    void ChangeArrow(bool arrowState);
    void ChangeArrowEmission(bool state);

protected:
    void Awake() override;
};

// A pedestrian signal head: red and green lamps.
class ViewPeopleSemaphore : public TLGraphicsControl {
    HOST_COMPONENT(ViewPeopleSemaphore)
public:
    host::Event<bool> OnPeopleGreenChanged;

    void ChangeGreen(bool greenState) override;
};

}  // namespace game
