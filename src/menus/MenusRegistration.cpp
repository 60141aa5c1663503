/*
 * Hands the menu component types to the host's registry, each with the text names under which its
 * members can be reached. Fields are given as member pointers, operations as member functions, and
 * two read-only values as properties whose setter does nothing. registerMenus is the one entry
 * point and calls a helper per group of screens; the helpers are local to this file. The text
 * names are separate from the C++ identifiers, so renaming a member leaves its registered name as
 * it was until the string is changed too.
 */
#include "menus/MenusRegistration.h"

#include "economy/T_Money.h"
#include "host/Registry.h"
#include "host/audio/AudioSource.h"
#include "host/render/Material.h"
#include "host/render/Texture.h"
#include "host/ui/Button.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Label.h"
#include "menus/ColorLoader.h"
#include "menus/HiddenWithout.h"
#include "menus/InfoPanels.h"
#include "menus/LevelGrid.h"
#include "menus/LevelLoader.h"
#include "menus/LevelSelect.h"
#include "menus/LoadingScreens.h"
#include "menus/MainMenu.h"
#include "menus/MainUtility.h"
#include "menus/PauseMen.h"
#include "menus/SmallSwitches.h"
#include "menus/Submit.h"
#include "menus/Success.h"
#include "menus/UpgradeSystem.h"
#include "menus/VehicleLoader.h"
#include "menus/VehicleSelect.h"
#include "menus/mapkontrol.h"
#include "menus/maps.h"
#include "missions/ParkingManager.h"

namespace game {

namespace {

// LoadingScreen has no entry of its own: its constructor is protected and takes the target scene,
// so only its subclasses, which fix that scene as "harita1" and "garage", can be created.
// &LOADS::m_Text names an inherited member, so its C++ type is a pointer to a LoadingScreen
// member; field() has to accept a base-class member pointer here.
void registerSceneFlow(host::Registry& registry) {
    registry.add<LOADS>().field("m_Text", &LOADS::m_Text);
    registry.add<giris>().field("m_Text", &giris::m_Text);
    // Needs no field or operation: the scene it preloads is the constant kTarget, and awake()
    // starts the load by itself.
    registry.add<haritayukle>();
    registry.add<MainMenu>()
        .field("Loading", &MainMenu::Loading)
        .op("LoadLevel", &MainMenu::LoadLevel)
        .op("Exit", &MainMenu::Exit);
    // The position in Levels is the level index, so the list must be filled in level order. An
    // index outside it goes to the nearest end: with ten levels, a stored 10 shows the object at
    // position 9.
    registry.add<LevelLoader>()
        .field("Levels", &LevelLoader::Levels)
        .field("keyPrefix", &LevelLoader::keyPrefix);
    // Inherits both fields and overrides only indexKey(), the key used while keyPrefix is empty.
    // This entry does not build on LevelLoader's, so a field added to that class needs a line in
    // both.
    registry.add<Levelloaderiki>()
        .field("Levels", &Levelloaderiki::Levels)
        .field("keyPrefix", &Levelloaderiki::keyPrefix);
}

void registerMainMenu(host::Registry& registry) {
    // The three quality operations take no argument and set fixed levels (yuksek 4, orta 2, dusuk
    // 0), while awake() starts the menu at 3. The others differ in what they are passed: an object
    // for SetTrue, SetFalse and ToggleObject, a scene name for LoadLevel, an address or setting
    // name for OpenURL. The operation giris is a method that switches to the scene of that name,
    // not the component type giris registered above.
    registry.add<MainUtility>()
        .field("Loading", &MainUtility::Loading)
        .field("exitMenu", &MainUtility::exitMenu)
        .op("yuksek", &MainUtility::yuksek)
        .op("orta", &MainUtility::orta)
        .op("dusuk", &MainUtility::dusuk)
        .op("giris", &MainUtility::giris)
        .op("Exit", &MainUtility::Exit)
        .op("SetTrue", &MainUtility::SetTrue)
        .op("SetFalse", &MainUtility::SetFalse)
        .op("ToggleObject", &MainUtility::ToggleObject)
        .op("LoadLevel", &MainUtility::LoadLevel)
        .op("OpenURL", &MainUtility::OpenURL);
    registry.add<HiddenWithout>()
        .field("quit", &HiddenWithout::quit)
        .field("setting", &HiddenWithout::setting);
    // sils() has to be called, so it is an operation; kapat and gereksiz act in awake() and expose
    // only the object they work on. This kapat is a component type, unrelated to the operations of
    // the same name on other types.
    registry.add<sil>().op("sils", &sil::sils);
    registry.add<kapat>().field("harita", &kapat::harita);
    registry.add<gereksiz>().field("sehir", &gereksiz::sehir);
}

void registerMaps(host::Registry& registry) {
    registry.add<mapkontrol>()
        .field("map2", &mapkontrol::map2)
        .field("map3", &mapkontrol::map3)
        .field("map4", &mapkontrol::map4)
        .field("map5", &mapkontrol::map5)
        .field("locks", &mapkontrol::locks)
        .field("loading", &mapkontrol::loading)
        .field("mapbuton5", &mapkontrol::mapbuton5)
        .op("sehiriki", &mapkontrol::sehiriki)
        .op("sehiruc", &mapkontrol::sehiruc)
        .op("sehirdort", &mapkontrol::sehirdort)
        .op("sehirbes", &mapkontrol::sehirbes)
        .op("ikitest", &mapkontrol::ikitest);
    registry.add<maps>()
        .field("W1P", &maps::W1P)
        .op("ac", &maps::ac)
        .op("kapat", &maps::kapat)
        .op("dur", &maps::dur)
        .op("devam", &maps::devam);
}

// Shared registration for types with the same four members. T needs respawns, ac, kapat and
// guncelle under exactly these names; a type that lacks one fails to compile where the template is
// instantiated, not at run time.
template <class T>
void registerTaggedSwitch(host::Registry& registry) {
    registry.add<T>()
        .field("respawns", &T::respawns)
        .op("ac", &T::ac)
        .op("kapat", &T::kapat)
        .op("guncelle", &T::guncelle);
}

void registerInfoPanels(host::Registry& registry) {
    // "deger" reads page() through a getter, and its empty setter drops any value written, so the
    // page can be moved through ileri and geri but not by assigning a number.
    registry.add<bilgi>()
        .field("bilgi1", &bilgi::bilgi1)
        .field("bilgi2", &bilgi::bilgi2)
        .field("bilgi3", &bilgi::bilgi3)
        .field("bilgi4", &bilgi::bilgi4)
        .field("bilgi5", &bilgi::bilgi5)
        .field("bilgi6", &bilgi::bilgi6)
        .field("bilgi7", &bilgi::bilgi7)
        .field("next", &bilgi::next)
        .property<int>(
            "deger", [](const bilgi& b) { return b.page(); }, [](bilgi&, const int&) {})
        .op("ileri", &bilgi::ileri)
        .op("geri", &bilgi::geri);
    registerTaggedSwitch<bilgigaraj>(registry);
    registerTaggedSwitch<dikiz>(registry);
    // Listed by hand because its set differs from the template's: W1P in place of respawns, and no
    // guncelle.
    registry.add<kapatyeni>()
        .field("W1P", &kapatyeni::W1P)
        .op("ac", &kapatyeni::ac)
        .op("kapat", &kapatyeni::kapat);
}

void registerLevelMenus(host::Registry& registry) {
    // tempID carries the pick from one operation to the next: SelectLevel has to run before
    // SelectLevelNow, which starts the confirmed level. Locks, the three star lists and bestTime
    // run in parallel with one entry per level, so all five must be filled in the same level
    // order.
    registry.add<LevelSelect>()
        .field("Locks", &LevelSelect::Locks)
        .field("temp", &LevelSelect::temp)
        .field("star1Level", &LevelSelect::star1Level)
        .field("star2Level", &LevelSelect::star2Level)
        .field("star3Level", &LevelSelect::star3Level)
        .field("bestTime", &LevelSelect::bestTime)
        .field("selectDialog", &LevelSelect::selectDialog)
        .field("loading", &LevelSelect::loading)
        .field("tempID", &LevelSelect::tempID)
        .field("keyPrefix", &LevelSelect::keyPrefix)
        .op("SelectLevel", &LevelSelect::SelectLevel)
        .op("SelectLevelNow", &LevelSelect::SelectLevelNow);
    registry.add<LevelGrid>()
        .field("buttons", &LevelGrid::buttons)
        .field("levels", &LevelGrid::levels)
        .field("columns", &LevelGrid::columns)
        .field("spacing", &LevelGrid::spacing)
        .field("centre", &LevelGrid::centre)
        .op("Layout", &LevelGrid::Layout);
    // "started" can be read but not set, because fadeIn() alone turns it on when the cover goes;
    // until then Pause() returns at once, from the back key as well as from this operation. The
    // cover counts only time in which no other kind of hold stops play: with fadeTime 3 and a 5
    // second hold by something else, it stays up for about 8 seconds.
    registry.add<PauseMen>()
        .field("PauseMenu", &PauseMen::PauseMenu)
        .field("mobileControlls", &PauseMen::mobileControlls)
        .field("startFade", &PauseMen::startFade)
        .field("LoadingText", &PauseMen::LoadingText)
        .field("garageName", &PauseMen::garageName)
        .field("fadeTime", &PauseMen::fadeTime)
        .field("stopPlay", &PauseMen::stopPlay)
        .property<bool>(
            "started", [](const PauseMen& p) { return p.started(); }, [](PauseMen&, const bool&) {})
        .op("Pause", &PauseMen::Pause)
        .op("Resume", &PauseMen::Resume)
        .op("Retry", &PauseMen::Retry)
        .op("Exit", &PauseMen::Exit)
        .op("SetTrue", &PauseMen::SetTrue)
        .op("SetFalse", &PauseMen::SetFalse);
    registry.add<Success>()
        .field("LoadingTXT", &Success::LoadingTXT)
        .field("manager", &Success::manager)
        .field("garageName", &Success::garageName)
        .field("keyPrefix", &Success::keyPrefix)
        .field("rateUrl", &Success::rateUrl)
        .field("moreUrl", &Success::moreUrl)
        .op("Continue", &Success::Continue)
        .op("Continuemap2", &Success::Continuemap2)
        .op("Continueson", &Success::Continueson)
        .op("Retry", &Success::Retry)
        .op("Exit", &Success::Exit)
        .op("anamenu", &Success::anamenu)
        .op("oyungir", &Success::oyungir)
        .op("drift", &Success::drift)
        .op("ActiveHelper", &Success::ActiveHelper)
        .op("kalitele", &Success::kalitele)
        .op("oyver", &Success::oyver)
        .op("more", &Success::more);
}

void registerProfile(host::Registry& registry) {
    // The input fields may be left unset, with different results: without nameInput or ageInput a
    // submit counts as unfilled and is turned down, while a missing truckInput stores 0 as the
    // truck.
    registry.add<Submit>()
        .field("Loading", &Submit::Loading)
        .field("avatarImage", &Submit::avatarImage)
        .field("avatars", &Submit::avatars)
        .field("nameInput", &Submit::nameInput)
        .field("ageInput", &Submit::ageInput)
        .field("truckInput", &Submit::truckInput)
        .field("statusTXT", &Submit::statusTXT)
        .field("garageSceneName", &Submit::garageSceneName)
        .field("avatarPath", &Submit::avatarPath)
        .field("avatarPathInEditor", &Submit::avatarPathInEditor)
        .field("skipButton", &Submit::skipButton)
        .op("SubmitPlayer", &Submit::SubmitPlayer)
        .op("SelectAvatar", &Submit::SelectAvatar)
        .op("LoadLevel", &Submit::LoadLevel)
        .op("Exit", &Submit::Exit)
        .op("SetTrue", &Submit::SetTrue)
        .op("SetFalse", &Submit::SetFalse)
        .op("ToggleObject", &Submit::ToggleObject)
        .op("OpenURL", &Submit::OpenURL);
    // The position in marks is the control id given to SelectControl, so the order of the list
    // matters: id 2 shows the third mark and hides the others.
    registry.add<ControllSelection>()
        .field("marks", &ControllSelection::marks)
        .op("SelectControl", &ControllSelection::SelectControl)
        .op("SetFalse", &ControllSelection::SetFalse);
}

// The garage's vehicle stand, its upgrade screen and what places and paints the vehicle in a level.
void registerVehicleStand(host::Registry& registry) {
    // SelectCar and its map2 to map5 forms are five separate methods, so each needs its own line
    // to be reachable.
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
        .op("GoToCustomize", &VehicleSelect::GoToCustomize)
        .op("SelectCarShow", &VehicleSelect::SelectCarShow)
        .op("SelectCarHide", &VehicleSelect::SelectCarHide);

    // Engine, speed and brake follow one pattern of five entries: a t field, a TXT label, a price,
    // a price text and an Upgrade operation. A further upgrade needs all five to be as reachable
    // as these.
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

}  // namespace

// Across the seven helpers each type is added exactly once. A new menu component needs an entry in
// one of them, and a new helper has no effect until it is called here.
void registerMenus(host::Registry& registry) {
    registerSceneFlow(registry);
    registerMainMenu(registry);
    registerMaps(registry);
    registerInfoPanels(registry);
    registerLevelMenus(registry);
    registerProfile(registry);
    registerVehicleStand(registry);
}

}  // namespace game
