#pragma once

// The real assets folder with every component and state callback the game registers, for tests that
// build level pieces from the shipped templates.

#include <memory>

#include "engine/anim/StateGraphLibrary.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/PlatformComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/runtime/RuntimeComponents.h"
#include "engine/scene/Scene.h"
#include "game/GameComponents.h"

namespace gametest {

struct GameAssets {
    explicit GameAssets(engine::Scene& scene) {
        engine::registerRuntimeComponents(registry);
        engine::registerPlatformComponents(registry);
        engine::registerRenderComponents(registry);
        game::registerGameComponents(registry);
        library = std::make_unique<engine::AssetLibrary>(LARIAT_SOURCE_DIR "/assets", registry, scene);
        engine::StateGraphLibrary& graphs = scene.system<engine::StateGraphLibrary>();
        game::registerGameStateCallbacks(graphs.callbacks());
        graphs.useAssets(*library);
    }
    engine::ComponentRegistry registry;
    std::unique_ptr<engine::AssetLibrary> library;
};

}  // namespace gametest
