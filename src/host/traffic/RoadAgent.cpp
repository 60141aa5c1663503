#include "host/traffic/RoadAgent.h"

#include <algorithm>
#include <cmath>

#include "host/Object.h"
#include "host/World.h"
#include "host/traffic/CrossingSignal.h"
#include "host/traffic/TrafficIndex.h"
#include "host/traffic/WaypointContainer.h"

namespace host {

namespace {
constexpr float kPlayerHalfLength = 3.6f;
constexpr float kOtherHalfWidth = 1.0f;
constexpr float kStopShort = 0.3f;     // the front bumper stops this far before the line
constexpr float kJunctionLength = 14;  // from a stop line to beyond the far crossing, at most
constexpr float kLineLook = 30;        // how far ahead stop lines are looked for
constexpr float kNothing = 1e9f;

float yawOf(Vec3 f) {
    return std::atan2(f.x, f.z) * kRadToDeg;
}
}  // namespace

bool RoadAgent::mayPass(const CrossingSignal& signal, bool turn) const {
    if (signal.PassersbiesOnCrosswalk() > 0) return false;
    if (insideFlag()) return true;
    return turn ? signal.ArrowMoveState() : signal.ForwardMoveState();
}

void RoadAgent::onEnable() {
    index_ = TrafficIndex::of(world());
    indexId_ = index_->add(&object(), length * 0.5f);
}

void RoadAgent::onDisable() {
    if (index_) index_->remove(&object());
    index_.reset();
}

void RoadAgent::start() {
    if (!player && index_) player = index_->player();
}

void RoadAgent::placeOnRoad() {
    if (!road || road->count() == 0) return;
    waypointIndex = std::clamp(waypointIndex, 0, road->count() - 1);
    committed_ = -1;
    // Placed further along the way than that point: drive on from the leg it stands on
    // instead of turning back against the traffic.
    const Vec3 at = object().position();
    float best = 1e30f;
    int bestNext = waypointIndex;
    for (int i = 0; i < road->count(); ++i) {
        const int n = road->next(i);
        if (n < 0) break;
        const Vec3 a = road->point(i).position, b = road->point(n).position;
        const Vec3 ab(b.x - a.x, 0, b.z - a.z);
        const float len2 = lengthSquared(ab);
        const float t =
            len2 > 0 ? std::clamp(dot(Vec3(at.x - a.x, 0, at.z - a.z), ab) / len2, 0.0f, 1.0f) : 0;
        const Vec3 closest(a.x + ab.x * t, 0, a.z + ab.z * t);
        const float d = lengthSquared(Vec3(at.x - closest.x, 0, at.z - closest.z));
        // Ties (a marker right on a waypoint) go to the earlier leg, so index 1 stays 1.
        if (d < best - 1e-4f) {
            best = d;
            bestNext = n;
        }
    }
    if (waypointIndex == 1 && bestNext != 1) waypointIndex = bestNext;
}

float RoadAgent::limitForStopLines(float cap, float clear) {
    heldBy_ = nullptr;
    const Vec3 pos = object().position();
    const float look = speed * speed / (2 * braking) + 15;
    float d = distance(Vec3(pos.x, 0, pos.z),
                       Vec3(road->point(waypointIndex).position.x, 0, road->point(waypointIndex).position.z));
    int i = waypointIndex;
    for (int steps = 0; steps < road->count() && d < look; ++steps) {
        const WaypointContainer::Point& p = road->point(i);
        const CrossingSignal* signal = p.signal.get();
        if (signal && i != committed_) {
            const float toLine = d - length * 0.5f - kStopShort;
            // Into the junction only with room to leave it again: a car stopped inside would
            // block the cross traffic on its green.
            const bool room =
                insideFlag() || clear > toLine + std::min(p.toNext, kJunctionLength) + length + gap;
            if (!mayPass(*signal, p.turn) || !room) {
                // Too close to stop without a hard brake: drive through, as a driver would on late yellow.
                if (toLine > -length && speed * speed > 2 * (2 * braking) * std::max(toLine, 0.0f) &&
                    speed > 1) {
                    committed_ = i;
                } else {
                    heldBy_ = p.signal;
                    return std::min(cap, std::sqrt(2 * braking * std::max(toLine, 0.0f)));
                }
            } else if (signal->flicker()) {
                cap = std::min(cap, slowSpeed);
            }
        }
        const int n = road->next(i);
        if (n < 0) break;
        d += p.toNext;
        i = n;
    }
    return cap;
}

float RoadAgent::lineAhead() const {
    const Vec3 pos = object().position();
    const Vec3 wp = road->point(waypointIndex).position;
    float d = distance(Vec3(pos.x, 0, pos.z), Vec3(wp.x, 0, wp.z));
    int i = waypointIndex;
    for (int steps = 0; steps < road->count() && d < kLineLook; ++steps) {
        const WaypointContainer::Point& p = road->point(i);
        if (p.signal && i != committed_) return d - length * 0.5f - kStopShort;
        const int n = road->next(i);
        if (n < 0) break;
        d += p.toNext;
        i = n;
    }
    return kNothing;
}

float RoadAgent::clearAhead(float look) {
    const Vec3 pos = object().position();
    Vec3 f = object().forward();
    const float fl = std::sqrt(f.x * f.x + f.z * f.z);
    if (fl <= 0) return kNothing;
    const float fx = f.x / fl, fz = f.z / fl;
    const float halfLane = laneWidth * 0.5f + kOtherHalfWidth;
    float clear = look;
    auto consider = [&](float x, float z, float halfLength) {
        const float rx = x - pos.x, rz = z - pos.z;
        const float along = rx * fx + rz * fz;
        if (along <= 0 || along > look + halfLength) return;
        if (std::fabs(rx * fz - rz * fx) > halfLane) return;
        clear = std::min(clear, along - halfLength - length * 0.5f - gap);
    };
    const float ex = pos.x + fx * look, ez = pos.z + fz * look;
    index_->query(std::min(pos.x, ex) - halfLane, std::min(pos.z, ez) - halfLane,
                  std::max(pos.x, ex) + halfLane, std::max(pos.z, ez) + halfLane,
                  [&](const TrafficIndex::Entry& e) {
                      if (e.id != indexId_) consider(e.x, e.z, e.halfLength);
                  });
    if (player && player->activeInHierarchy()) {
        const Vec3 p = player->position();
        consider(p.x, p.z, kPlayerHalfLength);
    }
    return clear >= look ? kNothing : clear;
}

void RoadAgent::advance(float dist, float dt) {
    Vec3 pos = object().position();
    Vec3 heading;
    for (int guard = 0; guard < 64; ++guard) {
        const Vec3 wp = road->point(waypointIndex).position;
        const Vec3 target(wp.x, pos.y, wp.z);
        const Vec3 to = target - pos;
        const float len = host::length(to);
        heading = to;
        if (dist <= 0) break;
        if (len > dist) {
            pos += to * (dist / len);
            break;
        }
        pos = target;
        dist -= len;
        if (waypointIndex == committed_) committed_ = -1;
        const int n = road->next(waypointIndex);
        if (n < 0) {
            speed = 0;
            break;
        }
        waypointIndex = n;
    }
    object().setPosition(pos);
    const Vec3 f = object().forward();
    const float h2 = heading.x * heading.x + heading.z * heading.z;
    const float along = heading.x * f.x + heading.z * f.z;
    // Already facing its way (to within about 0.1 degrees): no turn to work out.
    const bool aligned = along > 0 && along * along >= h2 * 0.9999985f;
    if (h2 > 1e-4f && !aligned) {
        const float now = yawOf(f);
        const float want = yawOf(heading);
        const float step = turnRate * dt;
        const float turn = std::clamp(deltaAngle(now, want), -step, step);
        object().setRotation(fromEuler(0, now + turn, 0));
    }
}

void RoadAgent::update() {
    if (!road || road->count() < 2) return;
    if (waypointIndex < 0 || waypointIndex >= road->count()) waypointIndex = 0;
    const float dt = world().time().deltaTime();
    if (dt <= 0) return;
    // Far enough to stop behind what is in front, and near a stop line far enough to see
    // whether the junction beyond it can be cleared.
    float look = speed * speed / (2 * braking) + gap + length + 4;
    // Whether there is room beyond a junction matters only once the line is near enough to
    // have to decide.
    const float line = lineAhead();
    if (line < std::min(kLineLook, speed * speed / (2 * braking) + 6))
        look = std::max(look, line + kJunctionLength + length + gap + 1);
    const float clear = clearAhead(look);
    float cap = std::min(maxSpeed, std::sqrt(2 * braking * std::max(clear, 0.0f)));
    cap = limitForStopLines(cap, clear);
    speed = cap < speed ? cap : std::min(speed + acceleration * dt, cap);
    advance(speed * dt, dt);
}

void TrafficCar::Init(Object* roadObject) {
    road = roadObject ? roadObject->get<WaypointContainer>() : nullptr;
    waypointIndex = 1;
    speed = 0;
    placeOnRoad();
    initialised_ = road != nullptr;
}

}  // namespace host
