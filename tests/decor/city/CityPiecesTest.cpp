// The city kit's pieces as a map lays them out: sizes from their overrides, colliders on
// the footprint, open road sides, and copies that do not gain a second set of pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "decor/city/Building.h"
#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefStore.h"
#include "host/World.h"
#include "host/physics/Collider.h"
#include "host/render/Mesh.h"
#include "host/render/MeshRenderer.h"
#include "host/scene/SceneManager.h"

namespace citytest {
namespace {

using host::Object;
using host::Vec3;

// Every test gets a new fixture object, and so its own engine with preferences held in memory:
// nothing placed or stored by one test reaches the next. A test describes its objects as JSON,
// passes them to load(), then looks the built pieces up by slash-separated path and measures them.
class CityPieces : public ::testing::Test {
protected:
    CityPieces()
        : engine(game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR)) {
        host::Log::instance().setEcho(false);
    }

    // Takes the comma-separated JSON objects that go inside the scene's array, without the
    // brackets. The running test's name is part of the file name, so tests don't overwrite each
    // other's scenes. One frame runs before returning, so checks see the scene after its first
    // update.
    void load(const std::string& objects) {
        const std::string path = ::testing::TempDir() + "/city-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk before the loader opens it.
        std::ofstream(path) << R"({ "objects": [ )" << objects << " ] }";
        ASSERT_TRUE(engine->scenes->loadSceneFile(path));
        engine->frame(1.0f / 60);
    }
    Object& find(const std::string& path) {
        Object* o = engine->world.find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // The world-space x range a piece covers (its unit mesh scaled and placed).
    static void xRange(const Object& piece, float& lo, float& hi) {
        // Transforms two opposite corners of the unit mesh. A half turn or a negative scale can
        // swap them, hence the min and max below.
        const Vec3 a = piece.transformPoint({-0.5f, 0, -0.5f}), b = piece.transformPoint({0.5f, 0, 0.5f});
        lo = std::min(a.x, b.x);
        hi = std::max(a.x, b.x);
    }

    std::unique_ptr<host::Engine> engine;
};

TEST_F(CityPieces, BuildingColliderCoversItsFootprintAndHeight) {
    struct Case {
        const char* overrides;
        float width, depth, height;
        bool gabled;
    };
    // Height is three units a floor: 7 floors give 21, 2 give 6 and 6 give 18. An empty override
    // checks the defaults, 12 each way. Only the two-floor building of style 2 expects a gable.
    const Case cases[] = {
        {R"({})", 12, 12, 12, false},
        {R"({"#Building.width": 20, "#Building.depth": 9, "#Building.floors": 7, "#Building.style": 1})", 20,
         9, 21, false},
        {R"({"#Building.width": 10, "#Building.depth": 14, "#Building.floors": 2, "#Building.style": 2})", 10,
         14, 6, true},
        {R"({"#Building.floors": 6, "#Building.style": 6})", 12, 12, 18,
         false},  // style 6 wraps to brick, too tall
    };
    std::string objects;
    // Buildings stand 40 apart, twice the widest one, so they don't overlap. The comma goes before
    // each entry but the first, which keeps the array valid JSON.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        objects += std::string(i ? "," : "") + R"({"name": "B)" + std::to_string(i) +
                   R"(", "template": "city/building", "position": [)" + std::to_string(i * 40) +
                   R"(, 0, 0], "overrides": )" + cases[i].overrides + "}";
    load(objects);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("building " + std::to_string(i));
        const Case& c = cases[i];
        Object& b = find("B" + std::to_string(i));
        auto* collider = b.get<host::Collider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_FALSE(collider->trigger);
        EXPECT_NEAR(collider->size.x, c.width, 1e-4f);
        EXPECT_NEAR(collider->size.y, c.height, 1e-4f);
        EXPECT_NEAR(collider->size.z, c.depth, 1e-4f);
        // A centre at half the height puts the collider's underside at the building's own zero
        // level: 21 high means a centre at 10.5.
        EXPECT_NEAR(collider->center.y, c.height / 2, 1e-4f);
        const Object& walls = find("B" + std::to_string(i) + "/Shape/Walls");
        EXPECT_NEAR(walls.localScale().x, c.width, 1e-4f);
        EXPECT_NEAR(walls.localScale().y, c.height, 1e-4f);
        const Object* roof = b.findPath("Shape/Roof");
        ASSERT_NE(roof, nullptr);
        // Both kinds of building have a Roof, so the mesh kind tells them apart. Comparing two
        // booleans also fails a flat building that gets a prism. The parapet is the reverse:
        // absent exactly when the roof is gabled.
        EXPECT_EQ(roof->get<host::MeshRenderer>()->mesh->kind == host::MeshKind::Prism, c.gabled);
        EXPECT_EQ(b.findPath("Shape/Parapet") == nullptr, c.gabled);
    }
}

TEST_F(CityPieces, RoadRunsItsLengthFourteenWideAndOpensOneSideOnRequest) {
    load(R"({"name": "Long", "template": "city/road", "overrides": {"#Road.length": 120}},
            {"name": "LayBy", "template": "city/road", "position": [40, 0, 0],
             "overrides": {"#Road.length": 16, "#Road.rightSide": false}})");
    Object& carriageway = find("Long/Shape/Carriageway");
    EXPECT_NEAR(carriageway.localScale().z, 120, 1e-4f);
    EXPECT_NEAR(carriageway.localScale().x, 8, 1e-4f);
    // Only the outer edges matter: the left pavement's low end and the right one's high end. l2
    // and h2 just receive the inner edges. From -7 to 7 is 14 wide, of which the carriageway takes
    // 8, leaving 3 on each side.
    float lo = 0, hi = 0, l2 = 0, h2 = 0;
    xRange(find("Long/Shape/PavementL"), lo, h2);
    xRange(find("Long/Shape/PavementR"), l2, hi);
    EXPECT_NEAR(lo, -7, 1e-4f);
    EXPECT_NEAR(hi, 7, 1e-4f);
    for (const char* piece : {"PavementL", "KerbL", "PavementR", "KerbR"})
        EXPECT_NEAR(find(std::string("Long/Shape/") + piece).localScale().z, 120, 1e-4f) << piece;

    // Turning the right side off must remove both its pavement and its kerb, while the left
    // pavement stays.
    Object& layBy = find("LayBy/Shape");
    EXPECT_NE(layBy.findChild("PavementL"), nullptr);
    EXPECT_EQ(layBy.findChild("PavementR"), nullptr);
    EXPECT_EQ(layBy.findChild("KerbR"), nullptr);
}

TEST_F(CityPieces, CopyOfABuiltPieceKeepsOneSetOfPieces) {
    load(R"({"name": "House", "template": "city/building", "overrides": {"#Building.floors": 3}})");
    Object& house = find("House");
    // The house has already run a frame, so the copy starts from an object that has its Shape and
    // collider. The next frame is the copy's chance to build again, which would show up as a count
    // of two.
    Object* copy = engine->world.instantiate(house);
    ASSERT_NE(copy, nullptr);
    engine->frame(1.0f / 60);
    int shapes = 0, colliders = 0;
    for (const auto& c : copy->children()) shapes += c->name() == "Shape";
    for (const auto& c : copy->components()) colliders += dynamic_cast<host::Collider*>(c.get()) != nullptr;
    EXPECT_EQ(shapes, 1);
    EXPECT_EQ(colliders, 1);
    // Also catches pieces doubled inside the single Shape, which the count above would miss.
    EXPECT_EQ(copy->findPath("Shape")->childCount(), house.findPath("Shape")->childCount());
}

TEST_F(CityPieces, SkylineStandsOnItsRing) {
    load(R"({"name": "Sky", "template": "city/skyline", "position": [10, 0, 5],
             "overrides": {"#Skyline.radius": 200, "#Skyline.count": 30}})");
    Object& shape = find("Sky/Shape");
    ASSERT_EQ(shape.childCount(), 30u);
    for (const auto& block : shape.children()) {
        // Local position leaves out the skyline's own offset of (10, 0, 5), so the distance is
        // measured from the ring's centre. The tolerance is 6% of the radius: blocks may stand
        // between 188 and 212.
        const Vec3 p = block->localPosition();
        EXPECT_NEAR(std::hypot(p.x, p.z), 200, 200 * 0.06f) << block->name();
        EXPECT_EQ(block->get<host::Collider>(), nullptr);
        EXPECT_NEAR(p.y, block->localScale().y / 2, 1e-3f) << "stands on the ground";
    }
}

}  // namespace
}  // namespace citytest
