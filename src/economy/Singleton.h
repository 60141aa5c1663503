#pragma once
// Gives a component kind one application-wide instance: the first one created is registered
// and kept across scene loads; any later one is destroyed, object and all, as it is created.
// Each world keeps its own instance (tests run several engines one after another).
#include <algorithm>
#include <vector>

#include "host/Component.h"
#include "host/Object.h"
#include "host/World.h"

namespace game {

template <class T>
class Singleton : public host::Component {
public:
    ~Singleton() override { unregister(); }

    // The registered instance; else the scene's first T; else a new object named after the
    // kind with a T on it.
    static T& instance(host::World& world) {
        if (T* t = registered(world)) return *t;
        if (T* t = world.findFirst<T>()) return *t;
        host::Object* o = world.createObject(T::kTypeName);
        T* t = o->template add<T>();
        if (!registered(world)) adopt(t);
        return *t;
    }
    static T* registered(const host::World& world) {
        for (Singleton* s : instances())
            if (&s->world() == &world) return static_cast<T*>(s);
        return nullptr;
    }

    void awake() override {
        if (T* other = registered(world()); other && other != this) {
            world().destroy(&object());
            return;
        }
        adopt(this);
    }
    void onDestroy() override { unregister(); }

private:
    // Held as the base: a registration is withdrawn while the T part is already gone.
    static std::vector<Singleton*>& instances() {
        static std::vector<Singleton*> list;
        return list;
    }
    static void adopt(Singleton* s) {
        if (std::find(instances().begin(), instances().end(), s) != instances().end()) return;
        instances().push_back(s);
        s->world().keepAcrossLoads(&s->object());
    }
    void unregister() {
        auto& list = instances();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
};

}  // namespace game
