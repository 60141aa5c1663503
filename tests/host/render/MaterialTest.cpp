/*
 * Tests which material a renderer draws, what a material stores, how long textures live and how
 * mesh bounds are worked out. A renderer holds shared materials in slots and draws them until its
 * own copies are requested; setting shared materials again discards those copies. The registered
 * fields and object copying are checked against the same rule. Material properties are set and
 * read by name, and a weak pointer shows the moment a texture is freed. The mesh test goes from
 * kind names to local bounds and then to a renderer's bounds in the world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/Registry.h"
#include "host/World.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"
#include "host/render/RenderRegistration.h"
#include "host/render/Texture.h"

namespace host {
namespace {

class MaterialInstanceTest : public ::testing::Test {
protected:
    // Both renderers share the same two materials, so a change leaking from one truck to the other
    // would be seen. The emission colour and keyword are set on the shared paint beforehand, which
    // gives the copies something to inherit and then change.
    MaterialInstanceTest() {
        registerRender(registry);
        paint = addMaterial(assets, std::make_shared<Material>("TruckPaint", Color::red()));
        glass = addMaterial(assets, std::make_shared<Material>("Glass", Color(1, 1, 1, 0.3f)));
        paint->enableKeyword("_EMISSION");
        paint->setColor("_EmissionColor", Color::black());
        a = world.createObject("TruckA")->add<MeshRenderer>();
        b = world.createObject("TruckB")->add<MeshRenderer>();
        a->setSharedMaterials({paint, glass});
        b->setSharedMaterials({paint, glass});
    }

    // Members are destroyed in reverse order, so the world with its renderers goes before the
    // assets holding the materials and before the registry whose address it was given.
    Registry registry;
    Assets assets;
    World world{&registry};
    Material* paint = nullptr;
    Material* glass = nullptr;
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;
};

TEST_F(MaterialInstanceTest, CopiesAreMadeOnceAndChangeOnlyTheirRenderer) {
    // Until asked for, the shared ones are drawn.
    EXPECT_FALSE(a->hasMaterialInstances());
    EXPECT_EQ(a->drawnMaterials(), (std::vector<Material*>{paint, glass}));

    Material* mine = a->material();
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, paint);
    // A second request must return the same copy, or changes made through the first pointer would
    // be lost from what is drawn.
    EXPECT_EQ(a->material(), mine);
    const std::vector<Material*> instances = a->materialInstances();
    ASSERT_EQ(instances.size(), 2u);
    EXPECT_EQ(instances[0], mine);
    EXPECT_NE(instances[1], glass);
    EXPECT_EQ(a->materialInstances(), instances);
    EXPECT_EQ(a->drawnMaterials(), instances);
    EXPECT_EQ(a->sharedMaterials(), (std::vector<Material*>{paint, glass}));

    // A copy starts as its shared material...
    EXPECT_EQ(mine->color, Color::red());
    EXPECT_TRUE(mine->isKeywordEnabled("_EMISSION"));
    // ...and changing it leaves the shared one and the other truck alone.
    mine->color = Color::green();
    mine->setColor("_EmissionColor", Color::white());
    mine->disableKeyword("_EMISSION");
    EXPECT_EQ(paint->color, Color::red());
    EXPECT_EQ(paint->getColor("_EmissionColor"), Color::black());
    EXPECT_TRUE(paint->isKeywordEnabled("_EMISSION"));
    // Has to come before the next line, where calling material() gives the second truck its own
    // copy; until then it draws the shared paint.
    EXPECT_EQ(b->drawnMaterials()[0], paint);
    EXPECT_EQ(b->material()->color, Color::red());
    EXPECT_NE(b->material(), mine);
    EXPECT_EQ(a->material()->color, Color::green());

    // New shared materials drop the copies; the next request copies the new ones.
    a->setSharedMaterial(glass);
    EXPECT_FALSE(a->hasMaterialInstances());
    // The single-material setter fills the existing slots and keeps their number: two slots of
    // paint and glass become glass twice.
    EXPECT_EQ(a->sharedMaterials(), (std::vector<Material*>{glass, glass}));
    // An alpha of 0.3 belongs to glass, so the new copy was made from the new shared material and
    // not from the old green one.
    EXPECT_FLOAT_EQ(a->material()->color.a, 0.3f);
}

TEST_F(MaterialInstanceTest, RegisteredMaterialFieldsSetTheSharedSlots) {
    const ClassInfo* info = registry.find("MeshRenderer");
    ASSERT_NE(info, nullptr);
    MeshRenderer* r = world.createObject("Trailer")->add<MeshRenderer>();
    std::string err;
    Value list = Value::ofList(
        {Value::ofAsset(glass, "material:Glass"), Value::ofAsset(paint, "material:TruckPaint")});
    ASSERT_TRUE(info->field("materials")->set(*r, list, err)) << err;
    EXPECT_EQ(r->sharedMaterials(), (std::vector<Material*>{glass, paint}));
    // Called only to create copies, so that setting the field below has something to drop.
    r->material();
    ASSERT_TRUE(info->field("material")->set(*r, Value::ofAsset(paint, "material:TruckPaint"), err)) << err;
    EXPECT_FALSE(r->hasMaterialInstances());
    // Like the setter, the single field fills both slots that the list field created before.
    EXPECT_EQ(r->sharedMaterials(), (std::vector<Material*>{paint, paint}));
    EXPECT_EQ(info->field("material")->get(*r).s, "material:TruckPaint");
    // The pointer is the same valid material as before; only the prefix of the asset's name
    // differs, and that alone must make the field refuse the value.
    EXPECT_FALSE(info->field("material")->set(*r, Value::ofAsset(paint, "texture:TruckPaint"), err));

    // A copied object shares the template's shared materials, not its copies.
    r->material()->color = Color::green();
    Object* copy = world.instantiate(r->object());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->get<MeshRenderer>()->sharedMaterials(), (std::vector<Material*>{paint, paint}));
    EXPECT_FALSE(copy->get<MeshRenderer>()->hasMaterialInstances());
}

TEST(MaterialProperties, ColoursFloatsTexturesAndKeywords) {
    // Lives on the stack with no shared owner, so it must outlive the materials pointing to it;
    // being declared first, it is destroyed last.
    Texture reflection("MirrorView", 512, 256);
    Material m("Mirror", Color(0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(m.hasProperty("_Color"));
    EXPECT_TRUE(m.hasProperty("_BaseColor"));
    EXPECT_FALSE(m.hasProperty("_EmissionColor"));
    EXPECT_FALSE(m.hasProperty("_ReflectionTex"));

    m.setColor("_BaseColor", Color::red());  // the main colour under its other name
    m.setColor("_EmissionColor", Color::green());
    m.setFloat("_Glossiness", 0.8f);
    m.setTexture("_ReflectionTex", &reflection);
    m.setMainTexture(&reflection);

    struct ColorCase {
        const char* property;
        Color expected;
    };
    // Two names reach one main colour, so writing _BaseColor also changes _Color and the color
    // member. A colour that was not set reads as clear and does not fail.
    const ColorCase colors[] = {
        {"_Color", Color::red()},
        {"_BaseColor", Color::red()},
        {"_EmissionColor", Color::green()},
        {"_SkyTint", Color::clear()},  // unset
    };
    for (const auto& c : colors) EXPECT_EQ(m.getColor(c.property), c.expected) << c.property;
    EXPECT_EQ(m.color, Color::red());
    EXPECT_FLOAT_EQ(m.getFloat("_Glossiness"), 0.8f);
    EXPECT_FLOAT_EQ(m.getFloat("_Metallic"), 0.0f);
    EXPECT_EQ(m.getTexture("_ReflectionTex"), &reflection);
    EXPECT_EQ(m.getTexture("_EmissionMap"), nullptr);
    EXPECT_EQ(m.mainTexture(), &reflection);
    for (const char* p : {"_EmissionColor", "_Glossiness", "_ReflectionTex", "_MainTex"})
        EXPECT_TRUE(m.hasProperty(p)) << p;
    EXPECT_FALSE(m.colors().count("_Color"));  // the main colour is not a named extra

    EXPECT_FALSE(m.isKeywordEnabled("_EMISSION"));
    m.enableKeyword("_EMISSION");
    m.enableKeyword("_EMISSION");
    EXPECT_TRUE(m.isKeywordEnabled("_EMISSION"));
    // Keywords behave as a set: enabling one twice stores it once, so a single disable removes it,
    // and disabling an absent one does nothing.
    EXPECT_EQ(m.keywords().size(), 1u);
    m.disableKeyword("_EMISSION");
    m.disableKeyword("_NOT_THERE");
    EXPECT_FALSE(m.isKeywordEnabled("_EMISSION"));

    // A copy is deep for properties and keywords, shallow for textures.
    m.enableKeyword("_EMISSION");
    Material copy(m);
    copy.setColor("_EmissionColor", Color::white());
    copy.setFloat("_Glossiness", 0.1f);
    copy.disableKeyword("_EMISSION");
    // The copy was changed and the source is read here, so properties shared between the two would
    // show up as white, 0.1 and a missing keyword.
    EXPECT_EQ(m.getColor("_EmissionColor"), Color::green());
    EXPECT_FLOAT_EQ(m.getFloat("_Glossiness"), 0.8f);
    EXPECT_TRUE(m.isKeywordEnabled("_EMISSION"));
    EXPECT_EQ(copy.getTexture("_ReflectionTex"), &reflection);
}

// A texture handed to a material lives as long as a material shows it, whoever else lets go:
// the picture's loader, the assets (a second load of the same file takes the name), the
// material it was set on (a renderer's copy still shows it). Once no material shows it and
// the assets have another under its name, it is freed.
TEST(MaterialTextures, LiveWhileAMaterialShowsThem) {
    struct Case {
        const char* name;
        bool replaceInAssets;  // a newer picture takes the name while it is shown
        bool copyThenDropOriginal;
        bool clearProperties;  // let go by clearing the properties rather than with the material
    };
    for (const Case& c : {Case{"the loader lets go", false, false, false},
                          Case{"the assets take a newer picture", true, false, true},
                          Case{"only a copy of the material is left", true, true, false}}) {
        SCOPED_TRACE(c.name);
        Assets assets;
        // A weak pointer observes the texture without keeping it alive, so it expires exactly when
        // the last real owner lets go.
        std::weak_ptr<Texture> watch;
        auto original = std::make_unique<Material>("Plate");
        {
            // The loader's shared pointer ends with this block. After it, only the assets and the
            // material can keep the picture.
            auto picture = std::make_shared<Texture>("file:///plates/a.png", 4, 2);
            picture->pixels.assign(4 * 2 * 4, 200);
            watch = picture;
            original->setMainTexture(addTexture(assets, picture));
            // Passes a bare pointer, yet this slot alone must keep the picture alive later, once
            // the main texture is cleared and the assets hold another. The material therefore has
            // to take a share of ownership from the pointer it is given.
            original->setTexture("_EmissionMap", picture.get());
        }
        const auto newer = [&] {
            // Takes the same name with a size of 8 x 8, so a width of 4 further down proves that
            // the material still shows the first picture.
            addTexture(assets, std::make_shared<Texture>("file:///plates/a.png", 8, 8));
        };
        if (c.replaceInAssets) newer();
        std::unique_ptr<Material> copy;
        if (c.copyThenDropOriginal) {
            copy = std::make_unique<Material>(*original);
            original.reset();
        }
        Material& shows = copy ? *copy : *original;
        ASSERT_FALSE(watch.expired());
        ASSERT_NE(shows.mainTexture(), nullptr);
        EXPECT_EQ(shows.mainTexture()->width, 4);
        EXPECT_EQ(shows.mainTexture()->pixels.size(), 32u);
        EXPECT_EQ(shows.getTexture("_EmissionMap"), shows.mainTexture());

        // Each case replaces the picture exactly once, either earlier or here. Without that the
        // assets would still own it and the final expiry check could not pass.
        if (!c.replaceInAssets) newer();
        EXPECT_FALSE(watch.expired()) << "still shown";
        if (c.clearProperties) {
            shows.setMainTexture(nullptr);
            EXPECT_FALSE(watch.expired()) << "still the emission map";
            shows.setTexture("_EmissionMap", nullptr);
        } else {
            // Resets both pointers because the copy exists in one case only; resetting an empty
            // one does nothing.
            copy.reset();
            original.reset();
        }
        EXPECT_TRUE(watch.expired()) << "nothing shows it any more";
    }
}

TEST(MeshAssets, KindsByNameAndTheirBounds) {
    struct Case {
        const char* name;
        MeshKind kind;
        // Half sizes, as bounds store them: a plane of 5 is 10 across, and a cylinder with 1 in y
        // is 2 tall.
        Vec3 extents;  // of the kind's usual dimensions
    };
    const Case cases[] = {
        {"box", MeshKind::Box, {0.5f, 0.5f, 0.5f}},
        {"rounded-box", MeshKind::RoundedBox, {0.5f, 0.5f, 0.5f}},
        {"plane", MeshKind::Plane, {5, 0, 5}},
        {"quad", MeshKind::Quad, {0.5f, 0.5f, 0}},
        {"cylinder", MeshKind::Cylinder, {0.5f, 1, 0.5f}},
        {"cone", MeshKind::Cone, {0.5f, 0.5f, 0.5f}},
        {"sphere", MeshKind::Sphere, {0.5f, 0.5f, 0.5f}},
        {"wheel", MeshKind::Wheel, {0.15f, 0.5f, 0.5f}},
    };
    for (const auto& c : cases) {
        MeshKind k{};
        ASSERT_TRUE(meshKindFromName(c.name, k)) << c.name;
        EXPECT_EQ(k, c.kind) << c.name;
        EXPECT_STREQ(meshKindName(k), c.name);
        EXPECT_TRUE(approxEqual(Mesh::make("m", k)->localBounds().extents, c.extents)) << c.name;
    }
    MeshKind k{};
    EXPECT_FALSE(meshKindFromName("teapot", k));

    // A renderer's bounds follow its object's pose and scale.
    World world;
    Object* o = world.createObject("Crate");
    o->setPosition({10, 0, 0});
    o->setLocalEulerAngles({0, 90, 0});
    o->setLocalScale({2, 2, 2});
    auto* r = o->add<MeshRenderer>();
    auto box = Mesh::make("crate", MeshKind::Box);
    box->size = {1, 2, 4};
    r->mesh = box.get();
    Bounds b = r->bounds();
    EXPECT_TRUE(approxEqual(b.center, {10, 0, 0}));
    // Half of the size (1, 2, 4) is (0.5, 1, 2), the scale of 2 makes it (1, 2, 4), and the
    // quarter turn about y swaps x and z, giving (4, 2, 1).
    EXPECT_TRUE(approxEqual(b.extents, {4, 2, 1}));
}

}  // namespace
}  // namespace host
