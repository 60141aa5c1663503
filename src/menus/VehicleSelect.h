#pragma once
// The garage's vehicle stand: browses the vehicles, buys locked ones with wallet money,
// chooses one for the maps and opens the customisation menu.
#include <string>
#include <vector>

#include "host/Component.h"

namespace host {
class Label;
class Object;
}  // namespace host

namespace game {

class T_Money;

class VehicleSelect : public host::Component {
    HOST_COMPONENT(VehicleSelect)
public:
    std::vector<host::Object*> vehicles;  // templates; vehicle number = index
    host::Object* point = nullptr;
    std::vector<int> Values;
    host::Object* Lock = nullptr;
    host::Object* Shop = nullptr;
    host::Object* Buy = nullptr;
    int ID = 0;
    host::Label* vehiclePriceText = nullptr;
    host::Object* Loading = nullptr;
    std::string levelName = "Day_Scene";
    T_Money* tMoney = nullptr;
    host::Object* mainMenu = nullptr;
    host::Object* customizeMenu = nullptr;
    host::Object* selectButtons = nullptr;

    void awake() override;

    void NextCar();
    void PrevCar();
    void SelectCar();
    void SelectCarmap2();
    void SelectCarmap3();
    void SelectCarmap4();
    void SelectCarmap5();
    void BuyCar();
    void buyFromShop();
    void OpenCustomizeMenu();
    void GoToCustomize(host::Object* target);
    // The garage's other ways into a map (its city 1 button, its city choice): with the
    // vehicle on show owned, choose it and show or hide `target`, so a button bound to these
    // leaves the garage only as the CITY buttons do; with it locked, nothing.
    void SelectCarShow(host::Object* target);
    void SelectCarHide(host::Object* target);

    bool owned(int vehicle) const;

private:
    void showVehicle(int n);
    void createVehicle(int n);
    void refreshLockAndPrice();
    void selectForMap(const char* scene);
    void loadInBackground(const std::string& scene);
};

}  // namespace game
