#pragma once

#include <cstddef>
#include <typeinfo>
#include <vector>

namespace engine {

// Remembers a small answer per dynamic type: for componentCast, whether a cast to one class succeeds;
// for the interface, which of its roles a component plays. A dynamic_cast that fails compares type names
// as strings at every step up the class tree, and the runtime looks components up by type on every frame
// (the interface for each element, the game for its peers), so the real casts run once per dynamic type.
class CastMemo {
public:
    static constexpr unsigned kUnknown = ~0u;  // what find gives for a type not noted yet

    unsigned find(const std::type_info& type) const;      // the answer noted for `type`, or kUnknown
    void note(const std::type_info& type, unsigned answer);  // notes the answer for `type`

private:
    struct Slot {
        const std::type_info* type = nullptr;
        unsigned answer = 0;
    };
    std::size_t home(const std::type_info& type) const;
    void grow();

    std::vector<Slot> slots_;  // open addressing by the type's address; a power of two long, never over half full
    std::size_t used_ = 0;
};

}  // namespace engine
