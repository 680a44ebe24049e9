#include "engine/nav/NavWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <type_traits>

#include "engine/nav/NavAgent.h"
#include "engine/nav/WalkableMesh.h"
#include "engine/nav/WalkableSurface.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Volume.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

constexpr const char* kHookName = "nav.step";
// Smaller moves than this are not worth a rebuild; they add up until they are.
constexpr float kMoveTolerance = 0.01f;
// An agent without a stopping distance counts as arrived this close to its destination.
constexpr float kArriveDistance = 0.02f;
// Below this speed an agent keeps its facing rather than turning toward jitter.
constexpr float kTurnSpeed = 0.05f;
// Above this many changed tiles, and half the surface, a step builds the whole surface afresh.
constexpr std::size_t kWholeBuildTiles = 64;

constexpr unsigned char kAgentFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                                      DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;

glm::vec3 toVec(const float* p) { return glm::vec3(p[0], p[1], p[2]); }

// Walk left to the end of the agent's path when the end is among the corners it steers by; else
// +infinity (the end is further than a few corners away).
float distanceToPathEnd(const dtCrowdAgent& ag) {
    if (ag.ncorners == 0) return dtVdist(ag.npos, ag.corridor.getTarget());
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return std::numeric_limits<float>::infinity();
    float d = dtVdist(ag.npos, ag.cornerVerts);
    for (int i = 1; i < ag.ncorners; ++i) d += dtVdist(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
    return d;
}

// What each kind of input contributes, and where it is now.
bool counts(const WalkableSurface& s) { return s.isActiveAndEnabled(); }
bool counts(const Volume& v) { return v.navObstacle && v.isSolid(); }
NavBox boxOf(const WalkableSurface& s, bool) { return s.worldBox(); }
NavBox boxOf(const Volume& v, bool isBox) {
    if (isBox) {
        const auto& box = static_cast<const BoxVolume&>(v);
        return NavBox(v.transform().localToWorld(), box.center, box.size);
    }
    // Other shapes stand in for the box around them.
    const Bounds b = v.worldBounds();
    return NavBox(glm::mat4(1.0f), b.center(), b.size());
}

// True when the crowd's next step will give the agent a desired speed of zero: Detour steers an agent
// with a path target at its top speed, and one with a velocity target at that velocity's length, and its
// separation never pushes the desired velocity past the desired speed. Path states only move among
// themselves inside a crowd step, so what holds now holds through the step.
bool standsThisStep(const dtCrowdAgent& ag, float maxSpeed) {
    switch (ag.targetState) {
        case DT_CROWDAGENT_TARGET_NONE: return false;  // steering leaves its last desired speed as it was
        case DT_CROWDAGENT_TARGET_VELOCITY: return dtVlenSqr(ag.targetPos) == 0.0f;
        default: return maxSpeed == 0.0f;
    }
}

bool sameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
           a.maxSpeed == b.maxSpeed && a.collisionQueryRange == b.collisionQueryRange &&
           a.pathOptimizationRange == b.pathOptimizationRange && a.separationWeight == b.separationWeight &&
           a.updateFlags == b.updateFlags && a.obstacleAvoidanceType == b.obstacleAvoidanceType &&
           a.queryFilterType == b.queryFilterType;
}

}  // namespace

void NavWorld::CrowdFree::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

NavWorld::NavWorld(Scene& scene) : scene_(scene), physics_(scene.system<PhysicsWorld>()) {
    // The physics world is made first, so it is also the later one to go: it is still there for the
    // destructor to leave its signal.
    physics_.joined.add(this, &NavWorld::volumeJoined);
    std::vector<Volume*> running(physics_.volumes().begin(), physics_.volumes().end());
    std::sort(running.begin(), running.end(), [](const Volume* a, const Volume* b) { return a->serial() < b->serial(); });
    for (Volume* v : running) volumeJoined(*v);
    scene_.loop().addHook(FrameStage::Navigation, HookOrder::Navigation, kHookName, [this](float dt) { step(dt); });
}

NavWorld::~NavWorld() {
    physics_.joined.remove(this, &NavWorld::volumeJoined);
    scene_.loop().removeHook(kHookName);
}

void NavWorld::setSettings(const NavSettings& settings) {
    settings_ = settings;
    settingsChanged_ = true;
    built_ = false;
}

// ---- the surface ------------------------------------------------------------------------------

void NavWorld::addSurface(WalkableSurface& surface) {
    surfaces_.push_back({Ref<WalkableSurface>(&surface), surface.serial(), {}, false});
}

void NavWorld::volumeJoined(Volume& volume) {
    // Only noted here: a volume may join in the middle of anything, the watch takes it in at its next look.
    joined_.emplace_back(&volume);
}

void NavWorld::takeJoined() {
    // A volume joins the physics world every time it is switched on, but it is watched from the first
    // time on, switched off or not, until it is destroyed.
    for (const Ref<Volume>& ref : joined_) {
        Volume* v = ref.get();
        if (!v || !known_.insert(v->serial()).second) continue;
        Input<Volume> in{ref, v->serial(), {}, false};
        in.isBox = dynamic_cast<const BoxVolume*>(v) != nullptr;
        obstacles_.push_back(in);
    }
    joined_.clear();
}

template <class T>
void NavWorld::watch(std::vector<Input<T>>& inputs, bool mark) {
    for (std::size_t i = 0; i < inputs.size();) {
        Input<T>& in = inputs[i];
        T* c = in.component.get();
        const bool enabled = c && counts(*c);
        if constexpr (std::is_same_v<T, Volume>) {
            // A counted box whose transform and fields are as at the last look gives the box it gave then,
            // which was no change: a level's many still walls cost a few comparisons.
            if (enabled && in.enabled && in.isBox) {
                const auto& shape = static_cast<const BoxVolume&>(*c);
                const std::uint64_t stamp = c->transform().worldStamp();
                if (stamp == in.stamp && shape.center == in.center && shape.size == in.size) {
                    ++i;
                    continue;
                }
                in.stamp = stamp;
                in.center = shape.center;
                in.size = shape.size;
            } else {
                in.stamp = 0;  // the next look builds the box
            }
        }
        const NavBox box = enabled ? boxOf(*c, in.isBox) : in.box;
        // Compared with where it was when last counted as a change, so that slow creeping adds up.
        const bool changed = enabled != in.enabled || (enabled && !box.sameAs(in.box, kMoveTolerance));
        if (changed) {
            if (mark) {
                // Where it was and where it is now: both may hold ground that changes.
                if (in.enabled) mesh_->markChanged(in.box.min(), in.box.max());
                if (enabled) mesh_->markChanged(box.min(), box.max());
            }
            in.enabled = enabled;
            in.box = box;
        }
        if (!c) {
            if constexpr (std::is_same_v<T, Volume>) known_.erase(in.serial);
            inputs.erase(inputs.begin() + static_cast<std::ptrdiff_t>(i));  // keeps the order the boxes are built in
        } else {
            ++i;
        }
    }
}

void NavWorld::gatherBoxes() {
    surfaceBoxes_.clear();
    obstacleBoxes_.clear();
    for (const auto& in : surfaces_) {
        if (in.enabled) surfaceBoxes_.push_back(in.box);
    }
    for (const auto& in : obstacles_) {
        if (in.enabled) obstacleBoxes_.push_back(in.box);
    }
}

void NavWorld::build() {
    if (!mesh_ || settingsChanged_) {
        // A new mesh needs a new crowd; the agents rejoin it below.
        for (AgentEntry& e : agents_) e.crowd = -1;
        crowd_.reset();
        mesh_ = std::make_unique<WalkableMesh>(settings_);
        createCrowd(std::max(1, settings_.maxAgents));
        settingsChanged_ = false;
    }
    takeJoined();
    watch(surfaces_, false);
    watch(obstacles_, false);
    gatherBoxes();
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    mesh_->buildAll(surfaceBoxes_, obstacleBoxes_, std::clamp(settings_.buildWorkers, 1, cores));
    built_ = true;
    for (AgentEntry& e : agents_) {
        NavAgent* agent = e.agent.get();
        if (agent && e.crowd < 0) place(e, *agent, agent->transform().position());
    }
}

void NavWorld::ensureBuilt() {
    if (!built_) build();
}

bool NavWorld::rebuilding() const { return mesh_ && (mesh_->queuedTiles() > 0 || mesh_->tilesInBuild() > 0); }

int NavWorld::tileCount() const { return mesh_ ? mesh_->tileCount() : 0; }

dtNavMesh* NavWorld::detourMesh() {
    ensureBuilt();
    return mesh_->detourMesh();
}

std::optional<glm::vec3> NavWorld::sampleNearest(const glm::vec3& point, float radius) {
    ensureBuilt();
    const auto spot = mesh_->nearest(point, radius);
    if (!spot) return std::nullopt;
    return spot->point;
}

std::optional<float> NavWorld::pathLength(const glm::vec3& from, const glm::vec3& to) {
    ensureBuilt();
    return mesh_->pathLength(from, to);
}

std::vector<glm::vec3> NavWorld::pathCorners(const glm::vec3& from, const glm::vec3& to) {
    ensureBuilt();
    return mesh_->pathCorners(from, to);
}

// ---- the crowd --------------------------------------------------------------------------------

void NavWorld::createCrowd(int capacity) {
    crowd_.reset(dtAllocCrowd());
    crowd_->init(capacity, std::max(settings_.agentRadius, 1.0f), mesh_->detourMesh());
    // Fewer velocity samples than Detour's default: agents on open ground rarely need more, and
    // avoidance is most of a crowd step.
    dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    crowd_->setObstacleAvoidanceParams(0, &avoid);
    crowdCapacity_ = capacity;
}

void NavWorld::growCrowd() {
    // The crowd has a fixed size: make a bigger one and move everyone over where they stand.
    struct Kept {
        std::size_t slot;
        glm::vec3 position;
    };
    std::vector<Kept> kept;
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        if (agents_[i].crowd < 0) continue;
        kept.push_back({i, toVec(crowd_->getAgent(agents_[i].crowd)->npos)});
        agents_[i].crowd = -1;
    }
    createCrowd(crowdCapacity_ * 2);
    for (const Kept& k : kept) {
        if (NavAgent* agent = agents_[k.slot].agent.get()) place(agents_[k.slot], *agent, k.position);
    }
}

bool NavWorld::place(AgentEntry& entry, NavAgent& agent, const glm::vec3& where) {
    const auto spot = mesh_->nearest(where, settings_.snapDistance);
    if (!spot) return false;
    const dtCrowdAgentParams params = crowdParams(agent, nullptr);
    const float pos[3] = {spot->point.x, spot->point.y, spot->point.z};
    int idx = crowd_->addAgent(pos, &params);
    if (idx < 0) {
        growCrowd();
        idx = crowd_->addAgent(pos, &params);
        if (idx < 0) return false;
    }
    entry.crowd = idx;
    agent.finalApproach_ = false;
    agent.requestSent_ = false;
    if (agent.hasDestination_) sendRequest(entry, agent);
    return true;
}

void NavWorld::leaveCrowd(AgentEntry& entry) {
    if (entry.crowd >= 0) crowd_->removeAgent(entry.crowd);
    entry.crowd = -1;
}

void NavWorld::halt(const AgentEntry& entry) {
    // A zero velocity request rather than dropping the target: Detour keeps steering by the last
    // desired velocity of an agent without one.
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    crowd_->requestMoveVelocity(entry.crowd, zero);
}

void NavWorld::sendRequest(AgentEntry& entry, NavAgent& agent) {
    if (entry.crowd < 0 || !agent.hasDestination_) return;
    agent.requestSent_ = true;
    agent.arrived_ = false;
    agent.finalApproach_ = false;
    if (!mesh_->detourMesh()->isValidPolyRef(agent.destinationPolygon_)) {
        // Its tile was rebuilt since the destination was chosen: find the ground there again.
        const auto spot = mesh_->nearest(agent.destination_, settings_.snapDistance);
        if (!spot) {
            agent.awaitingPath_ = false;
            agent.pathReady_ = false;
            halt(entry);
            return;
        }
        agent.destination_ = spot->point;
        agent.destinationPolygon_ = spot->polygon;
    }
    const float pos[3] = {agent.destination_.x, agent.destination_.y, agent.destination_.z};
    crowd_->requestMoveTarget(entry.crowd, agent.destinationPolygon_, pos);
}

dtCrowdAgentParams NavWorld::crowdParams(const NavAgent& agent, const dtCrowdAgent* current) const {
    dtCrowdAgentParams p{};
    p.radius = std::max(agent.radius, 0.01f);
    p.height = std::max(agent.height, 0.01f);
    p.maxAcceleration = std::max(agent.acceleration, 0.0f);
    float speed = std::max(agent.speed, 0.0f);
    if (agent.stopped_ || agent.arrived_) {
        speed = 0.0f;
    } else if (agent.autoBraking && current && agent.pathReady_ && current->targetState == DT_CROWDAGENT_TARGET_VALID) {
        // The fastest it may go and still stop at its stopping point with its own deceleration.
        const float left = distanceToPathEnd(*current) - std::max(agent.stoppingDistance, 0.0f);
        if (std::isfinite(left)) speed = std::min(speed, std::sqrt(2.0f * p.maxAcceleration * std::max(left, 0.0f)));
    }
    p.maxSpeed = speed;
    p.collisionQueryRange = p.radius * 6.5f;
    p.pathOptimizationRange = p.radius * 12.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = kAgentFlags;
    if (current && standsThisStep(*current, speed)) {
        // Sampling velocities for an agent whose desired speed is zero can only pick zero, which is
        // also what it gets without: an agent standing still (waiting in a line, idling in an enclosure)
        // costs no avoidance.
        p.updateFlags &= static_cast<unsigned char>(~(DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS |
                                                      DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_ANTICIPATE_TURNS));
    }
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
}

const NavWorld::AgentEntry* NavWorld::entryOf(const NavAgent& agent) const {
    if (agent.slot_ < 0 || agent.slot_ >= static_cast<int>(agents_.size())) return nullptr;
    const AgentEntry& e = agents_[static_cast<std::size_t>(agent.slot_)];
    return e.serial == agent.serial() ? &e : nullptr;
}

const dtCrowdAgent* NavWorld::crowdAgent(const NavAgent& agent) const {
    const AgentEntry* e = entryOf(agent);
    if (!e || e->crowd < 0 || !crowd_) return nullptr;
    return crowd_->getAgent(e->crowd);
}

int NavWorld::agentCount() const {
    int n = 0;
    for (const AgentEntry& e : agents_) n += e.crowd >= 0 ? 1 : 0;
    return n;
}

void NavWorld::attach(NavAgent& agent) {
    int slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<int>(agents_.size());
        agents_.emplace_back();
    }
    AgentEntry& e = agents_[static_cast<std::size_t>(slot)];
    e.agent = Ref<NavAgent>(&agent);
    e.serial = agent.serial();
    e.crowd = -1;
    agent.slot_ = slot;
    agent.hasWritten_ = false;
    if (built_) place(e, agent, agent.transform().position());
}

void NavWorld::detach(NavAgent& agent) {
    if (const AgentEntry* found = entryOf(agent)) {
        AgentEntry& e = agents_[static_cast<std::size_t>(agent.slot_)];
        (void)found;
        leaveCrowd(e);
        e.agent = Ref<NavAgent>();
        e.serial = 0;
        freeSlots_.push_back(agent.slot_);
    }
    agent.slot_ = -1;
    agent.hasWritten_ = false;
    agent.clearPath();
}

bool NavWorld::warpAgent(NavAgent& agent, const glm::vec3& point) {
    ensureBuilt();
    if (!entryOf(agent)) return false;
    const auto spot = mesh_->nearest(point, settings_.snapDistance);
    if (!spot) return false;
    AgentEntry& e = agents_[static_cast<std::size_t>(agent.slot_)];
    leaveCrowd(e);
    if (agent.hasDestination_) {
        agent.awaitingPath_ = true;
        agent.pathReady_ = false;
    }
    if (!place(e, agent, spot->point)) return false;
    Transform& t = agent.transform();
    t.setPosition(toVec(crowd_->getAgent(e.crowd)->npos));
    agent.written_ = t.position();
    agent.hasWritten_ = true;
    return true;
}

// ---- the step ---------------------------------------------------------------------------------

void NavWorld::prepare(AgentEntry& entry, NavAgent& agent) {
    if (entry.crowd < 0 && !place(entry, agent, agent.transform().position())) return;  // still off the surface
    const dtCrowdAgent* ag = crowd_->getAgent(entry.crowd);
    const bool moved = agent.hasWritten_ && agent.transform().position() != agent.written_;
    if (moved || ag->state == DT_CROWDAGENT_STATE_INVALID) {
        // Moved by game code (a warp), or its ground went away in a rebuild: onto the walkable point
        // nearest where it now is, or off the crowd until there is one.
        const glm::vec3 at = moved ? agent.transform().position() : toVec(ag->npos);
        leaveCrowd(entry);
        agent.hasWritten_ = false;
        if (agent.hasDestination_) {
            agent.awaitingPath_ = true;
            agent.pathReady_ = false;
        }
        if (!place(entry, agent, at)) return;
        ag = crowd_->getAgent(entry.crowd);
    }
    if (agent.hasDestination_ && (!agent.requestSent_ || ag->targetState == DT_CROWDAGENT_TARGET_NONE)) {
        // Not asked yet, or the crowd dropped a target whose ground was rebuilt away.
        sendRequest(entry, agent);
    }
    if (agent.finalApproach_ && !agent.arrived_) {
        glm::vec3 dir = agent.approachTarget_ - toVec(ag->npos);
        dir.y = 0.0f;
        const float len = glm::length(dir);
        const float speed = agent.stopped_ ? 0.0f : std::max(agent.speed, 0.0f);
        const glm::vec3 vel = len > 1e-4f ? dir * (speed / len) : glm::vec3(0.0f);
        const float v[3] = {vel.x, vel.y, vel.z};
        crowd_->requestMoveVelocity(entry.crowd, v);
    }
    const dtCrowdAgentParams params = crowdParams(agent, ag);
    if (!sameParams(params, ag->params)) crowd_->updateAgentParameters(entry.crowd, &params);
}

void NavWorld::finish(AgentEntry& entry, NavAgent& agent, float dt) {
    if (entry.crowd < 0) return;
    const dtCrowdAgent* ag = crowd_->getAgent(entry.crowd);
    if (agent.awaitingPath_ && agent.requestSent_) {
        if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            agent.awaitingPath_ = false;
            agent.pathReady_ = true;
        } else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            agent.awaitingPath_ = false;
            agent.pathReady_ = false;
        }
    }

    if (agent.hasDestination_ && agent.pathReady_ && !agent.arrived_) {
        const float stopAt = std::max(agent.stoppingDistance, kArriveDistance);
        bool arrive = false;
        if (agent.finalApproach_) {
            // At full speed it cannot stop on the spot: it halts within one frame's travel of it.
            const float d = dtVdist(ag->npos, &agent.approachTarget_.x);
            arrive = d <= stopAt + dtVlen(ag->vel) * dt;
        } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getLastPoly() == ag->targetRef) {
            // Only a path that reaches the destination ends in an arrival. One that can only get near
            // it (a wall in the way) lets the agent wait at its end while the crowd looks again now
            // and then, so it walks on by itself once the way opens.
            const float d = distanceToPathEnd(*ag);
            arrive = d <= stopAt;
            if (!arrive && !agent.autoBraking && ag->ncorners == 1 && d < 2.0f * ag->params.radius) {
                // The crowd eases every agent into the end of its path; without braking we steer the
                // last stretch ourselves, in a straight line, at full speed.
                agent.finalApproach_ = true;
                agent.approachTarget_ = toVec(ag->cornerVerts);
            }
        }
        if (arrive) {
            agent.arrived_ = true;
            dtCrowdAgent* edit = crowd_->getEditableAgent(entry.crowd);
            dtVset(edit->vel, 0.0f, 0.0f, 0.0f);
            dtVset(edit->nvel, 0.0f, 0.0f, 0.0f);
            dtVset(edit->dvel, 0.0f, 0.0f, 0.0f);
            if (agent.finalApproach_) halt(entry);
            const dtCrowdAgentParams params = crowdParams(agent, ag);
            crowd_->updateAgentParameters(entry.crowd, &params);
        }
    }

    if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;
    Transform& t = agent.transform();
    t.setPosition(toVec(ag->npos));
    agent.written_ = t.position();
    agent.hasWritten_ = true;

    // Turn toward the motion about y only, at most angularSpeed this step.
    const float vx = ag->vel[0];
    const float vz = ag->vel[2];
    if (vx * vx + vz * vz > kTurnSpeed * kTurnSpeed && agent.angularSpeed > 0.0f) {
        const glm::vec3 fwd = t.forward();
        const float current = glm::degrees(std::atan2(fwd.x, fwd.z));
        const float wanted = glm::degrees(std::atan2(vx, vz));
        float delta = std::remainder(wanted - current, 360.0f);
        const float maxTurn = agent.angularSpeed * dt;
        delta = std::clamp(delta, -maxTurn, maxTurn);
        t.setRotation(glm::angleAxis(glm::radians(current + delta), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
}

void NavWorld::step(float dt) {
    ensureBuilt();
    // Tiles taken in the previous step join now, however soon their threads finished: a run replays
    // the same whatever the machine's timing.
    mesh_->applyRebuilt();
    takeJoined();
    watch(surfaces_, true);
    watch(obstacles_, true);
    const std::size_t queued = mesh_->queuedTiles();
    if (queued > kWholeBuildTiles && queued > static_cast<std::size_t>(mesh_->tileCount()) / 2) {
        // Most of the level changed at once (a level was loaded without a build): building it whole
        // now costs one long frame instead of a second or more on ground that is not there.
        build();
    } else if (queued > 0) {
        gatherBoxes();
        mesh_->rebuildQueued(std::max(1, settings_.rebuildTilesPerFrame), surfaceBoxes_, obstacleBoxes_);
    }

    for (std::size_t i = 0; i < agents_.size(); ++i) {
        AgentEntry& e = agents_[i];
        if (e.serial == 0) continue;
        NavAgent* agent = e.agent.get();
        if (!agent) {
            // Destroyed this frame: out of the crowd now, not at the end of the frame.
            leaveCrowd(e);
            e.serial = 0;
            freeSlots_.push_back(static_cast<int>(i));
            continue;
        }
        prepare(e, *agent);
    }
    crowd_->update(dt, nullptr);
    for (AgentEntry& e : agents_) {
        if (e.serial == 0) continue;
        if (NavAgent* agent = e.agent.get()) finish(e, *agent, dt);
    }
}

}  // namespace engine
