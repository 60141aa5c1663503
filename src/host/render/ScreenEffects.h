#pragma once
// Effects over the picture of the camera they sit on: light shafts streaming from the sun
// and a colour grade. The renderer applies those that are switched on.
#include "host/Component.h"

namespace host {

class SunShafts : public Component {
    HOST_COMPONENT(SunShafts)
public:
    float intensity = 1;
};

class ColorGrading : public Component {
    HOST_COMPONENT(ColorGrading)
public:
    float blend = 1;
};

}  // namespace host
