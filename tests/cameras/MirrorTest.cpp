// The planar mirror against a render system that records what it is asked to draw.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cameras/MirrorReflection.h"
#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefStore.h"
#include "host/World.h"
#include "host/render/Camera.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Skybox.h"

namespace camerastest {
namespace {

using host::Object;
using host::Vec3;

// Draws nothing; remembers each camera it was asked for and, like the real renderer, gives
// every mirror in view its call while that camera draws.
class RecordingRenderer : public host::RenderSystem {
public:
    std::vector<std::string> drawn;
    std::vector<bool> inverted;
    std::vector<game::MirrorReflection*> mirrors;

    void view(host::Camera& camera) {
        host::Camera* outer = current_;
        current_ = &camera;
        for (auto* m : mirrors) m->onWillRenderObject();
        current_ = outer;
    }
    void renderNow(host::Camera& camera) override {
        drawn.push_back(camera.object().name());
        inverted.push_back(invertCulling);
        view(camera);
    }
};

class Mirror : public ::testing::Test {
protected:
    Mirror()
        : materials(),
          engine(game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR)) {
        host::Log::instance().setEcho(false);
        engine->world.addSystem(&renderer);
    }
    ~Mirror() override { engine->world.removeSystem(&renderer); }

    game::MirrorReflection* mirror(const std::string& name, Vec3 at, Vec3 euler) {
        Object* o = engine->world.createObject(name);
        o->setPosition(at);
        o->setEulerAngles(euler);
        auto* r = o->add<host::MeshRenderer>();
        r->mesh = engine->assets.get<host::Mesh>("mesh", "box");
        auto material = std::make_shared<host::Material>(name + "-glass");
        material->shader = "Mirror";
        material->setTexture(game::MirrorReflection::kTextureProperty, nullptr);
        materials.push_back(material);
        r->setSharedMaterial(material.get());
        auto* m = o->add<game::MirrorReflection>();
        renderer.mirrors.push_back(m);
        return m;
    }
    host::Camera* viewer(const std::string& name, Vec3 at) {
        Object* o = engine->world.createObject(name);
        o->setPosition(at);
        return o->add<host::Camera>();
    }

    // The materials outlive the engine: its shutdown switches the mirrors off, and they let
    // go of their pictures in them.
    std::vector<std::shared_ptr<host::Material>> materials;
    std::unique_ptr<host::Engine> engine;
    RecordingRenderer renderer;
};

TEST(MirrorMaths, ReflectionMatrixAndClipPlaneMatchHandValues) {
    host::Mat4 m;
    std::fill(std::begin(m.m), std::end(m.m), 0.0f);
    // The plane y = 2 (normal up, d = -2): y goes to 4 - y, x and z stay.
    game::MirrorReflection::CalculateReflectionMatrix(m, {0, 1, 0, -2});
    const Vec3 p = m.transformPoint({3, 5, -1});
    EXPECT_NEAR(p.x, 3, 1e-5f);
    EXPECT_NEAR(p.y, -1, 1e-5f);
    EXPECT_NEAR(p.z, -1, 1e-5f);
    // A tilted unit normal (0.6, 0.8, 0) through the origin: row 0 is (1 - 0.72, -0.96, 0, 0).
    game::MirrorReflection::CalculateReflectionMatrix(m, {0.6f, 0.8f, 0, 0.5f});
    EXPECT_NEAR(m.at(0, 0), 0.28f, 1e-5f);
    EXPECT_NEAR(m.at(0, 1), -0.96f, 1e-5f);
    EXPECT_NEAR(m.at(1, 1), -0.28f, 1e-5f);
    EXPECT_NEAR(m.at(0, 3), -0.6f, 1e-5f);
    EXPECT_NEAR(m.at(1, 3), -0.8f, 1e-5f);
    EXPECT_NEAR(m.at(3, 3), 1, 1e-5f);

    // A camera at the origin looking along +z (camera space looks down -z): the plane z = 5
    // facing back toward the camera, pushed 0.07 toward it, is n' = (0, 0, 1), d = 4.93.
    host::World world;
    Object* o = world.createObject("Eye");
    auto* cam = o->add<host::Camera>();
    auto* mr = world.createObject("M")->add<game::MirrorReflection>();
    const host::Vec4 q = mr->CameraSpacePlane(*cam, {0, 0, 5}, {0, 0, -1}, 1);
    EXPECT_NEAR(q.x, 0, 1e-5f);
    EXPECT_NEAR(q.y, 0, 1e-5f);
    EXPECT_NEAR(q.z, 1, 1e-5f);
    EXPECT_NEAR(q.w, 4.93f, 1e-4f);
}

TEST_F(Mirror, RendersOnceIntoItsTextureWithItsCameraNamedAndHandsItToTheMaterial) {
    auto* m = mirror("Glass", {0, 1, 5}, {-90, 0, 0});
    host::Camera* eye = viewer("Eye", {0, 1, 0});
    eye->cullingMask = -1;
    renderer.view(*eye);
    ASSERT_EQ(renderer.drawn.size(), 1u);
    const std::string expected = "Mirror Refl Camera id" + std::to_string(m->instanceId()) + " for " +
                                 std::to_string(eye->instanceId());
    EXPECT_EQ(renderer.drawn[0], expected);
    EXPECT_TRUE(renderer.inverted[0]);
    EXPECT_FALSE(renderer.invertCulling);
    EXPECT_FALSE(game::MirrorReflection::insideRendering());
    host::RenderTexture* tex = m->reflectionTexture();
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->name, "__MirrorReflection" + std::to_string(m->instanceId()));
    EXPECT_EQ(tex->width, 256);
    EXPECT_EQ(tex->depthBits, 16);
    EXPECT_EQ(tex->hideFlags, 52);
    EXPECT_EQ(materials[0]->getTexture("_ReflectionTex"), tex);
    host::Camera* r = m->reflectionCameraFor(eye);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->enabled());
    EXPECT_EQ(r->cullingMask, ~16);
    EXPECT_EQ(r->targetTexture, tex);
    // The reflected eye stands 10 m away, behind the glass, and is put back after drawing.
    EXPECT_NEAR(r->cameraToWorldMatrix().transformPoint({}).z, 10 - 0.14f, 1e-3f);
    EXPECT_NEAR(r->object().position().z, 0, 1e-4f);
    // A second viewer gets a camera of its own; the first one's is reused.
    host::Camera* second = viewer("Second", {2, 1, 0});
    renderer.view(*second);
    renderer.view(*eye);
    EXPECT_EQ(m->reflectionCameraCount(), 2u);
    EXPECT_NE(m->reflectionCameraFor(second), r);
    EXPECT_EQ(m->reflectionCameraFor(eye), r);
}

TEST_F(Mirror, FacingMirrorsDoNotDrawInsideEachOther) {
    mirror("A", {0, 1, 5}, {-90, 0, 0});
    mirror("B", {0, 1, -5}, {90, 0, 0});
    host::Camera* eye = viewer("Eye", {0, 1, 0});
    renderer.view(*eye);
    // Each mirror draws its own reflection once; the other's call inside it does nothing.
    EXPECT_EQ(renderer.drawn.size(), 2u);
}

TEST_F(Mirror, ATextureSizeChangeReplacesTheTextureAtTheNextRender) {
    auto* m = mirror("Glass", {0, 1, 5}, {-90, 0, 0});
    host::Camera* eye = viewer("Eye", {0, 1, 0});
    renderer.view(*eye);
    m->m_TextureSize = 128;
    EXPECT_EQ(m->reflectionTexture()->width, 256);
    renderer.view(*eye);
    EXPECT_EQ(m->reflectionTexture()->width, 128);
    EXPECT_EQ(materials[0]->getTexture("_ReflectionTex"), m->reflectionTexture());
}

TEST_F(Mirror, DisablingDropsTextureAndCamerasAndEnablingMakesThemAgain) {
    auto* m = mirror("Glass", {0, 1, 5}, {-90, 0, 0});
    host::Camera* eye = viewer("Eye", {0, 1, 0});
    renderer.view(*eye);
    host::Object* old = &m->reflectionCameraFor(eye)->object();
    m->setEnabled(false);
    EXPECT_EQ(m->reflectionTexture(), nullptr);
    EXPECT_EQ(m->reflectionCameraCount(), 0u);
    EXPECT_TRUE(old->destroyed());
    EXPECT_EQ(materials[0]->getTexture("_ReflectionTex"), nullptr);  // no dangling picture
    renderer.view(*eye);
    EXPECT_EQ(renderer.drawn.size(), 1u);  // a switched-off mirror draws nothing
    m->setEnabled(true);
    renderer.view(*eye);
    EXPECT_NE(m->reflectionTexture(), nullptr);
    EXPECT_EQ(m->reflectionCameraCount(), 1u);
}

TEST_F(Mirror, AReflectionCameraOrAViewerThatGoesIsReplacedOrLetGo) {
    auto* m = mirror("Glass", {0, 1, 5}, {-90, 0, 0});
    host::Camera* eye = viewer("Eye", {0, 1, 0});
    host::Camera* passer = viewer("Passer", {1, 1, 0});
    renderer.view(*eye);
    renderer.view(*passer);
    ASSERT_EQ(m->reflectionCameraCount(), 2u);
    // Something else (a scene's own clean-up) removes the eye's reflection camera.
    engine->world.destroy(&m->reflectionCameraFor(eye)->object());
    engine->world.frame(0.02f);
    EXPECT_EQ(m->reflectionCameraFor(eye), nullptr);
    renderer.view(*eye);
    host::Camera* again = m->reflectionCameraFor(eye);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->object().destroyed());
    EXPECT_EQ(m->reflectionCameraCount(), 2u);
    // A viewer that goes takes its reflection camera with it at the mirror's next drawing.
    host::Object* passersCamera = &m->reflectionCameraFor(passer)->object();
    engine->world.destroy(&passer->object());
    engine->world.frame(0.02f);
    renderer.view(*eye);
    EXPECT_EQ(m->reflectionCameraCount(), 1u);
    EXPECT_TRUE(passersCamera->destroyed());
    EXPECT_EQ(m->reflectionCameraFor(eye), again);
}

TEST_F(Mirror, ASkyCameraWithoutMaterialSwitchesTheReflectionSkyOff) {
    auto* m = mirror("Glass", {0, 1, 5}, {-90, 0, 0});
    host::Camera* eye = viewer("Eye", {0, 1, 0});
    eye->clearFlags = host::CameraClear::Skybox;
    eye->object().add<host::Skybox>();
    eye->backgroundColor = {1, 0, 0, 1};
    renderer.view(*eye);
    host::Camera* r = m->reflectionCameraFor(eye);
    EXPECT_FALSE(r->object().get<host::Skybox>()->enabled());
    EXPECT_EQ(r->clearFlags, host::CameraClear::Skybox);
    EXPECT_EQ(r->backgroundColor.r, 1);
}

TEST_F(Mirror, TheLowestQualityLevelDrawsNoReflection) {
    mirror("Glass", {0, 1, 5}, {-90, 0, 0});
    host::Camera* eye = viewer("Eye", {0, 1, 0});
    engine->services.graphics.setQualityLevel(0);
    renderer.view(*eye);
    EXPECT_TRUE(renderer.drawn.empty());
    engine->services.graphics.setQualityLevel(1);
    renderer.view(*eye);
    EXPECT_EQ(renderer.drawn.size(), 1u);
}

}  // namespace
}  // namespace camerastest
