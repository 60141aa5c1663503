/*
 * Tells the registry which components the city has and which of their members can be reached by
 * name. A field call pairs a text name with a member pointer, so renaming a member leaves its text
 * name unchanged until the string is edited too. The components act on these members in awake, so
 * values have to be in place before it runs to shape what is built.
 */
#include "decor/city/CityRegistration.h"

#include "decor/city/Building.h"
#include "decor/city/Ground.h"
#include "decor/city/Paint.h"
#include "decor/city/Road.h"
#include "decor/city/Skyline.h"
#include "host/Registry.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"

namespace game {

void registerCity(host::Registry& registry) {
    registry.add<Road>()
        .field("length", &Road::length)
        .field("width", &Road::width)
        .field("pavement", &Road::pavement)
        .field("kerbHeight", &Road::kerbHeight)
        .field("leftSide", &Road::leftSide)
        .field("rightSide", &Road::rightSide)
        .field("mesh", &Road::mesh)
        .field("asphalt", &Road::asphalt)
        .field("kerb", &Road::kerb)
        .field("paving", &Road::paving);
    registry.add<Ground>()
        .field("size", &Ground::size)
        .field("mesh", &Ground::mesh)
        .field("material", &Ground::material);
    // style is an index into the facades list, so the two belong together; an empty list leaves
    // the walls without a facade material.
    registry.add<Building>()
        .field("width", &Building::width)
        .field("depth", &Building::depth)
        .field("floors", &Building::floors)
        .field("floorHeight", &Building::floorHeight)
        .field("style", &Building::style)
        .field("mesh", &Building::mesh)
        .field("facades", &Building::facades)
        .field("trim", &Building::trim)
        .field("roof", &Building::roof)
        .field("door", &Building::door);
    registry.add<Skyline>()
        .field("radius", &Skyline::radius)
        .field("count", &Skyline::count)
        .field("minHeight", &Skyline::minHeight)
        .field("maxHeight", &Skyline::maxHeight)
        .field("mesh", &Skyline::mesh)
        .field("materials", &Skyline::materials);
    registry.add<Paint>().field("color", &Paint::color).field("base", &Paint::base);
}

}  // namespace game
