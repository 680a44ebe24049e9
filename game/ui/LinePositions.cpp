#include "game/ui/LinePositions.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/NavWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/ui/GuideTarget.h"

namespace game {

namespace {

// A walk corner this close to an end (on the ground, metres) is that end: the anchor replaces it.
constexpr float kSameSpot = 0.5f;

// A corner this close to the straight way past it (metres) is no bend.
constexpr float kStraightEnough = 0.1f;

float flatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

// How far `c` lies off the ground line from `a` to `b`.
float offLine(const glm::vec3& a, const glm::vec3& c, const glm::vec3& b) {
    const glm::vec2 ab(b.x - a.x, b.z - a.z), ac(c.x - a.x, c.z - a.z);
    const float length = glm::length(ab);
    if (length < 1e-4f) return glm::length(ac);
    return std::abs(ab.x * ac.y - ab.y * ac.x) / length;
}

std::vector<LinePositions*>& liveLines() {
    static std::vector<LinePositions*> lines;
    return lines;
}

}  // namespace

void LinePositions::describe(engine::FieldVisitor& v) {
    v.field("line", line);
    v.field("pos1", pos1);
    v.field("pos2", pos2);
    v.field("kind", kind);
}

const std::vector<LinePositions*>& LinePositions::all() { return liveLines(); }

void LinePositions::onCreate() {
    // Made in serial order, so the list stays in the order they were made.
    liveLines().push_back(this);
    if (!line) line = object().getComponent<engine::LineRenderer>();
}

void LinePositions::onDestroy() { std::erase(liveLines(), this); }

void LinePositions::onStart() {
    if (engine::LineRenderer* l = line.get()) width = l->width;
}

void LinePositions::setDrawn(bool drawn) {
    if (engine::LineRenderer* l = line.get()) l->setEnabled(drawn);
}

bool LinePositions::drawn() const {
    const engine::LineRenderer* l = line.get();
    return l && l->enabled();
}

engine::ObjectRef LinePositions::goal() const {
    // Worked out afresh: a line switched on (or retargeted) since its last tick must not answer with
    // the goal it had before.
    Enums wanted = kind;
    return GuideTarget::Resolve(scene(), pos1, wanted, goal_, lastGoalAt_);
}

void LinePositions::onTick(float dt) {
    engine::LineRenderer* l = line.get();
    if (!l) return;
    // Our lines are untextured bands, so the texture repeat the width would set has nothing to act on.
    const engine::ObjectRef goal = GuideTarget::Resolve(scene(), pos1, kind, goal_, lastGoalAt_);
    if (!(goal == goal_) || !(pos1 == plannedAnchor_)) planned_ = false;
    goal_ = goal;
    plannedAnchor_ = pos1;
    const engine::SceneObject* target = goal_.get();
    const engine::SceneObject* player = pos2.get();
    if (target) lastGoalAt_ = target->transform().position();
    if (!target || !player) {
        // Nothing to lead to (or nobody to lead): no line rather than one to empty grass.
        path_.clear();
        const glm::vec3 at = player ? player->transform().position() : l->startPoint();
        l->setPoints({at, at});
        return;
    }
    const glm::vec3 from = player->transform().position();
    const glm::vec3 to = target->transform().position();
    sincePlan_ += dt;
    if (!planned_ || sincePlan_ >= kReplanSeconds || glm::distance(from, plannedFrom_) > kReplanMetres ||
        glm::distance(to, plannedTo_) > kReplanMetres)
        plan(from, to);

    // The ends follow their anchors every frame; the corners between them from the last plan, raised
    // from the ground as the line falls from one end's height to the other's.
    path_.clear();
    path_.push_back(from);
    float along = 0.0f, total = 0.0f;
    glm::vec3 prev = from;
    for (const glm::vec3& c : corners_) {
        total += flatDistance(prev, c);
        prev = c;
    }
    total += flatDistance(prev, to);
    prev = from;
    for (const glm::vec3& c : corners_) {
        along += flatDistance(prev, c);
        prev = c;
        const float t = total > 0.0f ? along / total : 0.0f;
        path_.push_back({c.x, std::max(c.y + 0.05f, from.y + (to.y - from.y) * t), c.z});
    }
    path_.push_back(to);
    l->setPoints(std::vector<glm::vec3>(path_.rbegin(), path_.rend()));  // the target end first, as pos1 is
}

void LinePositions::plan(const glm::vec3& from, const glm::vec3& to) {
    planned_ = true;
    sincePlan_ = 0.0f;
    plannedFrom_ = from;
    plannedTo_ = to;
    corners_.clear();
    engine::NavWorld* nav = scene().findSystem<engine::NavWorld>();
    if (!nav) return;
    std::vector<glm::vec3> walk = nav->pathCorners(from, to);
    // Two corners are a straight walk: nothing stands between, and the straight line says it best.
    if (walk.size() <= 2) return;
    walk.erase(walk.begin());
    if (flatDistance(walk.back(), to) < kSameSpot) walk.pop_back();
    // The surface's tiles leave corners on a straight stretch too; only a real bend is kept.
    glm::vec3 before = from;
    for (std::size_t i = 0; i < walk.size(); ++i) {
        const glm::vec3& c = walk[i];
        const glm::vec3& after = i + 1 < walk.size() ? walk[i + 1] : to;
        if (flatDistance(c, from) < kSameSpot || offLine(before, c, after) < kStraightEnough) continue;
        corners_.push_back(c);
        before = c;
    }
}

}  // namespace game
