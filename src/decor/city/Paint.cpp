/*
 * Walks its object and all descendants in awake, recolouring renderers that share base; a null
 * base leaves everything untouched.
 */
#include "decor/city/Paint.h"

#include <functional>

#include "host/Object.h"
#include "host/render/MeshRenderer.h"

namespace game {

void Paint::awake() {
    if (!base) return;
    std::function<void(host::Object&)> paint = [&](host::Object& o) {
        if (auto* r = o.get<host::MeshRenderer>(); r && r->sharedMaterial() == base)
            if (host::Material* own = r->material()) own->color = color;
        for (auto& c : o.children()) paint(*c);
    };
    paint(object());
}

}  // namespace game
