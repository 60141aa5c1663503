/*
 * Sets up a complete engine on an in-memory store only to read its registry. The chosen classes
 * are pointers obtained from that registry, so the engine stays in scope until they are printed.
 */
#include "game/ComponentsCommand.h"

#include <vector>

#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/RegistryReport.h"

namespace game {

int componentsCommand(const std::string& name, bool json, const std::string& dataFolder, std::ostream& out,
                      std::ostream& err) {
    // The registry exactly as the game has it: the host's classes and the game's.
    auto engine = makeEngine(std::make_unique<host::MemoryStoreBackend>(), dataFolder);
    std::vector<const host::ClassInfo*> classes;
    if (name.empty()) {
        classes = engine->registry.all();
    } else if (const host::ClassInfo* info = engine->registry.find(name)) {
        classes.push_back(info);
    } else {
        err << "truckgame: there is no component class \"" << name
            << "\" (truckgame components lists them all)\n";
        return 1;
    }
    // Bytes that are not valid UTF-8 come out as the replacement character; the JSON library's
    // default would be to throw.
    if (json)
        out << host::registryJson(classes).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
            << "\n";
    else
        out << host::registryText(classes);
    return 0;
}

}  // namespace game
