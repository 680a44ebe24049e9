#pragma once

#include <string_view>

#include "game/core/WhenAbsent.h"

namespace game {

// A saved key that holds a value of one type, which it is always written and read with.
template <class T>
struct SaveKey {
    std::string_view name;   // the key in the settings store, letter for letter
    T absent;                // what a read gives while nothing is stored; what ensureDefault writes
    WhenAbsent whenAbsent;   // whether, and with what, the key is written before its first read
};

using IntKey = SaveKey<int>;                  // a 32-bit int key
using FloatKey = SaveKey<float>;              // a float key
using StringKey = SaveKey<std::string_view>;  // a string key

}  // namespace game
