#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Volume.h"
#include "engine/scene/Scene.h"

// Counts the trigger callbacks its object gets, optionally writes them into a shared journal as
// "enter A<B" (A's component heard that B's volume entered), and can react from inside a callback.
class Recorder : public engine::Component {
public:
    struct Counts {
        int enters = 0;
        int stays = 0;
        int exits = 0;
        bool operator==(const Counts&) const = default;
    };

    Counts counts;
    std::vector<std::string>* journal = nullptr;
    std::vector<double> enterTimes;   // game time of each enter
    std::vector<std::string> others;  // object names of the other side, one per call
    std::function<void(const std::string& kind, engine::Volume& other)> react;

    // The counts gained since the last call.
    Counts take() {
        const Counts now{counts.enters - seen_.enters, counts.stays - seen_.stays, counts.exits - seen_.exits};
        seen_ = counts;
        return now;
    }

protected:
    void onTriggerEnter(engine::Volume& other) override {
        ++counts.enters;
        enterTimes.push_back(scene().clock().time());
        note("enter", other);
    }
    void onTriggerStay(engine::Volume& other) override {
        ++counts.stays;
        note("stay", other);
    }
    void onTriggerExit(engine::Volume& other) override {
        ++counts.exits;
        note("exit", other);
    }

private:
    void note(const std::string& kind, engine::Volume& other) {
        others.push_back(other.object().name());
        if (journal) journal->push_back(kind + " " + object().name() + "<" + other.object().name());
        if (react) react(kind, other);
    }
    Counts seen_;
};

inline std::ostream& operator<<(std::ostream& out, const Recorder::Counts& c) {
    return out << "{enters " << c.enters << ", stays " << c.stays << ", exits " << c.exits << "}";
}
