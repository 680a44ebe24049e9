#pragma once

namespace engine {
class SettingsStore;
}

namespace game {

// The saved progress kept on one settings store for exactly as long as this lives, so that no early
// return or failed check can leave the game writing into a store that is already closed. The store must
// outlive it. One lives at a time: ending it detaches whatever is attached.
class SavedProgressAttachment {
public:
    explicit SavedProgressAttachment(engine::SettingsStore& store);  // attaches `store` to the saved progress
    ~SavedProgressAttachment();                                      // detaches it: a fresh stand-in again
    SavedProgressAttachment(const SavedProgressAttachment&) = delete;             // one attachment, one end
    SavedProgressAttachment& operator=(const SavedProgressAttachment&) = delete;  // likewise
};

}  // namespace game
