#pragma once
// The renderer's one door to OpenGL ES 3.0: the same declarations serve desktop Mesa and the
// browser's WebGL2, so nothing here may reach for desktop-only GL.
#include <GLES3/gl3.h>
