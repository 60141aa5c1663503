/*
 * Moves pedestrians along waypoint ways, animates them and brings in new ones. A spawn point
 * copies its template when a request is due and the spot is clear, then gives the copy its path
 * and way. The walker's update spends a step along that way and sets speed and animation state;
 * the animation controller passes both to the animator, which swings the limbs. Enabled walkers
 * are entered in the world's traffic index, which spawn points query for a clear spot.
 */
#include "host/traffic/Pedestrians.h"

#include <algorithm>
#include <cmath>

#include "host/Object.h"
#include "host/World.h"
#include "host/traffic/CrossingSignal.h"
#include "host/traffic/TrafficIndex.h"
#include "host/traffic/WaypointContainer.h"

namespace host {

namespace {
constexpr float kArrived = 0.02f;
constexpr float kPedestrianHalfLength = 0.3f;
const char* const kLimbNames[4] = {"ArmL", "ArmR", "LegL", "LegR"};

// Degrees from +z toward +x: (0, 0, 1) gives 0 and (1, 0, 0) gives 90.
float yawOf(Vec3 f) {
    return std::atan2(f.x, f.z) * kRadToDeg;
}
}  // namespace

WaypointContainer* WalkPath::way(int number) const {
    if (number < 0 || number >= static_cast<int>(ways.size())) return nullptr;
    return ways[static_cast<std::size_t>(number)];
}

PedestrianSpawnPoint* WalkPath::spawnPoint(int number) const {
    if (number < 0 || number >= static_cast<int>(spawnPoints.size())) return nullptr;
    return spawnPoints[static_cast<std::size_t>(number)];
}

void PedestrianWalker::setAnimationState(PedestrianAnimationState state) {
    // update sets the state each frame; without this test a repeat would overwrite
    // lastAnimationState with the current state.
    if (state == animationState) return;
    lastAnimationState = animationState;
    animationState = state;
}

// Compares squared distances, height included; a tie keeps the lower index. Without a way, or with
// an empty one, pointIndex stays as it was.
void PedestrianWalker::joinNearestPoint() {
    WaypointContainer* way = movePath.walkPath ? movePath.walkPath->way(movePath.wayNumber) : nullptr;
    if (!way || way->count() == 0) return;
    const Vec3 at = object().position();
    int best = 0;
    float bestDistance = 1e30f;
    for (int i = 0; i < way->count(); ++i) {
        const float d = lengthSquared(way->point(i).position - at);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    pointIndex = best;
}

void PedestrianWalker::awake() {
    if (!movePath.walkPath && object().parent())
        movePath.walkPath = object().parent()->getInParent<WalkPath>();
}

void PedestrianWalker::onEnable() {
    index_ = TrafficIndex::of(world());
    index_->add(&object(), kPedestrianHalfLength);
}

void PedestrianWalker::onDisable() {
    if (index_) index_->remove(&object());
    index_.reset();
    speed = 0;
}

void PedestrianWalker::update() {
    const float dt = world().time().deltaTime();
    WaypointContainer* way = movePath.walkPath ? movePath.walkPath->way(movePath.wayNumber) : nullptr;
    if (!way || way->count() < 2 || dt <= 0) {
        speed = 0;
        if (way) setAnimationState(PedestrianAnimationState::Idle);
        return;
    }
    if (pointIndex < 0 || pointIndex >= way->count()) pointIndex = 0;

    Vec3 pos = object().position();
    float step = (INSIDE && RED ? runSpeed : walkingSpeed) * dt;
    waiting_ = false;
    Vec3 heading;
    // One step can pass several points: with 0.05 m to go and a point 0.02 m away, 0.03 m is left
    // for the next leg. The limit ends the loop when points coincide, since such legs use up no
    // distance.
    for (int guard = 0; guard < 16; ++guard) {
        const WaypointContainer::Point& p = way->point(pointIndex);
        const Vec3 target(p.position.x, pos.y, p.position.z);
        const Vec3 to = target - pos;
        const float len = host::length(to);
        if (len > kArrived) heading = to;
        if (len > step) {
            pos += to * (step / len);
            step = 0;
            break;
        }
        pos = target;
        step -= len;
        // At the kerb of a crossing: wait for the green unless already out on the crossing.
        if (p.signal && !p.signal->PeopleMoveState() && !INSIDE) {
            // pointIndex is not advanced, so the next update asks the same light again.
            waiting_ = true;
            break;
        }
        const int n = way->next(pointIndex);
        if (n < 0) {
            // The end of an open way: pointIndex keeps naming the last point, so the walker goes
            // on standing here.
            waiting_ = true;
            break;
        }
        pointIndex = n;
        // The step ended exactly on the point, so face the following leg.
        if (step <= 0) {
            const Vec3 w = way->point(pointIndex).position;
            heading = Vec3(w.x, pos.y, w.z) - pos;
            break;
        }
    }
    object().setPosition(pos);
    if (waiting_) {
        speed = 0;
        setAnimationState(PedestrianAnimationState::Idle);
    } else if (INSIDE && RED) {
        speed = runSpeed;
        setAnimationState(PedestrianAnimationState::Run);
    } else {
        speed = walkingSpeed;
        setAnimationState(PedestrianAnimationState::Walk);
    }
    if (!waiting_ && lengthSquared(Vec3(heading.x, 0, heading.z)) > 1e-6f) {
        const float now = yawOf(object().forward());
        // At 360 degrees a second, a 0.02 s frame turns the body by at most 7.2 degrees.
        const float turn = std::clamp(deltaAngle(now, yawOf(heading)), -turnRate * dt, turnRate * dt);
        object().setRotation(fromEuler(0, now + turn, 0));
    }
}

void Animator::awake() {
    for (int i = 0; i < 4; ++i) limbs_[i] = object().findChild(kLimbNames[i]);
}

void Animator::update() {
    const float dt = world().time().deltaTime();
    float amplitude = 0, rate = 0;
    switch (clip) {
        case PedestrianAnimationState::Idle:
            break;
        case PedestrianAnimationState::Walk:
            amplitude = 28;
            rate = strideRate;
            break;
        case PedestrianAnimationState::Run:
            amplitude = 50;
            rate = strideRate * 1.6f;
            break;
    }
    // Easing at 160 degrees a second, a walk reaches its 28 degrees in 0.175 s, and on Idle the
    // limbs sink back instead of snapping.
    swing_ = moveTowards(swing_, amplitude, 160 * dt);
    // Wrapped to one cycle so it does not grow without bound. At speed 1 and strideRate 1.6 a walk
    // cycle takes 0.625 s.
    phase = host::repeat(phase + rate * speed * dt, 1);
    const float s = swing_ * std::sin(phase * 2 * kPi);
    // Arms swing against the legs on the same side.
    const float angles[4] = {s, -s, -s, s};
    for (int i = 0; i < 4; ++i)
        if (limbs_[i]) limbs_[i]->setLocalRotation(fromEuler(angles[i], 0, 0));
}

void PedestrianAnimation::awake() {
    if (!walker) walker = object().get<PedestrianWalker>();
    if (!animator) animator = object().get<Animator>();
}

void PedestrianAnimation::update() {
    if (!walker || !animator) return;
    animator->clip = walker->animationState;
    // Pace relative to walking: 3.4 / 1.4 gives about 2.43. The outer test avoids dividing by
    // zero.
    animator->speed = walker->walkingSpeed > 0 ? std::max(walker->speed / walker->walkingSpeed, 0.5f) : 1;
}

void PedestrianAnimation::onDisable() {
    // Only a figure still standing falls (not one whose scene is being taken down).
    if (object().destroyed() || !object().activeInHierarchy()) return;
    const Vec3 at = object().position();
    // Multiplied on the right, the tilt is about the figure's own axis, whichever way it faces.
    object().setRotation(object().rotation() * fromEuler(-85, 0, 0));
    object().setPosition({at.x, at.y + 0.15f, at.z});
}

void PedestrianSpawnPoint::QueueSpawn(const SpawnRequest& request) {
    // The delay counts from this moment, not from when the request reaches the front.
    queue_.push_back({request, world().time().time()});
}

void PedestrianSpawnPoint::update() {
    if (queue_.empty() || !pedestrian) return;
    const double now = world().time().time();
    const Pending& front = queue_.front();
    // A long delay at the front also holds back the requests behind it. Two made at time 10
    // without delay, at the default spacing, appear no earlier than 10 and 11.5.
    if (now < front.queuedAt + front.request.delay || now < lastSpawn_ + spacing) return;
    // Wait for the spot to clear so the newcomer does not stand inside someone.
    const Vec3 at = object().position();
    bool clear = true;
    TrafficIndex::of(world())->query(
        at.x - 1, at.z - 1, at.x + 1, at.z + 1, [&](const TrafficIndex::Entry& e) {
            if ((e.x - at.x) * (e.x - at.x) + (e.z - at.z) * (e.z - at.z) < 0.8f * 0.8f) clear = false;
        });
    if (!clear) return;
    // front refers into queue_, so it must not be read after this.
    queue_.erase(queue_.begin());
    lastSpawn_ = now;
    Object* copy = world().instantiate(*pedestrian);
    copy->setPosition(at);
    copy->setRotation(object().rotation());
    // Position and path must be set before joinNearestPoint, which measures from one along the
    // other. A template without a walker is still placed and counted.
    if (auto* walker = copy->get<PedestrianWalker>()) {
        walker->movePath.walkPath = walkPath;
        walker->movePath.wayNumber = wayNumber;
        walker->joinNearestPoint();
    }
    ++spawned_;
}

}  // namespace host
