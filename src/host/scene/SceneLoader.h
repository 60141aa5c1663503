#pragma once
// Reads scene files strictly into detached object trees, ready for the scene manager to
// attach. Every error of a file is collected with its file, line and column, object,
// component and field; a file with any error gives nothing.
//
// A scene file: {"objects": [OBJECT...], "templates": [OBJECT...]}. An OBJECT:
//   name, tag, active (default true), position, rotation (Euler degrees), scale,
//   rect {RectTransform field: value...}, components [{"type": CLASS, FIELD: VALUE...}],
//   children [OBJECT...]
// or a copy of a template:
//   {"template": NAME, name?, tag?, active?, position?, rotation?, scale?, overrides?}
// NAME is a template of the scene's own "templates" list, else the file
// scenes/templates/NAME.json (one OBJECT). The copy's own keys replace the template's.
//
// A file written by a tool says so at its top, beside "objects" or among the keys of a
// template file's OBJECT: "generated": "tools/make-harita1". The key names the tool to
// change and run again instead of the file; loading ignores it.
//
// "overrides" is an object whose keys name what to change inside the copy, applied in
// file order after the copy is built:
//   "PATH#Class.field": VALUE   a field of the Class component on the object at PATH
//                               below the copy's root ("Body#MeshRenderer.material")
//   "#Class.field": VALUE       a field of the first Class component in the copy
//                               (root first, then its children in order)
//   "PATH.key": VALUE           an object key (name, tag, active, position, rotation,
//                               scale) of the object at PATH below the copy's root
//   "key": VALUE                the same for the copy's root ("name": "Truck2")
// VALUEs read as in a component entry; references in them resolve in the copy first.
//
// References (addresses, see host/scene/Address.h) resolve after the whole file is built,
// so forward references work; inside a template they resolve in the template's own tree
// first, then in the scene. "template:NAME" in an object field names the template tree,
// which the loaded scene owns and keeps detached (copies come from World::instantiate).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Assets.h"
#include "host/Binding.h"
#include "host/Object.h"
#include "host/Registry.h"

namespace host {

class World;

struct LoadedScene {
    std::string name;  // the file's name without folder and ".json"
    std::string file;
    std::vector<std::unique_ptr<Object>> roots;                // detached, in file order
    std::map<std::string, std::unique_ptr<Object>> templates;  // detached, never live

    Object* findTemplate(const std::string& templateName) const;
};

class SceneLoader {
public:
    // `scenesRoot` is the folder of the scene files ("scenes"); template files are read
    // from its "templates" folder.
    SceneLoader(World& world, const Registry& registry, const Assets& assets, std::string scenesRoot);

    // Reads a scene file. References also reach the world's objects kept across loads.
    // On any error `out` is left as it was and `errors` gets every error line.
    bool loadFile(const std::string& path, LoadedScene& out, std::vector<std::string>& errors);
    // Reads a template file on its own; references that lead outside the template are
    // judged only in the scenes that use it.
    bool checkTemplate(const std::string& templateName, std::vector<std::string>& errors);
    // Every scene file below the scenes root (and every template file on its own), in
    // path order; returns all errors.
    std::vector<std::string> checkAll();

    const std::string& scenesRoot() const { return scenesRoot_; }
    // The most objects one load may make, template copies included; past it the load stops
    // with "FILE: too many objects (limit N)".
    static constexpr std::size_t kDefaultObjectLimit = 1000000;
    void setObjectLimit(std::size_t limit) { objectLimit_ = limit; }
    std::size_t objectLimit() const { return objectLimit_; }
    // The most bytes one load may make: objects, components, and the values of their fields
    // (texts counted by their bytes), copies included; past it the load stops with
    // "FILE: too much text and data (limit N bytes)".
    static constexpr std::size_t kDefaultByteLimit = 512u * 1024 * 1024;
    void setByteLimit(std::size_t limit) { byteLimit_ = limit; }
    std::size_t byteLimit() const { return byteLimit_; }
    std::string templateFile(const std::string& templateName) const;

private:
    World& world_;
    const Registry& registry_;
    const Assets& assets_;
    std::string scenesRoot_;
    std::size_t objectLimit_ = kDefaultObjectLimit;
    std::size_t byteLimit_ = kDefaultByteLimit;
};

// The form in which the loader hands made event bindings to a Bindings field's setter:
// a list whose items are Asset values named "binding" pointing at each Binding (valid
// for the duration of the call).
Value bindingsValue(const Bindings& bindings);

}  // namespace host
