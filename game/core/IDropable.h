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
    // It has been put into a pen: the pen's standing places, the animals already inside, and its kind.
    virtual void Dropped(std::vector<engine::ObjectRef>& fencePosition, std::vector<engine::ObjectRef>& fenchAnimalList,
                         Enums animalType) = 0;

protected:
    IDropable() = default;
    IDropable(const IDropable&) = default;
    IDropable& operator=(const IDropable&) = default;
};

}  // namespace game
