#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class Camera;
class DrawQueue;

// A band between two points (a cable, a pointer line), turned to face the camera. Each end is an
// object's world position when one is named, else a world position; a list of points set with
// setPoints replaces the two ends and bends the band through every point. Switch the component off
// to hide it. The colour is the line's material colour: the game sets it directly.
class LineRenderer : public Component {
public:
    ObjectRef startObject;                    // first end follows this object, if named
    ObjectRef endObject;                      // second end follows this object, if named
    glm::vec3 startPosition{0.0f};            // first end when no object is named, world metres
    glm::vec3 endPosition{0.0f, 0.0f, 1.0f};  // second end when no object is named, world metres
    float width = 0.05f;                      // metres across
    glm::vec4 color{1.0f};                    // material colour, straight alpha
    bool depthTest = true;                    // hidden behind the level's models

    void describe(FieldVisitor& v) override;

    void setPosition(int index, const glm::vec3& world);  // end 0 or 1 to a world position (drops its object)
    // Draws through these world points, in order, instead of the two ends; fewer than two go back to the ends.
    void setPoints(std::vector<glm::vec3> world);
    const std::vector<glm::vec3>& points() const { return points_; }  // the list set, empty when the ends draw
    std::vector<glm::vec3> drawnPoints() const;  // the points the band runs through now, first end first
    glm::vec3 startPoint() const;  // where the first end is now
    glm::vec3 endPoint() const;    // where the second end is now
    // False when a named end's object is gone: a line to nothing is not drawn.
    bool hasBothEnds() const;
    void draw(DrawQueue& queue, const Camera* camera) const;  // adds its band (the effects system calls it)

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::vector<glm::vec3> points_;  // two or more, or empty
};

}  // namespace engine
