#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Scene;
}  // namespace engine

namespace app {

// Gets the autoplay bot out of walkable ground that has no walk to the rest of the level, such as a
// pen's inside: the ground a fence closes off is cut out of the walkable surface at its gate, so from
// in there a planned walk only reaches the pen's own corners. Looks for the nearest ground, in a
// straight line over open ground, from which the walk reaches the level's home ground.
class AutoplayWayOut {
public:
    explicit AutoplayWayOut(engine::Scene& scene) : scene_(scene) {}

    // A point on the level's main ground, to tell closed-off ground from it.
    void setHome(const glm::vec3& home) { home_ = home; }
    // Whether a walk from `from` reaches home; without a home or a walkable surface, true.
    bool reachesHome(const glm::vec3& from);
    // The nearest walkable point, up to `reach` metres off, that a walker of `radius` standing at
    // `from` can walk to straight without meeting a solid obstacle, and from which home is reached; none
    // when nothing near is. Points within a metre of those in `avoid` (ways out already tried) are passed over.
    std::optional<glm::vec3> find(const glm::vec3& from, float radius, float reach,
                                  const std::vector<glm::vec3>& avoid = {});
    // Whether a walker of `radius` walks straight from `a` to `b` without meeting a fence, a wall or a
    // prop (anything the walkable surface is cut round; animals and people step aside or are pushed).
    bool clearWalk(const glm::vec3& a, const glm::vec3& b, float radius);
    int searches() const { return searches_; }  // times find() looked

private:
    engine::Scene& scene_;
    std::optional<glm::vec3> home_;
    int searches_ = 0;
};

}  // namespace app
