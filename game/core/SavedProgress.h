#pragma once

#include <string>
#include <string_view>

#include "game/core/FlagKey.h"
#include "game/core/SaveKey.h"

namespace engine {
class SettingsStore;
}

namespace game {

// The game's saved progress: typed reads and writes of the SaveKeys over the settings store the app
// attaches at start (tests attach an in-memory one). Every write is kept the moment it is made.
// Until a store is attached, a fresh in-memory store stands in: the run works, nothing outlives it.
class SavedProgress {
public:
    SavedProgress() = delete;

    static void attach(engine::SettingsStore* store);  // every later read and write goes to `store`; null detaches
    static void detach();                               // back to a fresh stand-in store
    static engine::SettingsStore& store();              // the store in use now

    static int get(const IntKey& key);             // the stored int, or the key's default
    static float get(const FloatKey& key);         // the stored float, or the key's default
    static std::string get(const StringKey& key);  // the stored string, or the key's default
    static void set(const IntKey& key, int value);                 // stores an int
    static void set(const FloatKey& key, float value);             // stores a float
    static void set(const StringKey& key, std::string_view value);  // stores a string

    // For a key whose default is written when absent: writes it if absent. Returns what is stored now
    // (the default read, for keys whose default is not written).
    static int ensureDefault(const IntKey& key);
    static float ensureDefault(const FloatKey& key);
    static std::string ensureDefault(const StringKey& key);
    // Writes `sceneValue` if the key is absent (keys that take their first value from the scene).
    static int ensureDefault(const IntKey& key, int sceneValue);

    static bool has(const FlagKey& key);        // the flag is set: the step is done
    static void mark(const FlagKey& key);       // sets the flag (the int 1)
    static void deleteKey(const FlagKey& key);  // clears the flag

    // Whether any value is stored under the key.
    template <class T>
    static bool has(const SaveKey<T>& key) {
        return hasName(key.name);
    }
    // Removes the key; later reads give its default again.
    template <class T>
    static void deleteKey(const SaveKey<T>& key) {
        deleteName(key.name);
    }

private:
    static bool hasName(std::string_view name);
    static void deleteName(std::string_view name);
};

}  // namespace game
