#pragma once

namespace game {

// The game's one vibration call: buzzes the device for that long, but only while the interface
// layer's vibration switch is on (and not at all without an interface layer).
class Vibration {
public:
    static void Vibrate(long milliseconds);  // one buzz of `milliseconds`
};

}  // namespace game
