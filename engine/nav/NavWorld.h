#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/NavBox.h"
#include "engine/nav/NavSettings.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneSystem.h"

class dtCrowd;
class dtNavMesh;
struct dtCrowdAgent;
struct dtCrowdAgentParams;

namespace engine {

class NavAgent;
class PhysicsWorld;
class Scene;
class SceneObject;
class Volume;
class WalkableMesh;
class WalkableSurface;

// The walkable surface of a scene and the agents on it (scene.system<NavWorld>()). It builds the
// surface in tiles from the walkable surfaces and the solid physics volumes marked `navObstacle`,
// watches them every frame, rebuilds the tiles a change touches a few per frame, and steps the agents
// in the Navigation stage.
class NavWorld : public SceneSystem {
public:
    explicit NavWorld(Scene& scene);
    ~NavWorld() override;
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    const NavSettings& settings() const { return settings_; }  // how the surface is built
    // New settings; the surface is built afresh with them at the next build() or step.
    void setSettings(const NavSettings& settings);

    // Builds the whole surface now from what is switched on (a scene load calls it; the first step
    // does if nobody has), with settings().buildWorkers threads.
    void build();
    bool built() const { return built_; }  // a surface exists
    // The Navigation stage: picks up changes, rebuilds a few changed tiles, moves the agents.
    void step(float dt);
    // True while changed tiles wait for their rebuild.
    bool rebuilding() const;
    int tileCount() const;  // tiles holding walkable ground

    // The nearest walkable point within `radius` (straight-line distance) of `point`, or none.
    std::optional<glm::vec3> sampleNearest(const glm::vec3& point, float radius);
    // Length of the shortest walk between the walkable points nearest `from` and `to`, or none.
    std::optional<float> pathLength(const glm::vec3& from, const glm::vec3& to);
    // True if an agent could walk from `from` to `to`.
    bool reachable(const glm::vec3& from, const glm::vec3& to) { return pathLength(from, to).has_value(); }
    // The corners of the shortest walk from `from` toward `to` (or toward the reachable point nearest
    // it), the start first; empty off the surface. For walkers that are not agents, such as the bot.
    std::vector<glm::vec3> pathCorners(const glm::vec3& from, const glm::vec3& to);

    dtNavMesh* detourMesh();  // the Detour mesh (built on first use), for debug drawing and tools
    int agentCount() const;   // agents standing on the surface

    // Components make themselves known; they call these, game code need not.
    void addSurface(WalkableSurface& surface);  // from creation on
    void attach(NavAgent& agent);               // while it runs
    void detach(NavAgent& agent);               // when it stops running

private:
    friend class NavAgent;
    template <class T>
    struct Input {
        Ref<T> component;
        std::uint64_t serial = 0;  // the component's, to forget it by once it is gone
        NavBox box;                // where it was at the last look
        bool enabled = false;      // whether it counted then
        bool isBox = false;        // a BoxVolume, which cuts its exact outline
        // A box volume's transform stamp, centre and size when its box was last worked out (0: never).
        std::uint64_t stamp = 0;
        glm::vec3 center{0.0f};
        glm::vec3 size{0.0f};
    };
    struct AgentEntry {
        Ref<NavAgent> agent;
        std::uint64_t serial = 0;  // the agent's serial, to tell a stale detach from a live one
        int crowd = -1;            // index in the crowd while on the surface
    };

    void ensureBuilt();
    void createCrowd(int capacity);
    void growCrowd();
    void volumeJoined(Volume& volume);
    void takeJoined();
    template <class T>
    void watch(std::vector<Input<T>>& inputs, bool mark);
    void gatherBoxes();
    bool place(AgentEntry& entry, NavAgent& agent, const glm::vec3& where);
    void leaveCrowd(AgentEntry& entry);
    void sendRequest(AgentEntry& entry, NavAgent& agent);
    void halt(const AgentEntry& entry);
    void prepare(AgentEntry& entry, NavAgent& agent);
    void finish(AgentEntry& entry, NavAgent& agent, float dt);
    dtCrowdAgentParams crowdParams(const NavAgent& agent, const dtCrowdAgent* current) const;
    const dtCrowdAgent* crowdAgent(const NavAgent& agent) const;
    const AgentEntry* entryOf(const NavAgent& agent) const;
    bool warpAgent(NavAgent& agent, const glm::vec3& point);

    Scene& scene_;
    PhysicsWorld& physics_;
    NavSettings settings_;
    bool built_ = false;
    bool settingsChanged_ = false;
    std::unique_ptr<WalkableMesh> mesh_;
    struct CrowdFree {
        void operator()(dtCrowd* c) const;
    };
    std::unique_ptr<dtCrowd, CrowdFree> crowd_;
    int crowdCapacity_ = 0;
    std::vector<Input<WalkableSurface>> surfaces_;
    std::vector<Input<Volume>> obstacles_;     // every volume that has taken part, marked as an obstacle or not
    std::unordered_set<std::uint64_t> known_;  // serials of the volumes in obstacles_
    std::vector<Ref<Volume>> joined_;          // volumes that joined the physics world since the last look
    std::vector<NavBox> surfaceBoxes_;   // switched-on surfaces as of this frame
    std::vector<NavBox> obstacleBoxes_;  // switched-on obstacles as of this frame
    std::vector<AgentEntry> agents_;
    std::vector<int> freeSlots_;
};

}  // namespace engine
