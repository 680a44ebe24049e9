#include "app/GameSession.h"

#include <cstdlib>
#include <string>

#include "app/EngineComponents.h"
#include "engine/anim/StateGraphLibrary.h"
#include "engine/nav/NavWorld.h"
#include "engine/ui/Font.h"
#include "game/GameComponents.h"
#include "game/debug/DebugController.h"
#include "game/core/GameContent.h"

namespace app {

namespace {
// Registered before the library reads a file: a scene may name any of them, and any icon, sound or
// pose of the game. LARIAT_FONT names another interface font, for trying one out.
engine::ComponentRegistry& registered(engine::ComponentRegistry& registry) {
    registerEngineComponents(registry);
    game::registerGameComponents(registry);
    game::registerGameContent();
    const char* font = std::getenv("LARIAT_FONT");
    engine::Font::setDefaultPath(font ? std::string(font) : std::string());
    return registry;
}
}  // namespace

GameSession::GameSession(const std::filesystem::path& assets, std::uint64_t seed, LevelCheck check)
    : scene_(seed),
      library_(assets, registered(registry_), scene_),
      scenes_(library_, scene_, library_.readBuildList()),
      launchScene_(library_.readLaunchScene()) {
    // State graphs come from the same assets folder; they must be reachable before any machine is made.
    engine::StateGraphLibrary& graphs = scene_.system<engine::StateGraphLibrary>();
    game::registerGameStateCallbacks(graphs.callbacks());
    graphs.useAssets(library_);
    // A broken later level is refused now, not when the player gets there.
    if (check == LevelCheck::AtOnce) checkLevels();
    // Each level's walkable surface is built as it loads, so its first frame has it whole.
    engine::NavWorld& nav = scene_.system<engine::NavWorld>();
    scenes_.sceneLoaded.add(&nav, [&nav](int) { nav.build(); });
}

void GameSession::checkLevels() { scenes_.validateBuildList(); }

void GameSession::start() {
    if (launchScene_.empty()) {
        scenes_.loadSceneNow(0);
        return;
    }
    scenes_.openScene(launchScene_);
}

void GameSession::setDebugTools(bool on) {
    for (game::DebugController* debug : scene_.findComponents<game::DebugController>(true)) debug->SetAvailable(on);
}

void GameSession::startAndSettle(float frameTime) {
    start();
    for (int i = 0; i < 10 && scenes_.activeSceneIndex() < 0; ++i) scene_.frame(frameTime);
}

}  // namespace app
