// A level as a player who bought its expansion finds it, for tests that play a level opened.
#pragma once

#include "app/GameSession.h"
#include "engine/scene/Scene.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/shop/BuyExpandArea.h"
#include "game/shop/ExpandGame.h"

namespace leveltest {

// Marks, in the attached store, the standing level's own expansion flag and its expansion zone's key
// (each level names its own), then loads the level again: it comes back with the wall and rocks gone.
// The load happens at the end of the next frame.
inline void reloadWithExpansionBought(app::GameSession& session) {
    engine::Scene& scene = session.scene();
    for (game::ExpandGame* e : scene.findComponents<game::ExpandGame>(true))
        game::SavedProgress::mark(game::SaveKeys::expansion(e->saveExpand));
    for (game::BuyExpandArea* z : scene.findComponents<game::BuyExpandArea>(true))
        game::SavedProgress::mark(game::SaveKeys::buyZone(z->saveName));
    session.scenes().loadScene(session.scenes().activeSceneIndex());
}

}  // namespace leveltest
