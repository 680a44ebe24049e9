#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class NavWorld;

// A navigation agent: walks its object over the walkable surface to a destination, keeping clear of
// other agents. Each navigation step it writes its object's position (on the surface) and turns the
// object toward where it is going; writing the object's position yourself moves the agent there.
class NavAgent : public Component {
public:
    float speed = 3.5f;             // top speed, metres per second
    float acceleration = 8.0f;      // how fast it gets up to speed and slows down, metres per second²
    float angularSpeed = 120.0f;    // how fast it turns toward its motion, degrees per second
    float stoppingDistance = 0.0f;  // it stops once its walk to the destination is this short
    float radius = 0.5f;            // body radius other agents keep clear of
    float height = 2.0f;            // body height
    bool autoBraking = true;        // slows down so as to stop at the stopping point, not overshoot it

    void describe(FieldVisitor& fields) override;

    // Heads for the walkable point nearest `point` (within the snap distance of the surface); false,
    // leaving everything as it was, if there is none or the agent is not running.
    bool setDestination(const glm::vec3& point);
    // The point on the surface it is heading for (its own position when it has none).
    glm::vec3 destination() const;
    // Length of the walk left: along the path, plus the straight gap to the destination when the path
    // can only get near it. +infinity while the path is pending or none was found; 0 with no destination.
    float remainingDistance() const;
    // remainingDistance() when it is at most `limit`; otherwise some length beyond `limit`. The straight
    // line to the destination settles most checks ("there yet?") without walking the path's corners.
    float remainingDistanceUpTo(float limit) const;
    // True from setDestination until the path has been worked out (at least until the next step).
    bool pathPending() const;
    // True once a path to the current destination has been worked out, also after arriving.
    bool hasPath() const;
    // Forgets the destination and stands still.
    void resetPath();
    // True while held by stop().
    bool isStopped() const { return stopped_; }
    // Slows to a halt where it is, keeping its destination and path.
    void stop();
    // Walks on after stop().
    void resume();
    // Its velocity now, metres per second (zero while it is not on the surface).
    glm::vec3 velocity() const;
    // Moves it at once to the walkable point nearest `point`, keeping its destination; false if there
    // is none within the snap distance or the agent is not running.
    bool warp(const glm::vec3& point);
    // True while it stands on the walkable surface; an agent switched on away from it waits until it is.
    bool isOnSurface() const;

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class NavWorld;
    void clearPath();

    NavWorld* world_ = nullptr;
    int slot_ = -1;                // its entry in the navigation world while running
    glm::vec3 destination_{0.0f};  // on the surface
    std::uint32_t destinationPolygon_ = 0;
    glm::vec3 approachTarget_{0.0f};  // end of the path during a final approach without braking
    glm::vec3 written_{0.0f};         // world position it last wrote into its transform
    bool hasWritten_ = false;
    bool hasDestination_ = false;
    bool requestSent_ = false;   // the crowd has been asked for a path to the destination
    bool awaitingPath_ = false;  // asked, not yet answered
    bool pathReady_ = false;
    bool arrived_ = false;
    bool finalApproach_ = false;  // walking the last stretch at full speed (no braking)
    bool stopped_ = false;
};

}  // namespace engine
