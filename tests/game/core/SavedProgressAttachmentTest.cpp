#include <memory>

#include <gtest/gtest.h>

#include "engine/store/SettingsStore.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"

namespace {

using game::SavedProgress;
using game::SavedProgressAttachment;
using game::SaveKeys;

TEST(SavedProgressAttachment, WhileItLivesEveryWriteGoesToTheStoreAndAfterItTheStandInTakesOver) {
    auto store = engine::SettingsStore::openInMemory();
    {
        const SavedProgressAttachment attached(*store);
        EXPECT_EQ(&SavedProgress::store(), store.get());
        SavedProgress::set(SaveKeys::Level, 3);
        EXPECT_EQ(store->getInt("Level"), 3);
    }
    EXPECT_NE(&SavedProgress::store(), store.get());
    EXPECT_EQ(SavedProgress::get(SaveKeys::Level), 0) << "a fresh stand-in, not the store just left";
    SavedProgress::set(SaveKeys::Level, 8);
    EXPECT_EQ(store->getInt("Level"), 3) << "the store is no longer written";
    SavedProgress::detach();
}

TEST(SavedProgressAttachment, AnEarlyReturnStillEndsIt) {
    auto store = engine::SettingsStore::openInMemory();
    // The attachment is a local, so its destructor runs on either way out. Leaving early keeps the
    // 4 and skips the 5.
    const auto writeAndLeave = [&store](bool leaveEarly) {
        const SavedProgressAttachment attached(*store);
        SavedProgress::set(SaveKeys::Level, 4);
        if (leaveEarly) return;
        SavedProgress::set(SaveKeys::Level, 5);
    };
    writeAndLeave(true);
    EXPECT_EQ(store->getInt("Level"), 4);
    EXPECT_NE(&SavedProgress::store(), store.get());
    // Closes the store before the next write, which would reach a dead object if the attachment
    // were still in force.
    store.reset();
    SavedProgress::set(SaveKeys::Level, 6);  // into the stand-in: the closed store is not touched
    EXPECT_EQ(SavedProgress::get(SaveKeys::Level), 6);
    SavedProgress::detach();
}

}  // namespace
