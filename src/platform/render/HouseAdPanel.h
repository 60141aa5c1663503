#pragma once
// What the local advertising service puts on the game's screen: the full-screen house ad
// (with the countdown to its reward and a close button), the banner strip at the top, and
// the toast of a reminder that has fallen due. They are canvases of their own, kept across
// scene loads and drawn over the game; hidden, they take no part in the scene's lookups.
// While the house ad is up the game stands still, as a phone's game does behind a real ad:
// the engine holds play while a full-screen ad is on screen.
#include <cstdint>

#include "host/World.h"

namespace host {
class Canvas;
class Engine;
class Label;
class Object;
}  // namespace host

namespace platform {

// Switches the advertising service to its local answers as the settings file describes them:
// loads fill after a delay at a fill rate, a shown ad stays up until the player closes it.
void useLocalAds(host::Engine& engine);

class HouseAdPanel : public host::System {
public:
    static constexpr double kToastSeconds = 5;

    // Builds the canvases and takes its turn at the start of each of the engine's frames.
    explicit HouseAdPanel(host::Engine& engine);
    // Leaves the engine's frames (call before the panel goes if the engine stays).
    void detach();
    // The engine has gone before the panel: there is nothing left to leave.
    void forgetEngine() { attached_ = false; }

    void beginFrame(host::World& world) override;

    // For tests and pictures.
    host::Object* fullScreen() const { return fullScreen_; }
    host::Object* bannerStrip() const { return banner_; }
    host::Object* toast() const { return toast_; }
    host::Label* countdown() const { return countdown_; }

private:
    void build();

    host::Engine* engine_;
    host::Object* fullScreen_ = nullptr;
    host::Object* banner_ = nullptr;
    host::Object* toast_ = nullptr;
    host::Label* countdown_ = nullptr;
    host::Label* closeText_ = nullptr;
    host::Label* toastText_ = nullptr;
    double toastUntil_ = -1;
    std::uint64_t reminderListener_ = 0;
    bool attached_ = false;
};

}  // namespace platform
