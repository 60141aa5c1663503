// Handles to objects and components read their target until its destruction takes effect and
// empty from then on, whatever later takes the target's memory or its slot.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "host/Handle.h"
#include "host/Registry.h"
#include "host/World.h"

namespace host {
namespace {

class Part : public Component {
    HOST_COMPONENT(Part)
public:
    std::function<void()> whenDestroyed;
    void onDestroy() override {
        if (whenDestroyed) whenDestroyed();
    }
};

TEST(Handle, ReadsItsTargetUntilTheDestructionTakesEffect) {
    enum How { DestroyObject, DestroyParent, DestroyComponent, ClearScene, Shutdown };
    for (How how : {DestroyObject, DestroyParent, DestroyComponent, ClearScene, Shutdown}) {
        SCOPED_TRACE(how);
        const std::size_t slotsBefore = HandleSlots::inUse();
        {
            World world;
            Object* parent = world.createObject("Parent");
            Object* doomed = world.createObject("Doomed", parent);
            Part* part = doomed->add<Part>();
            Object* kept = world.createObject("Kept");
            world.keepAcrossLoads(kept);
            Handle<Object> toObject = doomed;
            Handle<Part> toPart = part;
            Handle<const Part> toConstPart = part;
            Handle<Object> toKept = kept;
            ASSERT_EQ(toObject.get(), doomed);
            ASSERT_EQ(toPart.get(), part);

            if (how == DestroyObject) world.destroy(doomed);
            if (how == DestroyParent) world.destroy(parent);
            if (how == DestroyComponent) world.destroy(part);
            if (how == DestroyObject || how == DestroyParent || how == DestroyComponent) {
                // Destruction waits for the end of the frame, and so does the handle.
                EXPECT_EQ(toPart.get(), part);
                world.frame(0.02f);
            }
            if (how == ClearScene) world.clearScene();
            if (how == Shutdown) world.shutdown();

            EXPECT_EQ(toPart.get(), nullptr);
            EXPECT_EQ(toConstPart.get(), nullptr);
            EXPECT_FALSE(toPart);
            if (how == DestroyComponent) {
                EXPECT_EQ(toObject.get(), doomed);
                EXPECT_EQ(doomed->get<Part>(), nullptr);
            } else {
                EXPECT_EQ(toObject.get(), nullptr);
            }
            EXPECT_EQ(toKept.get(), how == Shutdown ? nullptr : kept);
        }
        // Every slot was given back with its target.
        EXPECT_EQ(HandleSlots::inUse(), slotsBefore);
    }
}

TEST(Handle, ATargetMadeInAGoneOnesSlotOrMemoryIsNotReachedThroughOldHandles) {
    World world;
    std::vector<Handle<Part>> old;
    // Many rounds, so the allocator hands out freed memory and the table freed slots again.
    for (int round = 0; round < 50; ++round) {
        Object* o = world.createObject("Round" + std::to_string(round));
        Part* part = o->add<Part>();
        Handle<Part> fresh = part;
        EXPECT_EQ(fresh.get(), part);
        for (const Handle<Part>& h : old) EXPECT_EQ(h.get(), nullptr) << "round " << round;
        old.push_back(fresh);
        world.destroy(o);
        world.frame(0.02f);
        EXPECT_EQ(old.back().get(), nullptr);
    }
}

TEST(Handle, OneMadeDuringTheTargetsDestructionOrOnADetachedTreeIsEmptyOnceItGoes) {
    World world;
    Object* a = world.createObject("A");
    Object* b = world.createObject("B");
    Part* first = a->add<Part>();
    Part* second = b->add<Part>();
    Handle<Part> madeLate;
    Handle<Object> objectMadeLate;
    // The second's destroy call runs after the first is gone but before its memory is.
    second->whenDestroyed = [&] {
        madeLate = first;
        objectMadeLate = a;
    };
    first->whenDestroyed = [] {};
    world.destroy(a);
    world.destroy(b);
    world.frame(0.02f);
    EXPECT_EQ(madeLate.get(), nullptr);
    EXPECT_EQ(objectMadeLate.get(), nullptr);

    Handle<Object> toDetached;
    Handle<Part> toDetachedPart;
    {
        std::unique_ptr<Object> tree = world.createDetached("Detached");
        Object* child = world.createObject("Child", tree.get());
        toDetached = child;
        toDetachedPart = child->add<Part>();
        EXPECT_EQ(toDetached.get(), child);
    }
    EXPECT_EQ(toDetached.get(), nullptr);
    EXPECT_EQ(toDetachedPart.get(), nullptr);
}

}  // namespace
}  // namespace host
