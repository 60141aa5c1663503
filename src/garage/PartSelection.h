#pragma once
// The seven selection components of the garage's part rows: they fill the price labels,
// refresh the locks from what the vehicle on show owns, and handle an item tap: show the
// item on the vehicle, then fit it if owned or offer it for sale through the shop.
#include "garage/PartFitting.h"
#include "garage/T_Shop.h"
#include "host/Component.h"

namespace game {

class PartSelection : public host::Component {
public:
    void start() override;
    void UpdateLocks();

protected:
    virtual ItemType type() const = 0;
    // Ring, roof and sticker buttons are made interactable again before the owned test.
    virtual bool enablesButtonsFirst() const { return false; }
    // Finds the first active fitting component of the kind; false when the scene has none.
    virtual bool lookUp() = 0;
    virtual bool hasFitting() const = 0;
    virtual int fittingCarID() const = 0;
    virtual void showOnVehicle(int id) = 0;
    // An item tap; `offer` opens the purchase window for an unowned item.
    void select(int id, bool offer);
    bool owned(int vehicle, int item) const;
    // The shop found before, or the first one of the scene now.
    T_Shop* shop();

    host::Handle<T_Shop> tShop;
};

class T_ExhaustSelection : public PartSelection {
    HOST_COMPONENT(T_ExhaustSelection)
public:
    T_Exhaust* exhausts = nullptr;
    void SelectExhaust(int id) { select(id, true); }
    void SelectExhausttest(int id) { select(id, false); }

protected:
    ItemType type() const override { return ItemType::Exhaust; }
    bool lookUp() override;
    bool hasFitting() const override { return exhausts; }
    int fittingCarID() const override { return exhausts->carID; }
    void showOnVehicle(int id) override { exhausts->SetExhaust(id, true); }
};

class T_GuardSelection : public PartSelection {
    HOST_COMPONENT(T_GuardSelection)
public:
    T_Guard* guards = nullptr;
    void SelectGuard(int id) { select(id, true); }
    void SelectGuardtest(int id) { select(id, false); }

protected:
    ItemType type() const override { return ItemType::Guard; }
    bool lookUp() override;
    bool hasFitting() const override { return guards; }
    int fittingCarID() const override { return guards->carID; }
    void showOnVehicle(int id) override { guards->SetGuard(id, true); }
};

class T_HornSelection : public PartSelection {
    HOST_COMPONENT(T_HornSelection)
public:
    T_Horn* horns = nullptr;
    void SelectHorn(int id) { select(id, true); }

protected:
    ItemType type() const override { return ItemType::Horn; }
    bool lookUp() override;
    bool hasFitting() const override { return horns; }
    int fittingCarID() const override { return horns->carID; }
    void showOnVehicle(int id) override { horns->SetHorn(id, true); }
};

class T_RoofSelection : public PartSelection {
    HOST_COMPONENT(T_RoofSelection)
public:
    T_Roof* roofs = nullptr;
    void SelectRoof(int id) { select(id, true); }
    void SelectRooftest(int id) { select(id, false); }

protected:
    ItemType type() const override { return ItemType::Roof; }
    bool enablesButtonsFirst() const override { return true; }
    bool lookUp() override;
    bool hasFitting() const override { return roofs; }
    int fittingCarID() const override { return roofs->carID; }
    void showOnVehicle(int id) override { roofs->SetRoof(id, true); }
};

// The sticker row's taps carry the roof row's names.
class T_StickerSelection : public PartSelection {
    HOST_COMPONENT(T_StickerSelection)
public:
    T_Sticker* stiker = nullptr;
    void SelectRoof(int id) { select(id, true); }
    void SelectRooftest(int id) { select(id, false); }

protected:
    ItemType type() const override { return ItemType::Sticker; }
    bool enablesButtonsFirst() const override { return true; }
    bool lookUp() override;
    bool hasFitting() const override { return stiker; }
    int fittingCarID() const override { return stiker->carID; }
    void showOnVehicle(int id) override { stiker->Setsticker(id, true); }
};

class T_TekerSelection : public PartSelection {
    HOST_COMPONENT(T_TekerSelection)
public:
    T_Teker* tekers = nullptr;
    void SelectRing(int id) { select(id, true); }
    void SelectRingtest(int id) { select(id, false); }

protected:
    ItemType type() const override { return ItemType::Teker; }
    bool lookUp() override;
    bool hasFitting() const override { return tekers; }
    int fittingCarID() const override { return tekers->carID; }
    void showOnVehicle(int id) override;
};

class T_RingSelection : public PartSelection {
    HOST_COMPONENT(T_RingSelection)
public:
    T_Rings* rings = nullptr;
    void SelectRing(int id) { select(id, true); }
    void SelectRingtest(int id) { select(id, false); }

protected:
    ItemType type() const override { return ItemType::Ring; }
    bool enablesButtonsFirst() const override { return true; }
    bool lookUp() override;
    bool hasFitting() const override { return rings; }
    int fittingCarID() const override { return rings->carID; }
    void showOnVehicle(int id) override;
};

}  // namespace game
