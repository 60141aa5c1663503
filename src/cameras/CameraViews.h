#pragma once
// The driving views a view button cycles through: a chase view that stays behind the
// vehicle and keeps it in the middle of the picture whatever it does (reversing, turning,
// leaving the lot), a cab view from the driver's seat, a top view straight down, and, when
// the rig has one, the free orbit camera (its CameraMove is switched on only in that view).
#include <string>

#include "host/Component.h"
#include "host/Math.h"

namespace host {
class Label;
class Object;
}  // namespace host

namespace game {

class CameraMove;

class CameraViews : public host::Component {
    HOST_COMPONENT(CameraViews)
public:
    enum View { Chase = 0, Cab = 1, Top = 2, Orbit = 3 };

    host::Object* target = nullptr;  // the object tagged "Player" while not set
    int view = Chase;
    float chaseDistance = 11;
    float chaseHeight = 4.5f;
    float lookHeight = 1.5f;
    float turnRate = 3;  // how quickly the chase view swings round behind a turning vehicle
    host::Vec3 cabOffset{-0.45f, 2.35f, 2.55f};  // the driver's eye in the vehicle's own space
    float topHeight = 28;
    CameraMove* orbit = nullptr;   // the free orbit view, when the rig offers one
    host::Label* label = nullptr;  // shows the view's name

    void start() override;
    void lateUpdate() override;

    void NextView();
    void SetView(int index);

    static std::string viewName(int view);
    int viewCount() const { return orbit ? 4 : 3; }

private:
    void applyView();
    host::Object* followed();

    float heading_ = 0;
    bool placed_ = false;
};

}  // namespace game
