// An error raised while the game runs (here a customer spawner's template that cannot be built) comes
// out of the frame as the loader's clear error, naming the file; nothing aborts, and the game still
// tears down cleanly with its progress in the store.
#include <gtest/gtest.h>

#include <string>

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/assets/AssetError.h"
#include "engine/store/SettingsStore.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/ranch/CustomerCreater.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(ErrorDuringPlay, ABadTemplateBuiltByATimedRoutineReachesTheFrameAsAClearError) {
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    game::SavedProgress::mark(game::SaveKeys::buyZone("sheep"));
    {
        app::GameSession session(LARIAT_SOURCE_DIR "/assets", 3);
        session.startAndSettle(kFrame);
        engine::Scene& scene = session.scene();
        std::vector<game::CustomerCreater*> spawners = scene.findComponents<game::CustomerCreater>();
        ASSERT_FALSE(spawners.empty()) << "the first level has a pen that sends customers";
        // As if the customer's template went bad under a running game.
        for (game::CustomerCreater* s : spawners) s->customerPrefab = engine::TemplateRef{"templates/no-such-customer.json"};

        // The bot pens sheep; the pen's routine then builds a customer from the bad template.
        app::AutoplayBot bot(scene);
        bot.setShopping(false);
        std::string error;
        for (int i = 0; i < 240 * 60 && error.empty(); ++i) {
            bot.step();
            try {
                scene.frame(kFrame);
            } catch (const engine::AssetError& e) {
                error = e.what();
            }
        }
        ASSERT_FALSE(error.empty()) << "a customer was due within four minutes of penning";
        EXPECT_NE(error.find("templates/no-such-customer.json"), std::string::npos) << error;

        // The failed routine is over; the frames after it run (the app stops here, a test may go on).
        for (int i = 0; i < 30; ++i) {
            try {
                scene.frame(kFrame);
            } catch (const engine::AssetError&) {
                // other pens' routines may meet the same template
            }
        }
        EXPECT_GT(game::SavedProgress::get(game::SaveKeys::Score), 0.0f);
    }
}

}  // namespace
