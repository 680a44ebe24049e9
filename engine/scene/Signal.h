#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/time/RoutineScheduler.h"

namespace engine {

// An ordered list of (receiver, handler). Raising walks the list as it stood when the raise began,
// so handlers may subscribe or unsubscribe anyone, themselves included, while it runs.
template <class... Args>
class Signal {
public:
    // Appends receiver->method; the same pair may be added more than once.
    template <class R>
    void add(R* receiver, void (R::*method)(Args...)) {
        Entry e{receiver, CallKey::of(method), [receiver, method](Args... a) { (receiver->*method)(a...); }};
        auto next = std::make_shared<std::vector<Entry>>(*list_);
        next->push_back(std::move(e));
        list_ = std::move(next);
    }
    // Appends a plain function on behalf of `receiver` (who removes it with removeAll).
    void add(const void* receiver, std::function<void(Args...)> fn) {
        auto next = std::make_shared<std::vector<Entry>>(*list_);
        next->push_back(Entry{receiver, CallKey{}, std::move(fn)});
        list_ = std::move(next);
    }
    // Removes every handler `receiver` added.
    void removeAll(const void* receiver) {
        auto next = std::make_shared<std::vector<Entry>>(*list_);
        std::erase_if(*next, [&](const Entry& e) { return e.receiver == receiver; });
        list_ = std::move(next);
    }
    // Removes the last occurrence of receiver->method; nothing happens if it is not there.
    template <class R>
    void remove(R* receiver, void (R::*method)(Args...)) {
        const CallKey key = CallKey::of(method);
        for (std::size_t i = list_->size(); i-- > 0;) {
            const Entry& e = (*list_)[i];
            if (e.receiver == receiver && e.key == key) {
                auto next = std::make_shared<std::vector<Entry>>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = std::move(next);
                return;
            }
        }
    }
    // Calls every handler in subscription order; with none, nothing happens.
    void raise(Args... args) const {
        const std::shared_ptr<const std::vector<Entry>> snapshot = list_;
        for (const Entry& e : *snapshot) e.fn(args...);
    }
    std::size_t size() const { return list_->size(); }  // handlers subscribed now
    bool empty() const { return list_->empty(); }       // none subscribed
    void clear() { list_ = std::make_shared<std::vector<Entry>>(); }  // drops every handler

private:
    struct Entry {
        const void* receiver;
        CallKey key;
        std::function<void(Args...)> fn;
    };
    std::shared_ptr<const std::vector<Entry>> list_ = std::make_shared<std::vector<Entry>>();
};

}  // namespace engine
