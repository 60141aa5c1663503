/*
 * Describes the cargo and trailer components to the registry under string names. Each field string
 * is tied to a public data member, and each op string to a method that takes no arguments. The
 * strings need not match the C++ names to compile, so a misspelt one is not caught by the
 * compiler.
 */
#include "missions/CargoRegistration.h"

#include "host/Registry.h"
#include "missions/CargoJobs.h"
#include "missions/ParkingManager.h"

namespace game {

void registerCargo(host::Registry& registry) {
    // The delivered count is left out: it is private and lives in the preference store, and sil is
    // the registered way to clear it.
    registry.add<kargosistem>()
        .field("kargosayisi", &kargosistem::kargosayisi)
        .field("finish", &kargosistem::finish)
        .op("sil", &kargosistem::sil);

    // The numbered wrappers are registered because the method behind them, only, is private and
    // needs an argument.
    registry.add<trailersistem>()
        .field("trailer1", &trailersistem::trailer1)
        .field("trailer2", &trailersistem::trailer2)
        .field("trailer3", &trailersistem::trailer3)
        .field("trailer4", &trailersistem::trailer4)
        .field("trailer5", &trailersistem::trailer5)
        .field("trailer6", &trailersistem::trailer6)
        .field("trailer7", &trailersistem::trailer7)
        .field("trailer8", &trailersistem::trailer8)
        .field("trailer9", &trailersistem::trailer9)
        .op("trailer1ac", &trailersistem::trailer1ac)
        .op("trailer2ac", &trailersistem::trailer2ac)
        .op("trailer3ac", &trailersistem::trailer3ac)
        .op("trailer4ac", &trailersistem::trailer4ac)
        .op("trailer5ac", &trailersistem::trailer5ac)
        .op("trailer6ac", &trailersistem::trailer6ac)
        .op("trailer7ac", &trailersistem::trailer7ac)
        .op("trailer8ac", &trailersistem::trailer8ac)
        .op("trailer9ac", &trailersistem::trailer9ac);

    // Here bir to dokuz are operations that choose a trailer; in trailerverileri below, bir to bes
    // name integer fields.
    registry.add<traileropen>()
        .field("tcanvas", &traileropen::tcanvas)
        .field("sistem", &traileropen::sistem)
        .op("kapat", &traileropen::kapat)
        .op("bir", &traileropen::bir)
        .op("iki", &traileropen::iki)
        .op("uc", &traileropen::uc)
        .op("dort", &traileropen::dort)
        .op("bes", &traileropen::bes)
        .op("alti", &traileropen::alti)
        .op("yedi", &traileropen::yedi)
        .op("sekiz", &traileropen::sekiz)
        .op("dokuz", &traileropen::dokuz);

    // This sistem is a ParkingManager, while in traileropen and deneme the same name holds a
    // trailersistem.
    registry.add<trailerverileri>()
        .field("sistem", &trailerverileri::sistem)
        .field("sifir", &trailerverileri::sifir)
        .field("bir", &trailerverileri::bir)
        .field("iki", &trailerverileri::iki)
        .field("uc", &trailerverileri::uc)
        .field("dort", &trailerverileri::dort)
        .field("bes", &trailerverileri::bes)
        .op("skor5", &trailerverileri::skor5);

    registry.add<deneme>().field("sistem", &deneme::sistem).op("ac", &deneme::ac);
}

}  // namespace game
