/*
 * Passes typed reads and writes of saved keys to one settings store, which store() picks afresh on
 * each call. An attached store wins; otherwise an in-memory one is made on first need. The
 * ensureDefault overloads write a first value only where none is stored, then read back through
 * get.
 */
#include "game/core/SavedProgress.h"

#include <memory>

#include "engine/store/SettingsStore.h"

namespace game {

namespace {

engine::SettingsStore* attachedStore = nullptr;

// The stand-in for runs that attached nothing; made on first use, so an attached game never pays for it.
std::unique_ptr<engine::SettingsStore>& standIn() {
    static std::unique_ptr<engine::SettingsStore> store;
    return store;
}

}  // namespace

void SavedProgress::attach(engine::SettingsStore* store) {
    if (!store) {
        detach();
        return;
    }
    attachedStore = store;
}

void SavedProgress::detach() {
    attachedStore = nullptr;
    standIn().reset();
}

engine::SettingsStore& SavedProgress::store() {
    if (attachedStore) return *attachedStore;
    auto& fallback = standIn();
    if (!fallback) fallback = engine::SettingsStore::openInMemory();
    return *fallback;
}

int SavedProgress::get(const IntKey& key) { return store().getInt(key.name, key.absent); }
float SavedProgress::get(const FloatKey& key) { return store().getFloat(key.name, key.absent); }
std::string SavedProgress::get(const StringKey& key) { return store().getString(key.name, key.absent); }

void SavedProgress::set(const IntKey& key, int value) { store().setInt(key.name, value); }
void SavedProgress::set(const FloatKey& key, float value) { store().setFloat(key.name, value); }
void SavedProgress::set(const StringKey& key, std::string_view value) { store().setString(key.name, value); }

int SavedProgress::ensureDefault(const IntKey& key) {
    // Other kinds of key stay unwritten, so has() still reports them absent afterwards.
    if (key.whenAbsent == WhenAbsent::DefaultWritten && !hasName(key.name)) set(key, key.absent);
    return get(key);
}

float SavedProgress::ensureDefault(const FloatKey& key) {
    if (key.whenAbsent == WhenAbsent::DefaultWritten && !hasName(key.name)) set(key, key.absent);
    return get(key);
}

std::string SavedProgress::ensureDefault(const StringKey& key) {
    if (key.whenAbsent == WhenAbsent::DefaultWritten && !hasName(key.name)) set(key, key.absent);
    return get(key);
}

int SavedProgress::ensureDefault(const IntKey& key, int sceneValue) {
    // whenAbsent is not consulted here: any absent key takes the scene's value.
    if (!hasName(key.name)) set(key, sceneValue);
    return get(key);
}

bool SavedProgress::has(const FlagKey& key) { return hasName(key.name); }
// has() looks only for the key's presence, so storing 0 would leave the flag set; clearing it
// means deleting the key.
void SavedProgress::mark(const FlagKey& key) { store().setInt(key.name, 1); }
void SavedProgress::deleteKey(const FlagKey& key) { deleteName(key.name); }

bool SavedProgress::hasName(std::string_view name) { return store().has(name); }
void SavedProgress::deleteName(std::string_view name) { store().deleteKey(name); }

}  // namespace game
