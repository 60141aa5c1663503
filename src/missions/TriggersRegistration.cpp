/*
 * Binds the mission components to the registry by name: each component type is added once, then
 * its fields and operations are chained on as a string paired with a member pointer. The strings
 * are the names scenes use, so a C++ member can be renamed freely while its string has to stay.
 * Running state such as a countdown or a start time is not exposed; the components set it
 * themselves.
 */
#include "missions/TriggersRegistration.h"

#include "host/Registry.h"
#include "host/audio/AudioSource.h"
#include "host/render/Material.h"
#include "host/ui/Label.h"
#include "host/ui/Slider.h"
#include "host/vehicle/VehicleController.h"
#include "missions/ParkingManager.h"
#include "missions/Statistics.h"
#include "missions/Timer.h"
#include "missions/dur.h"
#include "missions/finishmap.h"
#include "missions/gorevler.h"
#include "missions/modifiye.h"
#include "missions/parket.h"
#include "missions/win.h"
#include "missions/yon.h"

namespace game {

void registerTriggers(host::Registry& registry) {
    // The zone's start looks up the manager again and overwrites tManager, so a value given
    // through that field does not outlast it. The countdown and its on/off flag stay private to
    // the class.
    registry.add<parket>()
        .field("tManager", &parket::tManager)
        .field("finis", &parket::finis)
        .field("sayac", &parket::sayac)
        .field("text", &parket::text);

    // The string "kapalısoguk" has a dotless ı where the member has a plain i; making them alike
    // would break the match with scenes. The weather index follows the array in havadurumu, not
    // the order of these fields.
    registry.add<win>()
        .field("levelbasarili", &win::levelbasarili)
        .field("gunbatimi", &win::gunbatimi)
        .field("parcali", &win::parcali)
        .field("gunessicak", &win::gunessicak)
        .field("kapalısoguk", &win::kapalisoguk)
        .field("rateUrl", &win::rateUrl)
        .field("moreGamesUrl", &win::moreGamesUrl)
        .op("havadurumu", &win::havadurumu)
        .op("kalite", &win::kalite)
        .op("yuksek", &win::yuksek)
        .op("orta", &win::orta)
        .op("dusuk", &win::dusuk)
        .op("home", &win::home)
        .op("tekrargame", &win::tekrargame)
        .op("serbest", &win::serbest)
        .op("levelsec", &win::levelsec)
        .op("rateus", &win::rateus)
        .op("moreoyun", &win::moreoyun)
        .op("mapbir", &win::mapbir)
        .op("map2", &win::map2)
        .op("ciks", &win::ciks)
        .op("verilerisil", &win::verilerisil);

    // W1P is refilled from the tagged objects at start, which replaces whatever was set here.
    registry.add<finishmap>()
        .field("W1P", &finishmap::W1P)
        .op("kapat", &finishmap::kapat)
        .op("ac", &finishmap::ac);

    registry.add<dur>().field("muhtardur", &dur::muhtardur).field("gameover", &dur::gameover);

    registry.add<yon>().field("navi", &yon::navi);

    registry.add<modifiye>()
        .field("modifiyeekran", &modifiye::modifiyeekran)
        .field("kontrolpaneli", &modifiye::kontrolpaneli)
        .field("levelatla", &modifiye::levelatla);

    // Two strings, "kamyonaı" and "kamyonaıdur", keep the dotless ı that their members spell with
    // i. An actor left unset is skipped by gorev1 and the others are still placed.
    registry.add<gorevler>()
        .field("kamyon", &gorevler::kamyon)
        .field("kamyonaı", &gorevler::kamyonai)
        .field("kamyonpark", &gorevler::kamyonpark)
        .field("kamyonaıdur", &gorevler::kamyonaidur)
        .field("baslat", &gorevler::baslat)
        .field("dozer", &gorevler::dozer)
        .field("yol0", &gorevler::yol0)
        .field("yol1", &gorevler::yol1)
        .op("gorev1", &gorevler::gorev1);

    registry.add<Timer>().field("timerLabel", &Timer::timerLabel);

    registry.add<Statistics>()
        .field("TotalPassed", &Statistics::TotalPassed)
        .field("TotalFailed", &Statistics::TotalFailed)
        .field("PassedLevels", &Statistics::PassedLevels)
        .field("TotalCollisions", &Statistics::TotalCollisions)
        .field("TotalScores", &Statistics::TotalScores)
        .field("levelXpTXT", &Statistics::levelXpTXT)
        .field("levelXP", &Statistics::levelXP)
        .op("LoadState", &Statistics::LoadState);
}

}  // namespace game
