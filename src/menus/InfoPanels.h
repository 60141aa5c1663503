#pragma once
// Help content switches: the seven-page tutorial (`bilgi`), the info and rear-view mirror
// switches that find their object by tag a second after the scene opens (`bilgigaraj`,
// `dikiz`), and the switch of every info object at once (`kapatyeni`).
#include <string>
#include <vector>

#include "host/Component.h"

namespace host {
class Button;
}

namespace game {

class bilgi : public host::Component {
    HOST_COMPONENT(bilgi)
public:
    static constexpr int kPages = 7;
    host::Object* bilgi1 = nullptr;
    host::Object* bilgi2 = nullptr;
    host::Object* bilgi3 = nullptr;
    host::Object* bilgi4 = nullptr;
    host::Object* bilgi5 = nullptr;
    host::Object* bilgi6 = nullptr;
    host::Object* bilgi7 = nullptr;
    host::Button* next = nullptr;

    void ileri();
    // Shows the current page again; the page number stays (there is no page before it to go to).
    void geri();
    int page() const { return deger_; }

private:
    void showPage(int n);
    int deger_ = 1;
};

// Shows and hides `respawns`; when the scene leaves it unset, the first shown object with the
// tag is taken one second after creation (and after every `guncelle()`), or at a press before.
class TaggedSwitch : public host::Component {
public:
    host::Object* respawns = nullptr;

    void awake() override;
    void ac();
    void kapat();
    void guncelle();

protected:
    explicit TaggedSwitch(const char* tag) : tag_(tag) {}

private:
    host::Sequence findLater();
    void lookUpNow();
    const char* tag_;
};

class bilgigaraj : public TaggedSwitch {
    HOST_COMPONENT(bilgigaraj)
public:
    bilgigaraj() : TaggedSwitch("bilgi") {}
};

class dikiz : public TaggedSwitch {
    HOST_COMPONENT(dikiz)
public:
    dikiz() : TaggedSwitch("dikiz") {}
};

class kapatyeni : public host::Component {
    HOST_COMPONENT(kapatyeni)
public:
    static constexpr const char* kTag = "bilgi";
    std::vector<host::Object*> W1P;  // every info object, collected when shown

    void awake() override;
    void ac();
    void kapat();

private:
    host::Sequence collectLater();
};

}  // namespace game
