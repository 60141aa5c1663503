#include "menus/MenusRegistration.h"

#include "economy/T_Money.h"
#include "host/Registry.h"
#include "host/audio/AudioSource.h"
#include "host/render/Material.h"
#include "host/ui/Label.h"
#include "menus/ColorLoader.h"
#include "menus/MainUtility.h"
#include "menus/UpgradeSystem.h"
#include "menus/VehicleLoader.h"
#include "menus/VehicleSelect.h"

namespace game {

void registerMenus(host::Registry& registry) {
    registry.add<MainUtility>();

    registry.add<VehicleSelect>()
        .field("vehicles", &VehicleSelect::vehicles)
        .field("point", &VehicleSelect::point)
        .field("Values", &VehicleSelect::Values)
        .field("Lock", &VehicleSelect::Lock)
        .field("Shop", &VehicleSelect::Shop)
        .field("Buy", &VehicleSelect::Buy)
        .field("ID", &VehicleSelect::ID)
        .field("vehiclePriceText", &VehicleSelect::vehiclePriceText)
        .field("Loading", &VehicleSelect::Loading)
        .field("levelName", &VehicleSelect::levelName)
        .field("tMoney", &VehicleSelect::tMoney)
        .field("mainMenu", &VehicleSelect::mainMenu)
        .field("customizeMenu", &VehicleSelect::customizeMenu)
        .field("selectButtons", &VehicleSelect::selectButtons)
        .op("NextCar", &VehicleSelect::NextCar)
        .op("PrevCar", &VehicleSelect::PrevCar)
        .op("SelectCar", &VehicleSelect::SelectCar)
        .op("SelectCarmap2", &VehicleSelect::SelectCarmap2)
        .op("SelectCarmap3", &VehicleSelect::SelectCarmap3)
        .op("SelectCarmap4", &VehicleSelect::SelectCarmap4)
        .op("SelectCarmap5", &VehicleSelect::SelectCarmap5)
        .op("BuyCar", &VehicleSelect::BuyCar)
        .op("buyFromShop", &VehicleSelect::buyFromShop)
        .op("OpenCustomizeMenu", &VehicleSelect::OpenCustomizeMenu)
        .op("GoToCustomize", &VehicleSelect::GoToCustomize);

    registry.add<UpgradeSystem>()
        .field("tEngine", &UpgradeSystem::tEngine)
        .field("tSpeed", &UpgradeSystem::tSpeed)
        .field("tBrake", &UpgradeSystem::tBrake)
        .field("maxUpgradeLevel", &UpgradeSystem::maxUpgradeLevel)
        .field("EngineTXT", &UpgradeSystem::EngineTXT)
        .field("SpeedTXT", &UpgradeSystem::SpeedTXT)
        .field("BrakeTXT", &UpgradeSystem::BrakeTXT)
        .field("enginePrice", &UpgradeSystem::enginePrice)
        .field("speedPrice", &UpgradeSystem::speedPrice)
        .field("brakePrice", &UpgradeSystem::brakePrice)
        .field("enginePriceText", &UpgradeSystem::enginePriceText)
        .field("speedPriceText", &UpgradeSystem::speedPriceText)
        .field("brakePriceText", &UpgradeSystem::brakePriceText)
        .field("boxSound", &UpgradeSystem::boxSound)
        .field("Shop", &UpgradeSystem::Shop)
        .field("tMoney", &UpgradeSystem::tMoney)
        .field("upgradeMenu", &UpgradeSystem::upgradeMenu)
        .field("controlls", &UpgradeSystem::controlls)
        .op("LoadUpgrade", &UpgradeSystem::LoadUpgrade)
        .op("EngineUpgrade", &UpgradeSystem::EngineUpgrade)
        .op("SpeedUpgrade", &UpgradeSystem::SpeedUpgrade)
        .op("BrakeUpgrade", &UpgradeSystem::BrakeUpgrade)
        .op("ToggleUpgradeMenu", &UpgradeSystem::ToggleUpgradeMenu)
        .op("OpenUpgrade", &UpgradeSystem::OpenUpgrade);

    registry.add<VehicleLoader>().field("Vehicle", &VehicleLoader::Vehicle);

    registry.add<ColorLoader>()
        .field("Colors", &ColorLoader::Colors)
        .field("mat", &ColorLoader::mat)
        .field("CarID", &ColorLoader::CarID);
}

}  // namespace game
