#pragma once
// Puts a picture from the plate folder on the device's shared storage onto the two plate
// objects of a vehicle when the scene starts.
#include <string>

#include "host/Component.h"

namespace host {
class Object;
}

namespace game {

class PlateLoader : public host::Component {
    HOST_COMPONENT(PlateLoader)
public:
    host::Object* target1 = nullptr;
    host::Object* target2 = nullptr;
    int FileIndex = 0;  // which file of the folder, in the order the folder lists them
    std::string path = "/mnt/sdcard/Ostrawen/Plate/";

    void start() override;

private:
    host::Sequence load();
};

}  // namespace game
