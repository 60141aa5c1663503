#pragma once
// Game time as the components see it: scaled game time and frame time, real time,
// the fixed physics step and the frame count. Only the frame loop advances it; anything may
// hold play (see holdPlay).
#include <cstdint>
#include <string>
#include <vector>

namespace host {

class Time {
public:
    static constexpr float kFixedStep = 0.02f;

    double time() const { return time_; }               // game time since start, seconds
    float deltaTime() const { return inFixedStep_ ? kFixedStep : deltaTime_; }
    double realtime() const { return realtime_; }       // unscaled, goes on at time scale 0
    float unscaledDeltaTime() const { return unscaledDelta_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    float fixedDeltaTime() const { return kFixedStep; }
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Play stands still while anything holds it: a full-screen advert, a level's start cover,
    // a panel over play, a hidden window or page. From the next frame on, game time and frame
    // time stop as at time scale 0, whatever the time scale is (which the pause menu keeps
    // for its own); real time goes on. A hold is a holder (any address; a component's holds
    // go with it) and a reason; holding it again changes nothing.
    void holdPlay(const void* holder, const std::string& reason, bool held);
    bool playHeld() const { return !holds_.empty(); }
    // Held for some other reason than this one (by any holder).
    bool playHeldBesides(const std::string& reason) const;
    // Every hold of a holder that is gone.
    void releasePlay(const void* holder);
    // The reasons play is held, oldest first (reports and the frame overlay).
    std::vector<std::string> playHolds() const;

private:
    friend class World;
    struct Hold {
        const void* holder;
        std::string reason;
    };
    double time_ = 0;
    float deltaTime_ = 0;
    double realtime_ = 0;
    float unscaledDelta_ = 0;
    float timeScale_ = 1;
    double fixedAccumulator_ = 0;
    std::uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
    std::vector<Hold> holds_;
};

}  // namespace host
