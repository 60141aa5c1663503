#include "host/ui/Text3D.h"

// Text3D is plain data; the renderer draws it.
