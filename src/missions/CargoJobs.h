#pragma once
// Delivery jobs: the cargo zone that counts pieces dropped into it and shows the job's
// finish object, the hitch point that offers the trailer choice, the set of trailers that
// shows the chosen one, the one-trailer shortcut, and the job's own reward table.
#include "host/Component.h"

namespace host {
class Collider;
class Object;
}  // namespace host

namespace game {

class ParkingManager;

class kargosistem : public host::Component {
    HOST_COMPONENT(kargosistem)
public:
    int kargosayisi = 0;             // pieces needed to complete the job
    host::Object* finish = nullptr;  // shown when the job is complete

    // Forgets the delivered count.
    void sil();
    int delivered() const { return sayi; }

    void awake() override;
    void update() override;
    void onTriggerEnter(host::Collider& other) override;

private:
    void deliver(host::Collider& piece);
    int sayi = 0;
};

class trailersistem : public host::Component {
    HOST_COMPONENT(trailersistem)
public:
    host::Object* trailer1 = nullptr;
    host::Object* trailer2 = nullptr;
    host::Object* trailer3 = nullptr;
    host::Object* trailer4 = nullptr;
    host::Object* trailer5 = nullptr;
    host::Object* trailer6 = nullptr;
    host::Object* trailer7 = nullptr;
    host::Object* trailer8 = nullptr;
    host::Object* trailer9 = nullptr;

    // Shows trailer N and hides the other eight.
    void trailer1ac() { only(1); }
    void trailer2ac() { only(2); }
    void trailer3ac() { only(3); }
    void trailer4ac() { only(4); }
    void trailer5ac() { only(5); }
    void trailer6ac() { only(6); }
    void trailer7ac() { only(7); }
    void trailer8ac() { only(8); }
    void trailer9ac() { only(9); }

private:
    void only(int n);
};

class traileropen : public host::Component {
    HOST_COMPONENT(traileropen)
public:
    host::Object* tcanvas = nullptr;  // the trailer choice panel
    trailersistem* sistem = nullptr;  // found when created

    void kapat() { ac = false; }
    void bir();
    void iki();
    void uc();
    void dort();
    void bes();
    void alti();
    void yedi();
    void sekiz();
    void dokuz();
    bool atHitch() const { return ac; }

    void awake() override;
    void update() override;
    void onTriggerEnter(host::Collider& other) override;
    void onTriggerExit(host::Collider& other) override;

private:
    bool ac = false;
};

class trailerverileri : public host::Component {
    HOST_COMPONENT(trailerverileri)
public:
    ParkingManager* sistem = nullptr;  // found when created
    int sifir = 0, bir = 0, iki = 0, uc = 0, dort = 0, bes = 0;

    // Puts this job's rewards for 0 .. 5 accidents in force in the level's manager.
    void skor5();

    void awake() override;
};

class deneme : public host::Component {
    HOST_COMPONENT(deneme)
public:
    trailersistem* sistem = nullptr;  // found when created

    // Shows the first trailer, leaving the others as they are.
    void ac();

    void awake() override;
};

}  // namespace game
