#pragma once

#include "engine/store/AppIdentity.h"

// Whose stores the store's tests make: a program of their own, so nothing here leans on the values
// of the program that ships the runtime.
inline constexpr engine::AppIdentity kTestApp{"store-test", 0x54657374, "the store test"};
