#pragma once

#include "engine/platform/VibrationBackend.h"

namespace engine {

class Vibration;

// Buzzes the first connected gamepad that can rumble; with none, nothing happens.
class SdlVibration : public VibrationBackend {
public:
    explicit SdlVibration(Vibration& vibration);  // attaches to `vibration`
    ~SdlVibration() override;                     // detaches
    SdlVibration(const SdlVibration&) = delete;
    SdlVibration& operator=(const SdlVibration&) = delete;

    void vibrate(int milliseconds) override;

private:
    Vibration& vibration_;
};

}  // namespace engine
