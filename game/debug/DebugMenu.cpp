#include "game/debug/DebugMenu.h"

// A marker: the debug controller finds the panel by it.
