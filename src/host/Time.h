#pragma once
// Game time as the components see it: scaled game time and frame time, real time,
// the fixed physics step and the frame count. Only the frame loop writes it.
#include <cstdint>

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

private:
    friend class World;
    double time_ = 0;
    float deltaTime_ = 0;
    double realtime_ = 0;
    float unscaledDelta_ = 0;
    float timeScale_ = 1;
    double fixedAccumulator_ = 0;
    std::uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace host
