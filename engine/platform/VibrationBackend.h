#pragma once

namespace engine {

// Where Vibration sends its buzzes: a gamepad's rumble in the window, a phone's motor elsewhere.
class VibrationBackend {
public:
    virtual ~VibrationBackend() = default;
    virtual void vibrate(int milliseconds) = 0;  // one buzz of that length
};

}  // namespace engine
