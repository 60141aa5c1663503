/*
 * Tests derive from the fixture, and gtest constructs a new one, with its own engine and in-memory
 * store, for each test. The builder methods create objects in the engine's world and fill the
 * components' fields by hand; frames() then drives the engine, so stored values a component should
 * find at its start are set before that call. shop() also keeps the locks, labels and buttons it
 * made in rows, where tests look them up by item type. Operations are called by name through the
 * engine's registry, and results are read back from the store, the shown objects and the recorded
 * sound events.
 */
#pragma once
// A garage built in code on a full engine: a wallet, a vehicle carrying every fitting
// component with numbered part objects, the shop with its rows of locks and buttons, and
// vehicle templates for the stand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/T_Money.h"
#include "game/GameSetup.h"
#include "garage/PartFitting.h"
#include "garage/PartSelection.h"
#include "garage/T_Shop.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Value.h"
#include "host/World.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"
#include "host/ui/Button.h"
#include "host/ui/Label.h"
#include "support/CallByName.h"

namespace garagetest {

using game::ItemType;
using host::Object;
using host::Value;
using host::keys::PartKind;

// A quarter is exact in binary, so frame times add up without rounding: four frames make exactly
// 1.0.
constexpr float kFrame = 0.25f;
// Sizes the vehicle's item lists only. Shop rows take their length from the price list, so a test
// using both should pass kItems prices to keep the indexes in step.
constexpr int kItems = 5;

// A vehicle model with every part kind: kItems single items per kind, and per set kind
// every set of two objects (two wheels wearing the rims).
struct Vehicle {
    // These are borrowed pointers into the world. They are dead once the root is destroyed or the
    // scene is cleared.
    Object* root = nullptr;
    game::T_Exhaust* exhaust = nullptr;
    game::T_Guard* guard = nullptr;
    game::T_Horn* horn = nullptr;
    game::T_Roof* roof = nullptr;
    game::T_Sticker* sticker = nullptr;
    game::T_Teker* teker = nullptr;
    game::T_Rings* rings = nullptr;
};

// One row of the shop: its locks, labels and buttons.
struct Row {
    // The lists run parallel, with the item number as index. The button list stays empty for a
    // kind whose ShopRow has none, so check it before indexing.
    std::vector<Object*> locks;
    std::vector<host::Label*> labels;
    std::vector<host::Button*> buttons;
};

class GarageFixture : public ::testing::Test {
protected:
    GarageFixture()
        : engine(game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR)) {
        // The log is a process-wide singleton, so echo stays off for later tests too.
        host::Log::instance().setEcho(false);
    }

    // Goes through engine on every call, so a test that replaces the engine gets the new world;
    // don't hold the reference across such a swap.
    host::World& world() { return engine->world; }
    host::PrefStore& prefs() { return *engine->prefs; }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine->frame(kFrame);
    }
    void call(host::Component& c, const std::string& operation, const Value& arg = Value::none()) {
        callByName(engine->registry, c, operation, arg);
    }
    static Value num(int n) { return Value::ofInt(n); }

    Object* panel(const std::string& name, bool shown, Object* parent = nullptr) {
        Object* p = world().createObject(name, parent);
        p->setActive(shown);
        return p;
    }
    host::Label* label(const std::string& name) {
        auto* l = world().createObject(name)->add<host::Label>();
        // The dash is a marker: a test can tell a label that was set to empty text from one nobody
        // wrote.
        l->text = "-";
        return l;
    }
    host::AudioClip* clip(const std::string& name) {
        return host::addClip(engine->assets, std::make_shared<host::AudioClip>(name, 1.0f));
    }
    // Counts over the whole recorded event list, so a test that repeats a purchase must clear the
    // events between rounds. The name must match the one given to clip().
    int starts(const std::string& clipName) const {
        int n = 0;
        for (const auto& e : engine->audio->events())
            if (e.kind == host::SoundEvent::Kind::Started && e.clip == clipName) ++n;
        return n;
    }

    // The wallet with buy and error sounds, its label and the offer window.
    game::T_Money* wallet(int money) {
        // The balance is stored before the component exists, so it is there whenever T_Money first
        // reads it.
        prefs().setInt(host::keys::kTotalMoneyKey, money);
        Object* o = world().createObject("Wallet");
        auto* source = o->add<host::AudioSource>();
        // With this off, the source does not sound by itself, and counted starts come from the
        // code under test.
        source->playOnAwake = false;
        auto* m = o->add<game::T_Money>();
        m->totalMoneyText = label("MoneyLabel");
        m->showOfferWindow = panel("OfferWindow", false);
        m->buyClip = clip("buy");
        m->errorClip = clip("error");
        return m;
    }

    std::vector<Object*> items(Object* parent, const std::string& word, int n) {
        std::vector<Object*> out;
        for (int i = 0; i < n; ++i) out.push_back(world().createObject(word + std::to_string(i), parent));
        return out;
    }
    // Names each object by set and position: "Rim6-1" is the second object of set 6. It appends,
    // so a second call on the same component would leave four objects in a set.
    template <class T>
    void fillSets(T* c, Object* parent, const std::string& word) {
        for (int k = 0; k < T::kSets; ++k)
            for (int w = 0; w < 2; ++w)
                c->sets[static_cast<std::size_t>(k)].push_back(
                    world().createObject(word + std::to_string(k) + "-" + std::to_string(w), parent));
    }
    // Each component keeps its own carID, so all seven must get the same number or their stored
    // keys would belong to different vehicles.
    Vehicle vehicle(int carID, const std::string& name = "Truck") {
        Vehicle v;
        v.root = world().createObject(name);
        v.root->setTag("Player");
        v.exhaust = v.root->add<game::T_Exhaust>();
        v.exhaust->carID = carID;
        v.exhaust->Exhausts = items(v.root, "Exhaust", kItems);
        v.guard = v.root->add<game::T_Guard>();
        v.guard->carID = carID;
        v.guard->Guards = items(v.root, "Guard", kItems);
        v.horn = v.root->add<game::T_Horn>();
        v.horn->carID = carID;
        v.horn->Horns = items(v.root, "Horn", kItems);
        v.roof = v.root->add<game::T_Roof>();
        v.roof->carID = carID;
        v.roof->Roofs = items(v.root, "Roof", kItems);
        v.sticker = v.root->add<game::T_Sticker>();
        v.sticker->carID = carID;
        v.sticker->Stickerlar = items(v.root, "Sticker", kItems);
        v.teker = v.root->add<game::T_Teker>();
        v.teker->carID = carID;
        fillSets(v.teker, v.root, "Rim");
        v.rings = v.root->add<game::T_Rings>();
        v.rings->carID = carID;
        fillSets(v.rings, v.root, "Ring");
        return v;
    }
    // Indexes of the shown objects of a list, as "0 3" for easy reading in failures.
    static std::string shownOf(const std::vector<Object*>& objects) {
        // A null entry is skipped but still takes up its index. Nothing shown gives an empty
        // string.
        std::string out;
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (objects[i] && objects[i]->activeSelf()) out += (out.empty() ? "" : " ") + std::to_string(i);
        return out;
    }
    template <class T>
    static std::string shownSets(const T* c) {
        std::string out;
        for (int k = 0; k < T::kSets; ++k) {
            const auto& set = c->sets[static_cast<std::size_t>(k)];
            // Starting from false for an empty set matters, since the loop below would otherwise
            // report it as shown. A set with one of its two objects hidden is left out as well.
            bool all = !set.empty();
            for (Object* o : set) all = all && o->activeSelf();
            if (all) out += (out.empty() ? "" : " ") + std::to_string(k);
        }
        return out;
    }

    // The shop with kItems items of every kind at the given prices (item i costs prices[i]),
    // every button authored non-interactable so the refresh's own changes show.
    game::T_Shop* shop(const std::vector<int>& prices) {
        Object* o = world().createObject("Shop");
        auto* box = o->add<host::AudioSource>();
        box->playOnAwake = false;
        box->clip = clip("box");
        auto* s = o->add<game::T_Shop>();
        s->boxSound = box;
        s->shopWindow = panel("PurchaseWindow", false);
        for (int t = 0; t <= 6; ++t) {
            const auto type = static_cast<ItemType>(t);
            // The row holds pointers to the shop's own lists, so assigning through them fills the
            // shop itself.
            game::ShopRow r = s->row(type);
            Row& mine = rows[t];
            // Drops pointers left from an earlier shop() call, as when a test clears the scene and
            // builds again.
            mine = Row{};
            *r.price = prices;
            for (std::size_t i = 0; i < prices.size(); ++i) {
                const std::string tag = std::to_string(t) + "-" + std::to_string(i);
                mine.locks.push_back(panel("Lock" + tag, true));
                mine.labels.push_back(label("Price" + tag));
                if (r.buttons) {
                    auto* b = world().createObject("Button" + tag)->add<host::Button>();
                    b->setInteractable(false);
                    mine.buttons.push_back(b);
                }
            }
            *r.locks = mine.locks;
            *r.priceTexts = mine.labels;
            if (r.buttons) *r.buttons = mine.buttons;
        }
        return s;
    }

    std::unique_ptr<host::Engine> engine;
    // Indexed by the numeric value of ItemType, 0 to 6.
    Row rows[7];
};

}  // namespace garagetest
