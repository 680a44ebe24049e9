#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/fx/LineRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/Enums.h"

namespace game {

// A guide line: every frame it draws its line from its goal to the player anchor. The goal is the
// target anchor, or the free animal standing in for it (GuideTarget's rule). Where the walk from the
// player to the goal bends round a fence, the line bends with it through the walk's corners.
// Its object is one switch (on or off); the line's drawing is the other (shown or hidden).
class LinePositions : public engine::Component {
public:
    static constexpr float kReplanSeconds = 0.5f;   // the walk's corners are asked for again this often
    static constexpr float kReplanMetres = 2.0f;    // or as soon as either end has moved this far

    engine::Ref<engine::LineRenderer> line;  // the line it draws
    engine::ObjectRef pos1;                  // the target anchor
    engine::ObjectRef pos2;                  // the player anchor
    float width = 0.0f;                      // the line's width, taken when it starts
    Enums kind = Enums::random;              // animal kind wanted at a spawn point or a lost animal; random: any

    void describe(engine::FieldVisitor& v) override;

    void setDrawn(bool drawn);  // shows or hides the drawing, leaving the object's own switch alone
    bool drawn() const;         // the drawing is shown
    engine::ObjectRef goal() const;  // what the line leads to now; null while nothing fits
    // The points of the line as of its last tick, from the player anchor to the goal.
    const std::vector<glm::vec3>& path() const { return path_; }
    // Every guide line not yet destroyed, of every scene, in the order they were made: the arrow
    // looks through these each frame rather than through a scene that may hold thousands of objects.
    static const std::vector<LinePositions*>& all();

protected:
    void onCreate() override;
    void onDestroy() override;
    void onStart() override;
    void onTick(float dt) override;

private:
    void plan(const glm::vec3& from, const glm::vec3& to);  // asks the walkable surface for the corners

    engine::ObjectRef goal_;
    engine::ObjectRef plannedAnchor_;       // pos1 when the goal was last worked out
    glm::vec3 lastGoalAt_{0.0f};            // where the goal stood, for an anchor that is gone
    glm::vec3 plannedFrom_{0.0f};           // the player end at the last plan
    glm::vec3 plannedTo_{0.0f};             // the goal at the last plan
    float sincePlan_ = 0.0f;                // seconds since the last plan
    bool planned_ = false;                  // a plan exists for the current goal
    std::vector<glm::vec3> corners_;        // the walk's inner corners at the last plan, player side first
    std::vector<glm::vec3> path_;
};

}  // namespace game
