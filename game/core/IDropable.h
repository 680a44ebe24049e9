#pragma once

#include <vector>

#include "engine/scene/Handle.h"
#include "game/core/Enums.h"

namespace game {

// What a pen asks of something carried on the stack.
class IDropable {
public:
    virtual ~IDropable() = default;
    // The thing's kind, matched against the pen's.
    virtual Enums MyType() = 0;
    // Asked into a place that takes `animalType`, with its standing spots: true when the thing has left
    // the stack for one of them, so that the place lists it in its own record.
    virtual bool Dropped(const std::vector<engine::ObjectRef>& fencePosition, Enums animalType) = 0;

protected:
    IDropable() = default;
    IDropable(const IDropable&) = default;
    IDropable& operator=(const IDropable&) = default;
};

}  // namespace game
