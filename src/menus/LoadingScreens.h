#pragma once
// The loading screens: `LOADS` (to the first map) and `giris` (to the garage) show the
// progress of a held background load and switch to their scene directly once it reaches
// 0.9; `haritayukle` only holds a background load of the first map.
#include <string>

#include "host/Component.h"

namespace host {
class Label;
}

namespace game {

class LoadingScreen : public host::Component {
public:
    host::Label* m_Text = nullptr;  // progress text

    void awake() override;
    const std::string& target() const { return target_; }

protected:
    explicit LoadingScreen(std::string target) : target_(std::move(target)) {}

private:
    host::Sequence load();
    std::string target_;
};

class LOADS : public LoadingScreen {
    HOST_COMPONENT(LOADS)
public:
    LOADS() : LoadingScreen("harita1") {}
};

class giris : public LoadingScreen {
    HOST_COMPONENT(giris)
public:
    giris() : LoadingScreen("garage") {}
};

class haritayukle : public host::Component {
    HOST_COMPONENT(haritayukle)
public:
    static constexpr const char* kTarget = "harita1";
    void awake() override;

private:
    host::Sequence preload();
};

}  // namespace game
