#include "host/ui/Graphic.h"

namespace host {

Graphic::~Graphic() = default;

}  // namespace host
