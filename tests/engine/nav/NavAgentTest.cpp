// Agents: walking to a destination and stopping there, going around obstacles, keeping apart,
// following their object when game code moves it, and leaving and rejoining the surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "NavLevel.h"
#include "engine/scene/Angles.h"

using namespace engine;

namespace {

TEST(NavAgent, WalksToItsDestinationAndStopsThere) {
    NavLevel level;
    level.ground(glm::vec3(0.0f), glm::vec2(30.0f, 10.0f));
    NavAgent& agent = level.agent(glm::vec3(-10.0f, 0.0f, 0.0f));
    agent.stoppingDistance = 0.5f;
    const glm::vec3 target(10.0f, 0.0f, 0.0f);

    ASSERT_TRUE(agent.setDestination(target));
    EXPECT_TRUE(agent.pathPending());
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), std::numeric_limits<float>::infinity());
    EXPECT_NEAR(glm::distance(agent.destination(), target), 0.0f, 1e-3f);

    level.frames(2);
    EXPECT_FALSE(agent.pathPending());
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(agent.remainingDistance(), 20.0f - glm::distance(agent.transform().position(), glm::vec3(-10, 0, 0)),
                0.1f);

    ASSERT_TRUE(level.runUntil([&] { return agent.remainingDistance() <= agent.stoppingDistance; }, 60 * 15));
    const glm::vec3 stoppedAt = agent.transform().position();
    level.frames(60);
    EXPECT_LT(glm::distance(agent.transform().position(), stoppedAt), 0.05f);
    EXPECT_LE(agent.remainingDistance(), agent.stoppingDistance);
    EXPECT_GT(agent.remainingDistance(), agent.stoppingDistance - 0.3f);  // braked to the stopping point, not past it
    EXPECT_LT(glm::length(agent.velocity()), 0.01f);
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(agent.transform().position().y, 0.0f, 1e-3f);

    // It turned to face where it walked (+x is a yaw of 90), about y only.
    const glm::vec3 euler = agent.transform().eulerAngles();
    EXPECT_NEAR(euler.y, 90.0f, 1.0f);
    EXPECT_NEAR(std::remainder(euler.x, 360.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(std::remainder(euler.z, 360.0f), 0.0f, 1e-3f);
}

TEST(NavAgent, TurnsNoFasterThanItsAngularSpeed) {
    NavLevel level;
    level.ground(glm::vec3(0.0f), glm::vec2(30.0f, 30.0f));
    NavAgent& agent = level.agent(glm::vec3(0.0f));
    agent.angularSpeed = 90.0f;
    agent.acceleration = 100.0f;  // at speed in the first step, so it turns from the first step on
    ASSERT_TRUE(agent.setDestination(glm::vec3(0.0f, 0.0f, -10.0f)));  // straight behind it (yaw 180)
    level.frames(30);
    const float yaw = agent.transform().eulerAngles().y;
    const float turned = std::min(yaw, 360.0f - yaw);
    EXPECT_GT(turned, 30.0f);
    EXPECT_LE(turned, 90.0f * 30.0f / 60.0f + 1.0f);
}

TEST(NavAgent, WalksAroundAnObstacle) {
    NavLevel level;
    level.ground(glm::vec3(0.0f), glm::vec2(30.0f, 30.0f));
    level.obstacle(glm::vec3(0.0f), glm::vec3(6.0f, 2.0f, 6.0f));
    NavAgent& agent = level.agent(glm::vec3(-9.0f, 0.0f, 0.0f));
    agent.stoppingDistance = 0.2f;
    ASSERT_TRUE(agent.setDestination(glm::vec3(9.0f, 0.0f, 0.0f)));
    float closest = std::numeric_limits<float>::max();
    bool arrived = level.runUntil(
        [&] {
            const glm::vec3 p = agent.transform().position();
            closest = std::min(closest, std::max(std::abs(p.x), std::abs(p.z)));
            return agent.hasPath() && agent.remainingDistance() <= 0.2f;
        },
        60 * 20);
    ASSERT_TRUE(arrived);
    EXPECT_GE(closest, 3.0f + 0.25f);  // kept its body clear of the box all the way
    level.frames(2);
    EXPECT_GT(level.nav.pathLength(glm::vec3(-9, 0, 0), glm::vec3(9, 0, 0)).value_or(0.0f), 19.0f);
}

// The short cut must answer every "within this far?" exactly as the full walk does, also where the walk
// bends round a box and is much longer than the straight line.
TEST(NavAgent, TheBoundedRemainingDistanceAgreesWithTheWholeWalkAtEveryLimit) {
    NavLevel level;
    level.ground(glm::vec3(0.0f), glm::vec2(30.0f, 30.0f));
    level.obstacle(glm::vec3(0.0f), glm::vec3(6.0f, 2.0f, 12.0f));
    NavAgent& agent = level.agent(glm::vec3(-6.0f, 0.0f, 0.0f));
    EXPECT_EQ(agent.remainingDistanceUpTo(1.0f), 0.0f);  // no destination
    ASSERT_TRUE(agent.setDestination(glm::vec3(6.0f, 0.0f, 0.0f)));
    EXPECT_EQ(agent.remainingDistanceUpTo(100.0f), std::numeric_limits<float>::infinity());  // pending
    int checked = 0;
    bool bent = false;
    for (int frame = 0; frame < 60 * 20 && !(agent.hasPath() && agent.remainingDistance() <= 0.05f); ++frame) {
        level.frames(1);
        const float whole = agent.remainingDistance();
        if (!std::isfinite(whole)) continue;
        bent = bent || whole > glm::distance(agent.transform().position(), agent.destination()) + 2.0f;
        for (const float limit : {0.0f, 0.05f, 0.5f, 2.0f, whole - 0.01f, whole, whole + 0.01f, 12.0f, 40.0f}) {
            const float bounded = agent.remainingDistanceUpTo(limit);
            if (whole <= limit) {
                EXPECT_EQ(bounded, whole) << "limit " << limit << " at frame " << frame;
            } else {
                EXPECT_GT(bounded, limit) << "whole walk " << whole << " at frame " << frame;
            }
            ++checked;
        }
    }
    EXPECT_TRUE(bent) << "the walk should go round the box";
    EXPECT_GT(checked, 100);
}

TEST(NavAgent, CannotHeadForAPlaceOffTheSurface) {
    NavLevel level;
    level.ground(glm::vec3(0.0f), glm::vec2(10.0f, 10.0f));
    NavAgent& agent = level.agent(glm::vec3(0.0f));
    ASSERT_TRUE(agent.setDestination(glm::vec3(3.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(agent.setDestination(glm::vec3(40.0f, 0.0f, 0.0f)));
    // The old destination stands.
    EXPECT_NEAR(agent.destination().x, 3.0f, 1e-3f);
    // Just off the edge is near enough: it heads for the edge.
    ASSERT_TRUE(agent.setDestination(glm::vec3(6.0f, 0.0f, 0.0f)));
    EXPECT_LT(agent.destination().x, 5.0f);
}

TEST(NavAgent, WritingItsPositionMovesIt) {
    NavLevel level;
    level.ground(glm::vec3(0.0f), glm::vec2(20.0f, 20.0f));
    NavAgent& agent = level.agent(glm::vec3(-6.0f, 0.0f, 0.0f));
    ASSERT_TRUE(agent.setDestination(glm::vec3(6.0f, 0.0f, 0.0f)));
    level.frames(20);
    ASSERT_GT(glm::length(agent.velocity()), 0.5f);

    // Game code puts it somewhere else: the agent is there from then on, and walks on from there.
    agent.transform().setPosition(glm::vec3(0.0f, 0.0f, 5.0f));
    level.frames(1);
    const glm::vec3 after = agent.transform().position();
    EXPECT_LT(flatDistance(after, glm::vec3(0.0f, 0.0f, 5.0f)), 0.1f);
    ASSERT_TRUE(level.runUntil([&] { return agent.hasPath() && agent.remainingDistance() <= 0.05f; }, 60 * 10));

    // Put just past the edge it comes back onto the surface; far off it, it waits off the surface.
    agent.transform().setPosition(glm::vec3(0.0f, 0.0f, 11.0f));
    level.frames(1);
    EXPECT_TRUE(agent.isOnSurface());
    EXPECT_LT(agent.transform().position().z, 10.0f);
    agent.transform().setPosition(glm::vec3(0.0f, 0.0f, 40.0f));
    level.frames(3);
    EXPECT_FALSE(agent.isOnSurface());
    EXPECT_EQ(agent.transform().position(), glm::vec3(0.0f, 0.0f, 40.0f));
    EXPECT_EQ(level.nav.agentCount(), 0);
    agent.transform().setPosition(glm::vec3(2.0f, 0.0f, 2.0f));
    level.frames(1);
    EXPECT_TRUE(agent.isOnSurface());

    // warp() does the same at once, and refuses places off the surface.
    EXPECT_TRUE(agent.warp(glm::vec3(-3.0f, 0.0f, -3.0f)));
    EXPECT_EQ(agent.transform().position(), glm::vec3(-3.0f, 0.0f, -3.0f));
    EXPECT_FALSE(agent.warp(glm::vec3(50.0f, 0.0f, 0.0f)));
    EXPECT_EQ(agent.transform().position(), glm::vec3(-3.0f, 0.0f, -3.0f));
}

TEST(NavAgent, SwitchedOffItLeavesTheSurfaceAndSwitchedOnItRejoinsWhereItStands) {
    NavLevel level;
    level.ground(glm::vec3(0.0f), glm::vec2(20.0f, 20.0f));
    NavAgent& agent = level.agent(glm::vec3(-6.0f, 0.0f, 0.0f));
    NavAgent& other = level.agent(glm::vec3(6.0f, 0.0f, 6.0f));
    ASSERT_TRUE(agent.setDestination(glm::vec3(6.0f, 0.0f, 0.0f)));
    level.frames(10);
    EXPECT_EQ(level.nav.agentCount(), 2);

    agent.setEnabled(false);
    EXPECT_EQ(level.nav.agentCount(), 1);
    EXPECT_FALSE(agent.isOnSurface());
    EXPECT_FALSE(agent.pathPending());
    EXPECT_FALSE(agent.hasPath());
    EXPECT_FALSE(agent.setDestination(glm::vec3(0.0f)));
    // Nobody moves it while it is off.
    agent.transform().setPosition(glm::vec3(3.0f, 0.0f, -4.0f));
    level.frames(10);
    EXPECT_EQ(agent.transform().position(), glm::vec3(3.0f, 0.0f, -4.0f));

    agent.setEnabled(true);
    EXPECT_EQ(level.nav.agentCount(), 2);
    EXPECT_TRUE(agent.isOnSurface());
    EXPECT_FALSE(agent.hasPath());  // it comes back without its old destination
    level.frames(5);
    EXPECT_LT(flatDistance(agent.transform().position(), glm::vec3(3.0f, 0.0f, -4.0f)), 0.01f);

    // Switched on away from the surface, it waits there until it is moved onto it.
    other.object().setActive(false);
    other.transform().setPosition(glm::vec3(30.0f, 0.0f, 0.0f));
    other.object().setActive(true);
    level.frames(3);
    EXPECT_FALSE(other.isOnSurface());
    EXPECT_EQ(other.transform().position(), glm::vec3(30.0f, 0.0f, 0.0f));
    EXPECT_FALSE(other.setDestination(glm::vec3(40.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(other.setDestination(glm::vec3(0.0f)));  // accepted; asked for once it is on the surface
    EXPECT_TRUE(other.pathPending());
    other.transform().setPosition(glm::vec3(11.5f, 0.0f, 0.0f));  // within snapping reach of the edge
    level.frames(2);
    EXPECT_TRUE(other.isOnSurface());
    EXPECT_LT(other.transform().position().x, 10.0f);
    EXPECT_FALSE(other.pathPending());

    // Destroyed, it is gone from the crowd at the next step.
    level.scene.destroy(other.object());
    level.frames(1);
    EXPECT_EQ(level.nav.agentCount(), 1);
}

TEST(NavAgent, TwoAgentsCrossingKeepApart) {
    NavLevel level;
    level.ground(glm::vec3(0.0f), glm::vec2(30.0f, 12.0f));
    NavAgent& a = level.agent(glm::vec3(-8.0f, 0.0f, 0.0f));
    NavAgent& b = level.agent(glm::vec3(8.0f, 0.0f, 0.05f));
    ASSERT_TRUE(a.setDestination(glm::vec3(8.0f, 0.0f, 0.0f)));
    ASSERT_TRUE(b.setDestination(glm::vec3(-8.0f, 0.0f, 0.0f)));
    float closest = std::numeric_limits<float>::max();
    const bool bothThere = level.runUntil(
        [&] {
            closest = std::min(closest, flatDistance(a.transform().position(), b.transform().position()));
            return a.remainingDistance() <= 0.05f && b.remainingDistance() <= 0.05f;
        },
        60 * 20);
    EXPECT_TRUE(bothThere);
    // Pushing bodies apart alone keeps them at one body width; they steer round each other early.
    EXPECT_GT(closest, 1.25f * (a.radius + b.radius));
}

TEST(NavAgent, StopHoldsItWhereItIsAndResumeWalksOn) {
    NavLevel level;
    level.ground(glm::vec3(0.0f), glm::vec2(30.0f, 10.0f));
    NavAgent& agent = level.agent(glm::vec3(-10.0f, 0.0f, 0.0f));
    ASSERT_TRUE(agent.setDestination(glm::vec3(10.0f, 0.0f, 0.0f)));
    level.frames(60);
    agent.stop();
    EXPECT_TRUE(agent.isStopped());
    level.frames(60);
    EXPECT_LT(glm::length(agent.velocity()), 0.01f);
    const glm::vec3 held = agent.transform().position();
    level.frames(30);
    EXPECT_EQ(agent.transform().position(), held);
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(agent.remainingDistance(), 10.0f - held.x, 0.1f);

    agent.resume();
    EXPECT_TRUE(level.runUntil([&] { return agent.remainingDistance() <= 0.05f; }, 60 * 10));

    agent.resetPath();
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
}

TEST(NavAgent, WithoutBrakingItKeepsItsSpeedToTheStoppingPoint) {
    NavLevel level;
    level.ground(glm::vec3(0.0f), glm::vec2(30.0f, 10.0f));
    NavAgent& braking = level.agent(glm::vec3(-10.0f, 0.0f, -2.0f));
    NavAgent& coasting = level.agent(glm::vec3(-10.0f, 0.0f, 2.0f));
    coasting.autoBraking = false;
    for (NavAgent* a : {&braking, &coasting}) {
        a->stoppingDistance = 0.3f;
        ASSERT_TRUE(a->setDestination(a->transform().position() + glm::vec3(16.0f, 0.0f, 0.0f)));
    }
    // Look at both when each is half a metre short of its stopping point.
    float brakingSpeed = -1.0f;
    float coastingSpeed = -1.0f;
    level.runUntil(
        [&] {
            if (brakingSpeed < 0.0f && braking.remainingDistance() < 0.8f)
                brakingSpeed = glm::length(braking.velocity());
            if (coastingSpeed < 0.0f && coasting.remainingDistance() < 0.8f)
                coastingSpeed = glm::length(coasting.velocity());
            return brakingSpeed >= 0.0f && coastingSpeed >= 0.0f;
        },
        60 * 10);
    EXPECT_LT(brakingSpeed, 0.9f * braking.speed);
    EXPECT_GT(coastingSpeed, 0.95f * coasting.speed);
    ASSERT_TRUE(level.runUntil(
        [&] { return glm::length(coasting.velocity()) < 0.01f && glm::length(braking.velocity()) < 0.01f; }, 60 * 5));
    level.frames(2);
    EXPECT_LE(braking.remainingDistance(), 0.3f);
    // At full speed it halts within one frame's travel of its stopping point.
    EXPECT_LE(coasting.remainingDistance(), 0.3f + coasting.speed / 60.0f);
    EXPECT_GT(coasting.remainingDistance(), 0.2f);
}

TEST(NavAgent, KeepsWalkingWhileAnObstacleMovesIntoItsWay) {
    NavLevel level;
    level.ground(glm::vec3(0.0f), glm::vec2(30.0f, 12.0f));
    BoxVolume& crate = level.obstacle(glm::vec3(0.0f, 0.0f, 30.0f), glm::vec3(2.0f, 2.0f, 6.0f));  // off the ground
    NavAgent& agent = level.agent(glm::vec3(-12.0f, 0.0f, 0.0f));
    ASSERT_TRUE(agent.setDestination(glm::vec3(12.0f, 0.0f, 0.0f)));
    level.frames(30);
    // Put down across its straight line, from z -6 to 0.
    crate.transform().setPosition(glm::vec3(0.0f, 1.0f, -3.0f));
    float lowestZPassing = std::numeric_limits<float>::max();
    const bool arrived = level.runUntil(
        [&] {
            const glm::vec3 p = agent.transform().position();
            if (std::abs(p.x) < 1.0f) lowestZPassing = std::min(lowestZPassing, p.z);
            return agent.hasPath() && agent.remainingDistance() <= 0.05f;
        },
        60 * 15);
    EXPECT_TRUE(arrived);
    EXPECT_GT(lowestZPassing, 0.3f);
}

TEST(NavAgent, MoreAgentsThanTheCrowdFirstHoldsAllWalk) {
    NavLevel level;
    NavSettings settings;
    settings.maxAgents = 2;
    level.nav.setSettings(settings);
    level.ground(glm::vec3(0.0f), glm::vec2(30.0f, 30.0f));
    std::vector<NavAgent*> agents;
    // Lanes wider than the range at which agents push each other apart.
    for (int i = 0; i < 6; ++i) {
        NavAgent& a = level.agent(glm::vec3(-10.0f, 0.0f, -12.5f + 5.0f * i));
        ASSERT_TRUE(a.setDestination(glm::vec3(10.0f, 0.0f, -12.5f + 5.0f * i)));
        agents.push_back(&a);
    }
    EXPECT_EQ(level.nav.agentCount(), 6);
    ASSERT_TRUE(level.runUntil(
        [&] {
            return std::all_of(agents.begin(), agents.end(),
                               [](const NavAgent* a) { return a->hasPath() && a->remainingDistance() <= 0.05f; });
        },
        60 * 20));
    for (int i = 0; i < 6; ++i) {
        EXPECT_LT(flatDistance(agents[i]->transform().position(), glm::vec3(10.0f, 0.0f, -12.5f + 5.0f * i)), 0.1f);
    }
}

// The same scene run twice comes out the same to the bit: building in threads, rebuilding and the
// crowd depend on nothing but the scene.
TEST(NavAgent, RunsReplayExactly) {
    auto run = [] {
        NavLevel level;
        level.ground(glm::vec3(0.0f), glm::vec2(30.0f, 20.0f));
        BoxVolume& wall = level.obstacle(glm::vec3(0.0f), glm::vec3(1.0f, 3.0f, 14.0f));
        std::vector<NavAgent*> agents;
        for (int i = 0; i < 8; ++i) {
            NavAgent& a = level.agent(glm::vec3(-12.0f + 0.9f * i, 0.0f, -8.0f + 2.1f * i));
            a.setDestination(glm::vec3(12.0f - 1.7f * i, 0.0f, 8.0f - 2.3f * i));
            agents.push_back(&a);
        }
        for (int f = 0; f < 300; ++f) {
            if (f % 12 == 0) wall.transform().setPosition(glm::vec3(0.0f, 1.5f, 0.04f * static_cast<float>(f)));
            level.frames(1);
        }
        std::vector<glm::vec3> out;
        for (const NavAgent* a : agents) out.push_back(a->transform().position());
        return out;
    };
    EXPECT_EQ(run(), run());
}

}  // namespace

// Walkers that are not agents (the bot) follow the corners: round a box, never through it, and toward
// the nearest reachable point when the goal is walled off.
TEST(NavPath, CornersGoRoundObstaclesAndStopShortOfWhatCannotBeReached) {
    NavLevel level;
    level.ground(glm::vec3(0.0f), glm::vec2(20.0f, 20.0f));
    level.obstacle(glm::vec3(0.0f), glm::vec3(6.0f, 2.0f, 6.0f));
    level.frames(1);
    const std::vector<glm::vec3> corners = level.nav.pathCorners({-9, 0, 0}, {9, 0, 0});
    ASSERT_GE(corners.size(), 3u) << "a straight line would cross the box";
    EXPECT_NEAR(corners.front().x, -9.0f, 0.3f);
    EXPECT_NEAR(corners.back().x, 9.0f, 0.3f);
    for (std::size_t i = 1; i < corners.size(); ++i) {
        // Sample each leg: every point stays outside the box.
        for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
            const glm::vec3 p = glm::mix(corners[i - 1], corners[i], t);
            EXPECT_GE(std::max(std::abs(p.x), std::abs(p.z)), 3.0f) << "leg " << i << " at t " << t;
        }
    }
    EXPECT_TRUE(level.nav.pathCorners({-9, 0, 0}, {60, 0, 0}).empty()) << "the goal is off the surface";

    NavLevel walled;
    walled.ground(glm::vec3(0.0f), glm::vec2(20.0f, 6.0f));
    walled.obstacle(glm::vec3(0.0f), glm::vec3(1.0f, 3.0f, 8.0f));
    walled.frames(1);
    const std::vector<glm::vec3> partial = walled.nav.pathCorners({-8, 0, 0}, {8, 0, 0});
    ASSERT_FALSE(partial.empty());
    EXPECT_LT(partial.back().x, 0.0f) << "it ends on this side of the wall";
}
