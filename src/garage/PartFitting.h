#pragma once
// The fitting components on a vehicle model: each shows the chosen item of one part kind
// (exhaust, guard, horn, roof, sticker, wheel-rim sets, ring sets) and, when its scene starts,
// the item stored as fitted for its vehicle.
#include <array>
#include <vector>

#include "host/Component.h"
#include "host/PrefKeys.h"

namespace host {
class Object;
}

namespace game {

// Hides every item, then shows (or hides) the one at `id` if that entry holds an object.
void showExclusive(const std::vector<host::Object*>& items, int id, bool state);

// Base of the kinds whose items are single objects.
class SinglePartFitting : public host::Component {
public:
    int carID = 0;
    void start() override;

protected:
    virtual host::keys::PartKind kind() const = 0;
    virtual const std::vector<host::Object*>& items() const = 0;
    void show(int id, bool state) { showExclusive(items(), id, state); }
};

class T_Exhaust : public SinglePartFitting {
    HOST_COMPONENT(T_Exhaust)
public:
    std::vector<host::Object*> Exhausts;
    void SetExhaust(int id, bool state) { show(id, state); }

protected:
    host::keys::PartKind kind() const override { return host::keys::PartKind::Exhaust; }
    const std::vector<host::Object*>& items() const override { return Exhausts; }
};

class T_Guard : public SinglePartFitting {
    HOST_COMPONENT(T_Guard)
public:
    std::vector<host::Object*> Guards;
    void SetGuard(int id, bool state) { show(id, state); }

protected:
    host::keys::PartKind kind() const override { return host::keys::PartKind::Guard; }
    const std::vector<host::Object*>& items() const override { return Guards; }
};

class T_Horn : public SinglePartFitting {
    HOST_COMPONENT(T_Horn)
public:
    std::vector<host::Object*> Horns;
    void SetHorn(int id, bool state) { show(id, state); }

protected:
    host::keys::PartKind kind() const override { return host::keys::PartKind::Horn; }
    const std::vector<host::Object*>& items() const override { return Horns; }
};

class T_Roof : public SinglePartFitting {
    HOST_COMPONENT(T_Roof)
public:
    std::vector<host::Object*> Roofs;
    void SetRoof(int id, bool state) { show(id, state); }

protected:
    host::keys::PartKind kind() const override { return host::keys::PartKind::Roof; }
    const std::vector<host::Object*>& items() const override { return Roofs; }
};

class T_Sticker : public SinglePartFitting {
    HOST_COMPONENT(T_Sticker)
public:
    std::vector<host::Object*> Stickerlar;
    void Setsticker(int id, bool state) { show(id, state); }

protected:
    host::keys::PartKind kind() const override { return host::keys::PartKind::Sticker; }
    const std::vector<host::Object*>& items() const override { return Stickerlar; }
};

// Base of the kinds whose items are sets of objects (all wheels wear one rim set at once).
template <int N>
class SetPartFitting : public host::Component {
public:
    static constexpr int kSets = N;
    int carID = 0;
    std::array<std::vector<host::Object*>, N> sets;  // Ring_0 ... Ring_<N-1>

    // Shows or hides every object of set `id`; other sets are untouched, other ids do nothing.
    void SetRing(int id, bool state);
    void start() override;

protected:
    virtual host::keys::PartKind kind() const = 0;
};

class T_Teker : public SetPartFitting<11> {
    HOST_COMPONENT(T_Teker)
protected:
    host::keys::PartKind kind() const override { return host::keys::PartKind::WheelRim; }
};

class T_Rings : public SetPartFitting<14> {
    HOST_COMPONENT(T_Rings)
protected:
    host::keys::PartKind kind() const override { return host::keys::PartKind::Ring; }
};

}  // namespace game
