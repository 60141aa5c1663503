#pragma once
// The goal trigger and the results panel's buttons: shows the level-successful panel when
// the goal body arrives, and carries the panel's weather, graphics quality, scene, store,
// quit and delete-data actions.
#include <string>

#include "host/Component.h"

namespace host {
class Collider;
class Material;
class Object;
}  // namespace host

namespace game {

class win : public host::Component {
    HOST_COMPONENT(win)
public:
    host::Object* levelbasarili = nullptr;  // level-successful panel
    // Sky materials for weather 0 .. 3: sunset, partly cloudy, hot sunny, overcast cold.
    host::Material* gunbatimi = nullptr;
    host::Material* parcali = nullptr;
    host::Material* gunessicak = nullptr;
    host::Material* kapalisoguk = nullptr;  // "kapalısoguk" in scenes
    // The game's store page and the publisher's page in the store. Empty: the addresses of
    // the game's settings ("store.rateUs", "store.moreGames"); a scene may name its own.
    std::string rateUrl;
    std::string moreGamesUrl;

    void onTriggerEnter(host::Collider& other) override;

    // Sets the scene's sky for weather 0 .. 3; other indexes leave it as it is.
    void havadurumu(int index);
    void kalite(int qualityindex);
    void yuksek();
    void orta();
    void dusuk();
    void home();
    void tekrargame();
    void serbest();
    void levelsec();
    void rateus();
    void moreoyun();
    void mapbir();
    void map2();
    void ciks();
    void verilerisil();

private:
    void load(const std::string& scene);
    void open(const std::string& address, const char* setting);
};

}  // namespace game
