#include "host/scenario/RouteDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/Input.h"
#include "host/Object.h"
#include "host/World.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsSystem.h"
#include "host/physics/Rigidbody.h"
#include "host/traffic/CrossingSignal.h"
#include "host/traffic/WaypointContainer.h"
#include "host/vehicle/VehicleController.h"

namespace host {

namespace {

constexpr float kCruise = 11;               // m/s, the fastest the driver goes (about 40 km/h)
constexpr float kPlanDeceleration = 2.5f;   // m/s² it plans its slowing with (the brake gives more)
constexpr float kObstacleDeceleration = 4;  // m/s² it plans to stop for something ahead with
constexpr float kSideAcceleration = 2;      // m/s² of cornering it allows
constexpr float kCornerSpeed = 2.5f;        // m/s, the slowest it takes a corner
constexpr float kCreep = 0.8f;              // m/s, the last metres to a stop point
constexpr float kStopShort = 0.4f;          // metres before a stop point it lets the brake stop it
constexpr float kGap = 2.0f;                // metres it keeps from something standing in its way
constexpr float kHorizon = 80;              // metres of route it looks at for its speed
constexpr int kRaysAcross = 7;              // rays across the vehicle's width
constexpr float kRayStep = 3;               // metres of route each obstacle ray covers
constexpr float kCornerSpan = 10;           // longest piece of a segment counted as part of a corner
constexpr float kLineSide = 1.5f;           // metres beside the route a stop line still counts as on it
constexpr float kLineGather = 0.5f;         // seconds between readings of the roads' stop lines
constexpr float kBrakeFrom = 2;             // m/s² of slowing needed from which it brakes rather than coasts
constexpr int kBackUps = 3;                 // tries at a stop point it came to off to the side
constexpr float kBackUpTo = 7;              // metres before the stop point it backs up to
constexpr float kBackingSpeed = 1.5f;       // m/s backing up
constexpr float kInsideSpan = 16;           // metres past a stop line counted as inside its crossing
constexpr float kLateBraking = 6;           // m/s²: nearer a red line than this allows, it drives on

float flatLength(Vec3 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

std::string metres(float m) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f m", static_cast<double>(m));
    return buf;
}

}  // namespace

bool RouteDriver::waitSeconds(const std::string& name, float& seconds) {
    if (name.size() <= 4 || name.compare(0, 4, "Wait") != 0) return false;
    const std::string rest = name.substr(4);
    char* end = nullptr;
    const double n = std::strtod(rest.c_str(), &end);
    if (!end || *end != '\0' || !std::isfinite(n) || n < 0 || n > 3600) return false;
    seconds = static_cast<float>(n);
    return true;
}

bool RouteDriver::waypointsOf(const Object& route, std::vector<Waypoint>& out, std::string& error) {
    out.clear();
    for (const auto& child : route.children()) {
        Waypoint w;
        w.name = child->name();
        w.position = child->position();
        float s = 0;
        if (waitSeconds(w.name, s)) w.wait = s;
        out.push_back(w);
    }
    if (out.empty()) {
        error = "the route " + route.path() + " has no waypoints (its children P0, P1, ...)";
        return false;
    }
    return true;
}

RouteDriver::RouteDriver(World& world, Input& input, VehicleController& vehicle, std::vector<Waypoint> points)
    : world_(world), input_(input), vehicle_(&vehicle) {
    body_ = vehicle.object().getInParent<Rigidbody>();
    Waypoint start;
    start.name = "the start";
    start.position = root().position();
    path_.push_back(start);
    for (auto& p : points) path_.push_back(std::move(p));
    measureVehicle();
    // Hands off the keys a script may have left held: they would fight the axes.
    for (KeyCode k : {KeyCode::W, KeyCode::A, KeyCode::S, KeyCode::D, KeyCode::UpArrow, KeyCode::DownArrow,
                      KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::Space})
        input_.releaseKey(k);
}

VehicleController* RouteDriver::vehicle() const {
    return lost_ ? nullptr : vehicle_.get();
}

const Object& RouteDriver::root() const {
    if (const Rigidbody* body = body_.get()) return body->object();
    return vehicle_->object();
}

void RouteDriver::measureVehicle() {
    const Object& root = this->root();
    bool any = false;
    float front = 0, rear = 0, half = 0;
    for (Collider* c : root.getInChildren<Collider>()) {
        if (c->trigger) continue;
        const Object& o = c->object();
        Vec3 ext =
            c->shape == Collider::Shape::Box ? c->size * 0.5f : Vec3(c->radius, c->height * 0.5f, c->radius);
        if (c->shape == Collider::Shape::Capsule) ext.z = std::max(c->radius, c->length * 0.5f);
        for (int i = 0; i < 4; ++i) {
            const Vec3 corner = c->center + Vec3(i & 1 ? ext.x : -ext.x, 0, i & 2 ? ext.z : -ext.z);
            const Vec3 local = root.inverseTransformPoint(o.transformPoint(corner));
            front = std::max(front, local.z);
            rear = std::max(rear, -local.z);
            half = std::max(half, std::fabs(local.x));
            any = true;
        }
    }
    if (any) {
        front_ = front;
        rear_ = rear;
        halfWidth_ = half;
    }
}

bool RouteDriver::ownCollider(const Collider& c) const {
    const Object& root = this->root();
    if (const Rigidbody* body = body_.get(); body && c.attachedRigidbody() == body) return true;
    return &c.object() == &root || c.object().isChildOf(&root);
}

bool RouteDriver::pushedCollider(const Collider& c) const {
    if (pushed_.empty()) return false;
    for (const Object* o = &c.object(); o; o = o->parent())
        for (const std::string& tag : pushed_)
            if (o->compareTag(tag)) return true;
    return false;
}

float RouteDriver::distanceAlong(std::size_t i) const {
    const Vec3 a = flat(path_[target_ - 1].position), b = flat(path_[target_].position);
    const Vec3 ab = b - a;
    const float len = flatLength(ab);
    float along = flatLength(b - flat(position_));
    if (len > 1e-3f) along = len - dot(flat(position_) - a, ab) / len;
    for (std::size_t j = target_ + 1; j <= i && j < path_.size(); ++j)
        along += flatLength(path_[j].position - path_[j - 1].position);
    return along;
}

Vec3 RouteDriver::lookAheadPoint(float distance) const {
    const Vec3 a = flat(path_[target_ - 1].position), b = flat(path_[target_].position);
    const Vec3 ab = b - a;
    const float len = flatLength(ab);
    float t = len > 1e-3f ? clamp01(dot(flat(position_) - a, ab) / (len * len)) : 1.0f;
    Vec3 from = a + ab * t;
    std::size_t j = target_;
    Vec3 dir = len > 1e-3f ? ab / len : flat(forward_);
    for (;;) {
        const Vec3 to = flat(path_[j].position);
        const float left = flatLength(to - from);
        if (left > 1e-3f) dir = (to - from) / left;
        if (distance <= left) return from + dir * distance;
        distance -= left;
        from = to;
        // Past a stop point the aim runs on along the last piece, so the vehicle arrives
        // straight instead of turning in on the point.
        if (isStop(j)) return from + dir * distance;
        ++j;
    }
}

Collider* RouteDriver::obstacleAhead(float range, float& distance) const {
    PhysicsSystem* physics = PhysicsSystem::of(world_);
    if (!physics || range <= 0) return nullptr;
    const float baseY = position_.y;
    const float heights[] = {baseY + 0.5f, baseY + 1.3f};
    Collider* nearest = nullptr;
    float best = range;
    Vec3 from = flat(position_) + flat(forward_) * front_;
    float covered = 0;  // metres from the front to `from`
    while (covered < best) {
        const float step = std::min(kRayStep, best - covered);
        // Where the front will be `step` metres on: along the route once it is on it.
        Vec3 to = flat(lookAheadPoint(front_ + covered + step));
        Vec3 dir = to - from;
        float len = flatLength(dir);
        if (len < 1e-3f) {
            dir = flat(forward_);
            len = step;
        } else {
            dir = dir / len;
        }
        const Vec3 side{dir.z, 0, -dir.x};
        // Rays across the vehicle's width no further apart than a person is wide.
        for (int k = 0; k < kRaysAcross; ++k) {
            const float off = halfWidth_ * (2.0f * static_cast<float>(k) / (kRaysAcross - 1) - 1.0f);
            for (float y : heights) {
                Vec3 origin = from + side * off;
                origin.y = y;
                float travelled = 0;
                // The vehicle's own colliders, and what it pushes, are seen through: cast again
                // beyond them.
                for (int tries = 0; tries < 8 && travelled < len; ++tries) {
                    float d = 0;
                    Collider* hit = physics->raycast(origin + dir * travelled, dir, len - travelled, &d);
                    if (!hit) break;
                    if (ownCollider(*hit) || pushedCollider(*hit)) {
                        travelled += d + 0.05f;
                        continue;
                    }
                    const float at = covered + travelled + d;
                    if (at < best || !nearest) {
                        best = std::min(best, at);
                        nearest = hit;
                    }
                    break;
                }
            }
        }
        if (nearest && best <= covered + step) break;
        from = to;
        covered += step;
    }
    if (nearest) distance = best;
    return nearest;
}

Collider* RouteDriver::obstacleBehind(float range) const {
    PhysicsSystem* physics = PhysicsSystem::of(world_);
    if (!physics) return nullptr;
    const Vec3 back = flat(forward_) * -1.0f;
    const Vec3 side{forward_.z, 0, -forward_.x};
    // From a little inside the rear, so something already touching it is seen too.
    const Vec3 from = flat(position_) + back * std::max(0.0f, rear_ - 0.5f);
    for (int k = 0; k < kRaysAcross; ++k) {
        const float off = halfWidth_ * (2.0f * static_cast<float>(k) / (kRaysAcross - 1) - 1.0f);
        for (float y : {position_.y + 0.5f, position_.y + 1.3f}) {
            Vec3 origin = from + side * off;
            origin.y = y;
            float travelled = 0;
            for (int tries = 0; tries < 8 && travelled < range + 0.5f; ++tries) {
                float d = 0;
                Collider* hit = physics->raycast(origin + back * travelled, back, range + 0.5f - travelled, &d);
                if (!hit) break;
                if (ownCollider(*hit) || pushedCollider(*hit)) {
                    travelled += d + 0.05f;
                    continue;
                }
                return hit;
            }
        }
    }
    return nullptr;
}

bool RouteDriver::onPathAhead(Vec3 p, Vec3 direction, float lateral, float horizon, float& along) const {
    const Vec3 a0 = flat(path_[target_ - 1].position), b0 = flat(path_[target_].position);
    const Vec3 ab0 = b0 - a0;
    const float len0 = flatLength(ab0);
    const float t0 = len0 > 1e-3f ? clamp01(dot(flat(position_) - a0, ab0) / (len0 * len0)) : 1.0f;
    Vec3 from = a0 + ab0 * t0;
    float covered = 0;
    const Vec3 q = flat(p);
    for (std::size_t j = target_; j < path_.size() && covered <= horizon; ++j) {
        const Vec3 to = flat(path_[j].position);
        const Vec3 seg = to - from;
        const float len = flatLength(seg);
        if (len > 1e-3f) {
            const Vec3 dir = seg / len;
            const float t = clamp(dot(q - from, dir), 0.0f, len);
            const bool sameWay = flatLength(direction) < 1e-3f || dot(dir, direction) > 0.7f;
            if (sameWay && flatLength(q - (from + dir * t)) <= lateral) {
                along = covered + t;
                return along <= horizon;
            }
        }
        covered += len;
        from = to;
    }
    return false;
}

void RouteDriver::gatherStopLines() {
    stopLines_.clear();
    for (const auto& root : world_.roots()) {
        for (WaypointContainer* road : root->getInChildren<WaypointContainer>()) {
            for (int i = 0; i < road->count(); ++i) {
                const WaypointContainer::Point& p = road->point(i);
                if (!p.signal) continue;
                const int n = road->next(i);
                if (n < 0) continue;
                Vec3 dir = flat(road->point(n).position - p.position);
                const float len = flatLength(dir);
                if (len < 1e-3f) continue;
                stopLines_.push_back({p.position, dir / len, p.signal, p.turn});
            }
        }
    }
}

float RouteDriver::stopLineLimit(float limit) {
    heldAtLine_ = false;
    const float horizon = speed_ * speed_ / (2 * kObstacleDeceleration) + front_ + 10;
    // Whether the route turns past a point `along` metres on.
    auto turnsAfter = [&](float along) {
        const Vec3 a = lookAheadPoint(along), b = lookAheadPoint(along + 5);
        const Vec3 c = lookAheadPoint(along + 15), d = lookAheadPoint(along + 20);
        const Vec3 in = flat(b - a), out = flat(d - c);
        const float li = flatLength(in), lo = flatLength(out);
        return li > 1e-3f && lo > 1e-3f && dot(in, out) / (li * lo) < 0.8f;
    };
    // The lines of one place: the roads that go straight on and those that turn there share it.
    struct Found {
        Vec3 position;
        float along = 0;
        bool mayPass = false;
        bool matched = false;
    };
    std::vector<Found> places;
    bool committedAhead = false;
    for (const StopLine& line : stopLines_) {
        // A crossing gone since the lines were read holds no one.
        const CrossingSignal* signal = line.signal.get();
        if (!signal) continue;
        float along = 0;
        if (!onPathAhead(line.position, line.direction, kLineSide, horizon, along)) continue;
        const float toLine = along - front_;
        if (toLine < -1.0f) continue;  // the front is over it already
        // At the line now: inside the crossing from here, where the lamps of its other lines
        // hold no one, only people on a crosswalk do (as for a traffic car inside a junction).
        if (toLine < 0.3f) lineCrossedAt_ = odometer_;
        const bool inside = odometer_ - lineCrossedAt_ < kInsideSpan;
        if (committed_ && flatLength(flat(line.position - committedLine_)) < 1.0f) {
            committedAhead = true;
            continue;
        }
        const bool turning = turnsAfter(along);
        const CrossingSignal& s = *signal;
        const bool go = s.PassersbiesOnCrosswalk() == 0 &&
                        (inside || (line.turn ? s.ArrowMoveState() : s.ForwardMoveState()));
        Found* place = nullptr;
        for (Found& f : places)
            if (flatLength(flat(f.position - line.position)) < 1.0f) place = &f;
        if (!place) {
            places.push_back({line.position, along, go, line.turn == turning});
            continue;
        }
        // The road that goes the route's way past the line has the say.
        if (line.turn == turning && !place->matched) {
            place->mayPass = go;
            place->matched = true;
        } else if (line.turn == turning) {
            place->mayPass = place->mayPass || go;
        }
    }
    if (!committedAhead) committed_ = false;
    for (const Found& f : places) {
        if (f.mayPass) continue;
        const float toLine = f.along - front_ - 0.5f;
        if (speed_ > 1 && speed_ * speed_ > 2 * kLateBraking * std::max(toLine, 0.0f)) {
            // Too close to stop without a hard brake: drive through, as on a late amber.
            committed_ = true;
            committedLine_ = f.position;
            continue;
        }
        heldAtLine_ = true;
        heldLine_ = f.position;
        const float v = toLine > 0.2f ? std::sqrt(2 * kObstacleDeceleration * toLine) : 0;
        limit = std::min(limit, v < 0.5f ? 0.0f : v);
        needToSlow(0, toLine);
    }
    return limit;
}

void RouteDriver::needToSlow(float to, float within) {
    if (speed_ <= to) return;
    needDecel_ = std::max(needDecel_, (speed_ * speed_ - to * to) / (2 * std::max(within, 0.05f)));
}

float RouteDriver::speedLimit() {
    const float cruise = std::min(kCruise, vehicle_->maxSpeed * 0.9f);
    float limit = cruise;
    needDecel_ = 0;
    float stopAt = 0;
    for (std::size_t j = target_; j < path_.size(); ++j) {
        const float d = distanceAlong(j);
        if (d > kHorizon) break;
        if (isStop(j)) {
            const float v =
                d > kStopShort ? std::max(kCreep, std::sqrt(2 * kPlanDeceleration * (d - kStopShort))) : 0;
            limit = std::min(limit, v);
            if (d > kStopShort + 0.5f) needToSlow(kCreep, d - kStopShort - 0.5f);
            stopAt = d;
            break;
        }
        const Vec3 in = flat(path_[j].position - path_[j - 1].position);
        const Vec3 out = flat(path_[j + 1].position - path_[j].position);
        const float li = flatLength(in), lo = flatLength(out);
        if (li < 1e-3f || lo < 1e-3f) continue;
        const float turn = std::acos(clamp(dot(in, out) / (li * lo), -1.0f, 1.0f));
        if (turn < 0.05f) continue;
        const float radius = 0.5f * std::min({li, lo, kCornerSpan}) / std::tan(turn * 0.5f);
        const float corner = clamp(std::sqrt(kSideAcceleration * radius), kCornerSpeed, cruise);
        limit = std::min(limit, std::sqrt(corner * corner + 2 * kPlanDeceleration * std::max(0.0f, d)));
        needToSlow(corner, d);
    }
    limit = stopLineLimit(limit);
    // Solid things in the way, up to where the front will be when the vehicle stops.
    const float reach = speed_ * speed_ / (2 * kObstacleDeceleration) + kGap + 8;
    float range = reach;
    // Only up to where the front will stop: what lies beyond the end of the route (the cargo
    // a job pushes, the wall at the back of the bay) is not in the way.
    if (stopAt > 0 || isStop(target_)) range = std::min(range, std::max(0.0f, stopAt - kStopShort) + 0.3f);
    blocked_ = false;
    float hitAt = 0;
    if (Collider* c = obstacleAhead(range, hitAt)) {
        blocked_ = true;
        blockerDistance_ = hitAt;
        blockerName_ = c->object().path();
        const float room = hitAt - kGap;
        const float v = room > 0.2f ? std::sqrt(2 * kObstacleDeceleration * room) : 0;
        limit = std::min(limit, v < 0.5f ? 0.0f : v);
        needToSlow(0, room);
    }
    return limit;
}

float RouteDriver::steerTowards(Vec3 goal, bool reversing) const {
    const float wheelBase = std::max(0.5f, vehicle_->wheelBase);
    const Vec3 fwd = flat(forward_);
    const Vec3 right{fwd.z, 0, -fwd.x};
    // Pure pursuit from the axle that does not steer.
    const Vec3 pivot = flat(position_) + fwd * (reversing ? wheelBase * 0.5f : -wheelBase * 0.5f);
    const Vec3 to = flat(goal) - pivot;
    const float reach = std::max(1.0f, flatLength(to));
    const float ahead = dot(to, reversing ? fwd * -1.0f : fwd);
    const float side = dot(to, right) * (reversing ? -1.0f : 1.0f);
    const float alpha = std::atan2(side, ahead);
    const float wheel = std::atan(2 * wheelBase * std::sin(alpha) / reach) * kRadToDeg;
    const float share = vehicle_->maxSpeed > 0 ? clamp01(std::fabs(speed_) / vehicle_->maxSpeed) : 0.0f;
    const float lock = std::max(1.0f, lerp(vehicle_->maxSteerAngle, vehicle_->highSpeedSteerAngle, share));
    // Backing up, the same wheel turn swings the direction of travel the other way.
    return clamp(wheel / lock, -1.0f, 1.0f) * (reversing ? -1.0f : 1.0f);
}

void RouteDriver::hold(float throttle, float steer, bool handbrake) {
    input_.holdAxis("Vertical", clamp(throttle, -1.0f, 1.0f));
    input_.holdAxis("Horizontal", clamp(steer, -1.0f, 1.0f));
    if (handbrake)
        input_.pressKey(KeyCode::Space);
    else
        input_.releaseKey(KeyCode::Space);
}

void RouteDriver::release() {
    input_.releaseAxis("Vertical");
    input_.releaseAxis("Horizontal");
    input_.pressKey(KeyCode::Space);
}

void RouteDriver::control(float dt) {
    // Without its vehicle there is nothing to steer: the scenario says what happened.
    if (finished_ || !vehicle()) return;
    const Object& root = this->root();
    position_ = root.position();
    forward_ = flat(root.forward());
    if (flatLength(forward_) < 1e-3f) forward_ = Vec3::forward();
    forward_ = forward_ / flatLength(forward_);
    speed_ = vehicle_->speed();
    // Counted on only where it drives on below; standing at a point or backing up starts it again.
    const float pressedBefore = pressedFor_;
    pressedFor_ = 0;
    odometer_ += std::fabs(speed_) * dt;
    sinceGathered_ += dt;
    if (sinceGathered_ >= kLineGather) {
        gatherStopLines();
        sinceGathered_ = 0;
    }

    // Points driven through count once near, or once the vehicle is past them.
    while (!isStop(target_)) {
        const Vec3 a = flat(path_[target_ - 1].position), b = flat(path_[target_].position);
        const Vec3 ab = b - a;
        const float len2 = dot(ab, ab);
        const bool past = len2 > 1e-6f && dot(flat(position_) - a, ab) >= len2;
        if (flatLength(b - flat(position_)) > kPassRadius && !past) break;
        ++target_;
    }

    const Vec3 stopPoint = flat(path_[target_].position);
    const float toStop = flatLength(stopPoint - flat(position_));
    const bool standing = std::fabs(speed_) < kStandingSpeed;
    if (isStop(target_) && (toStop <= kStopRadius || standsOff_) && (standing || standing_)) {
        standing_ = true;
        if (target_ + 1 == path_.size()) {
            finished_ = true;
            release();
            return;
        }
        hold(0, 0, true);
        waited_ += dt;
        if (waited_ >= path_[target_].wait) {
            ++target_;
            backUps_ = 0;
            standsOff_ = false;
            backBlocker_.clear();
            waited_ = 0;
            standing_ = false;
        }
        return;
    }
    standing_ = false;

    // Past a stop point, or come to it off to the side (out of a tight last corner): back up
    // along the line of its last leg and come in again, a few times at most.
    if (isStop(target_) && toStop > kStopRadius && !backing_ && backUps_ < kBackUps) {
        const float along = distanceAlong(target_);
        if (along < -0.5f || (along <= kStopShort + 0.1f && std::fabs(speed_) < 0.3f)) {
            if (Collider* c = obstacleBehind(1.0f)) {
                // Pushed on by the car behind, or come in with it close: there is no backing up.
                backBlocker_ = c->object().path();
                backUps_ = kBackUps;
            } else {
                backing_ = true;
                backingFor_ = 0;
                backingFrom_ = odometer_;
                ++backUps_;
            }
        }
    }
    // It tried what it could: at a point it only waits at, it waits where it stands.
    if (isStop(target_) && !backing_ && backUps_ >= kBackUps && target_ + 1 < path_.size() && standing &&
        distanceAlong(target_) <= kStopShort + 0.1f && !standsOff_) {
        standsOff_ = true;
        return;
    }
    if (backing_) {
        backingFor_ += dt;
        const float along = distanceAlong(target_);
        Collider* behind = obstacleBehind(0.6f);
        if (behind) {
            backBlocker_ = behind->object().path();
            backUps_ = kBackUps;
        }
        if (behind || along >= kBackUpTo || backingFor_ > 10 || odometer_ - backingFrom_ > kBackUpTo + 4) {
            backing_ = false;
        } else {
            if (speed_ > kStandingSpeed) {
                hold(-1, 0, false);  // still rolling on: brake first
                return;
            }
            const Vec3 a = flat(path_[target_ - 1].position);
            Vec3 dir = stopPoint - a;
            const float len = flatLength(dir);
            dir = len > 1e-3f ? dir / len : flat(forward_);
            const Vec3 goal = stopPoint - dir * (std::max(along, 0.0f) + 6);
            hold(speed_ > -kBackingSpeed ? -0.35f : 0.0f, steerTowards(goal, true), false);
            return;
        }
    }

    const float lookAhead = clamp(2.5f + 0.7f * std::fabs(speed_), 3.5f, 14.0f);
    const Vec3 goal = lookAheadPoint(lookAhead);
    const float steer = steerTowards(goal, false);

    float limit = speedLimit();
    // A sharp aim (the start, a hairpin) is taken slowly.
    {
        const Vec3 to = flat(goal - position_);
        const float l = flatLength(to);
        if (l > 1e-3f) {
            const float off = std::acos(clamp(dot(to, forward_) / l, -1.0f, 1.0f)) * kRadToDeg;
            limit = std::min(limit, lerp(kCruise, kCornerSpeed, clamp01((off - 10) / 40)));
        }
    }

    float throttle = 0;
    bool handbrake = false;
    const float top = std::max(1.0f, vehicle_->maxSpeed);
    if (limit <= 0.01f) {
        if (speed_ > kStandingSpeed)
            throttle = -1;
        else
            handbrake = true;
    } else if (speed_ < -kStandingSpeed) {
        throttle = 1;  // rolling back: the pedal forward brakes
    } else {
        const float err = limit - speed_;
        // Braking as hard as the nearest thing to slow for needs, with a margin, or by how
        // far it is over the speed allowed.
        const float decel = std::max(needDecel_ >= kBrakeFrom ? needDecel_ * 1.25f : 0.0f, -1.5f * err);
        if (decel > 0.3f && (err < -0.3f || needDecel_ >= kBrakeFrom))
            throttle = -clamp(decel / std::max(1.0f, vehicle_->brakeDeceleration), 0.1f, 1.0f);
        else if (err > 0)
            throttle = clamp(limit / top + 0.5f * err, 0.05f, 1.0f);
        else
            throttle = limit / top;
    }
    // Foot down and not moving: something it does not see ahead holds it (a car against its side),
    // or the level does.
    if (throttle > 0.2f && std::fabs(speed_) < kStandingSpeed) pressedFor_ = pressedBefore + dt;
    hold(throttle, steer, handbrake);
}

std::string RouteDriver::progress() const {
    std::string s;
    if (target_ <= 1)
        s = "reached no waypoint yet";
    else
        s = "reached " + path_[target_ - 1].name + " (" + std::to_string(target_ - 1) + " of " +
            std::to_string(path_.size() - 1) + " waypoints)";
    const float next = flatLength(flat(path_[target_].position) - flat(position_));
    s += ", " + metres(next) + " from " + path_[target_].name;
    if (target_ + 1 < path_.size())
        s += ", " + metres(distanceAlong(path_.size() - 1)) + " from the end " + path_.back().name;
    char buf[48];
    std::snprintf(buf, sizeof buf, ", speed %.1f m/s", static_cast<double>(speed_));
    s += buf;
    if (blocked_) s += ", braking for " + blockerName_ + " " + metres(blockerDistance_) + " ahead";
    if (heldAtLine_) {
        char line[96];
        std::snprintf(line, sizeof line, ", held by the lamps at the stop line at x %.1f z %.1f",
                      static_cast<double>(heldLine_.x), static_cast<double>(heldLine_.z));
        s += line;
    }
    if (pressedFor_ > 0.5f) {
        char held[96];
        std::snprintf(held, sizeof held, ", pressing on for %.1f s without moving",
                      static_cast<double>(pressedFor_));
        s += held;
    }
    if (!backBlocker_.empty())
        s += ", could not back up to come in again: " + backBlocker_ + " behind";
    else if (backUps_ > 0)
        s += ", backed up " + std::to_string(backUps_) + " time(s) to come in again";
    if (standsOff_) s += ", waiting where it stands";
    const VehicleController* v = vehicle();
    if (!v)
        ;
    else if (v->fuelLevel <= 0)
        s += ", the tank is empty";
    else if (!v->engineRunning)
        s += ", the engine is off";
    if (v && !v->playerControl) s += ", the vehicle is not under the player's control";
    // The level froze it (its clock ran out, too many accidents): no input moves it.
    const Rigidbody* body = body_.get();
    if (v && body && body->isKinematic()) s += ", the vehicle is frozen by the level";
    return s;
}

}  // namespace host
