// Completing a level by hand, as a tester does: the debug panel (a run started with --debug) opened,
// then its "Complete this level". Players complete a level only through its goal.
#pragma once

#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/debug/DebugController.h"

namespace debugtest {

inline testing::AssertionResult completeThroughDebugPanel(app::GameSession& session) {
    session.setDebugTools(true);
    engine::Scene& scene = session.scene();
    engine::SceneObject* panel = scene.find("Interface/Debug");
    game::DebugController* debug = panel ? panel->getComponent<game::DebugController>() : nullptr;
    if (!debug) return testing::AssertionFailure() << "no debug panel at Interface/Debug";
    debug->OpenDebug();
    engine::SceneObject* o = scene.find("Interface/Debug/Menu/Complete");
    engine::Button* button = o ? o->getComponent<engine::Button>() : nullptr;
    if (!button || !o->activeInHierarchy() || !button->click())
        return testing::AssertionFailure() << "\"Complete this level\" did not click";
    return testing::AssertionSuccess();
}

}  // namespace debugtest
