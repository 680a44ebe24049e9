#include "engine/scene/CastMemo.h"

#include <cstdint>

namespace engine {

std::size_t CastMemo::home(const std::type_info& type) const {
    // Keyed by the type_info's address, which is one per type here: the libraries are linked
    // statically. Were a type ever to show up under a second address it would only get a second slot.
    const auto bits = reinterpret_cast<std::uintptr_t>(&type);
    return static_cast<std::size_t>(((bits >> 4) * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
}

unsigned CastMemo::find(const std::type_info& type) const {
    if (slots_.empty()) return kUnknown;
    for (std::size_t i = home(type);; i = (i + 1) & (slots_.size() - 1)) {
        const Slot& s = slots_[i];
        if (s.type == &type) return s.answer;
        if (!s.type) return kUnknown;
    }
}

void CastMemo::note(const std::type_info& type, unsigned answer) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    for (std::size_t i = home(type);; i = (i + 1) & (slots_.size() - 1)) {
        Slot& s = slots_[i];
        if (s.type == &type) return;
        if (!s.type) {
            s = {&type, answer};
            ++used_;
            return;
        }
    }
}

void CastMemo::grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    used_ = 0;
    for (const Slot& s : old) {
        if (s.type) note(*s.type, s.answer);
    }
}

}  // namespace engine
