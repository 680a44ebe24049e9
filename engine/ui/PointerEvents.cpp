#include "engine/ui/PointerEvents.h"

// The component is only its three signals; the interface system raises them.
