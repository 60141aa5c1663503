#pragma once
// The equipment buttons of the driving screen: shown only while the vehicle being driven
// carries a digging arm or a front loader. Like the driving controls it hides and brings
// back its children, so menus that show or hide the whole panel keep working.
#include <vector>

#include "host/Component.h"

namespace host {
class Object;
}

namespace game {

class EquipmentPanel : public host::Component {
    HOST_COMPONENT(EquipmentPanel)
public:
    host::Object* vehicle = nullptr;  // the equipped vehicle; the first "Player" object when unset

    bool equipmentShown() const { return shown_; }

    void start() override;
    void update() override;

private:
    bool wanted() const;
    void apply(bool shown);
    std::vector<host::Handle<host::Object>> putAway_;
    bool shown_ = true;
};

}  // namespace game
