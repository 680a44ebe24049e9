/*
 * Forwards construction and destruction to static SavedProgress calls; the object itself holds no
 * reference to the store.
 */
#include "game/core/SavedProgressAttachment.h"

#include "game/core/SavedProgress.h"

namespace game {

SavedProgressAttachment::SavedProgressAttachment(engine::SettingsStore& store) { SavedProgress::attach(&store); }

SavedProgressAttachment::~SavedProgressAttachment() { SavedProgress::detach(); }

}  // namespace game
