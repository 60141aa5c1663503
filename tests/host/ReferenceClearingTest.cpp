// When an object or component goes, every registered reference to it in the survivors
// reads null afterwards instead of pointing at freed memory.
#include <gtest/gtest.h>

#include <vector>

#include "host/Binding.h"
#include "host/Registry.h"
#include "host/World.h"

namespace host {
namespace {

class Target : public Component {
    HOST_COMPONENT(Target)
public:
    int calls = 0;
    void Poke() { calls++; }
};

// Holds references in four forms, an object pointer, a component pointer, a list and a bound call,
// so one pass checks the clearing of each form.
class Holder : public Component {
    HOST_COMPONENT(Holder)
public:
    Object* object = nullptr;
    Target* target = nullptr;
    std::vector<Object*> many;
    Bindings onPoke;
};

struct Fixture {
    Fixture() : world(&registry) {
        registry.add<Target>().op("Poke", &Target::Poke);
        registry.add<Holder>()
            .field("object", &Holder::object)
            .field("target", &Holder::target)
            .field("many", &Holder::many)
            .field("onPoke", &Holder::onPoke);
    }
    // Declared before world, which is built with its address, so it also outlives world when the
    // fixture goes.
    Registry registry;
    World world;
};

TEST(ReferenceClearing, DestroyedObjectsAndComponentsReadNullInSurvivors) {
    enum How { DestroyObject, DestroyParent, DestroyComponent, ClearScene };
    for (How how : {DestroyObject, DestroyParent, DestroyComponent, ClearScene}) {
        SCOPED_TRACE(how);
        Fixture f;
        Object* parent = f.world.createObject("Parent");
        // A child of Parent, so destroying Parent takes it and its Target along.
        Object* doomed = f.world.createObject("Doomed", parent);
        Target* target = doomed->add<Target>();
        Object* keeper = f.world.createObject("Keeper");
        Object* other = f.world.createObject("Other");
        Holder* h = keeper->add<Holder>();
        h->object = doomed;
        h->target = target;
        h->many = {other, doomed};
        Binding b;
        std::string error;
        ASSERT_TRUE(Binding::resolve(f.registry, doomed, target, "Poke", b, error)) << error;
        h->onPoke.push_back(b);
        invokeAll(h->onPoke);
        // Shows that the binding does reach Poke while its target lives; without this the last
        // invokeAll would prove nothing.
        EXPECT_EQ(target->calls, 1);

        if (how == DestroyObject) f.world.destroy(doomed);
        if (how == DestroyParent) f.world.destroy(parent);
        if (how == DestroyComponent) f.world.destroy(target);
        // The holder must survive the clearing to be looked at, and other must survive so that its
        // entry in the list stays valid.
        if (how == ClearScene) f.world.keepAcrossLoads(keeper), f.world.keepAcrossLoads(other);
        if (how == ClearScene)
            f.world.clearScene();
        else
            f.world.frame(0.02f);

        EXPECT_EQ(h->target, nullptr);
        if (how != DestroyComponent) {
            EXPECT_EQ(h->object, nullptr);
            // The dead entry becomes null in its place and is not erased: {other, doomed} turns
            // into {other, nullptr}, so size and positions hold.
            EXPECT_EQ(h->many, (std::vector<Object*>{other, nullptr}));
        } else {
            // Just the component went, so the reference to its object must stay.
            EXPECT_EQ(h->object, doomed);
        }
        invokeAll(h->onPoke);  // reaches nothing, and nothing freed is touched
    }
}

}  // namespace
}  // namespace host
