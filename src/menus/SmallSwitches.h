#pragma once
// One-line menu components: the delete-saved-data button (`sil`) and two that hide an
// object when their scene opens (`kapat`, `gereksiz`).
#include "host/Component.h"

namespace game {

class sil : public host::Component {
    HOST_COMPONENT(sil)
public:
    // Forgets every saved key and opens the garage, which starts a fresh game: the store is
    // seeded there just as on a first start of the entry menu.
    void sils();
};

class kapat : public host::Component {
    HOST_COMPONENT(kapat)
public:
    host::Object* harita = nullptr;
    void awake() override;
};

class gereksiz : public host::Component {
    HOST_COMPONENT(gereksiz)
public:
    host::Object* sehir = nullptr;
    void awake() override;
};

}  // namespace game
