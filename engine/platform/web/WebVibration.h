#pragma once

#include "engine/platform/VibrationBackend.h"

namespace engine {

class Vibration;

// Buzzes through the browser's vibration call where the device has one (phones); elsewhere nothing.
// Attaches itself to `vibration` for as long as it lives.
class WebVibration : public VibrationBackend {
public:
    explicit WebVibration(Vibration& vibration);
    ~WebVibration() override;
    WebVibration(const WebVibration&) = delete;
    WebVibration& operator=(const WebVibration&) = delete;

    void vibrate(int milliseconds) override;  // one buzz; ignored where the browser cannot
    static bool available();                  // whether this browser offers vibration at all

private:
    Vibration& vibration_;
};

}  // namespace engine
