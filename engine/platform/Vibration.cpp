/*
 * Counts and totals each positive request before forwarding it, so the figures grow even with no
 * backend attached.
 */
#include "engine/platform/Vibration.h"

#include "engine/platform/VibrationBackend.h"

namespace engine {

void Vibration::vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    ++count_;
    last_ = milliseconds;
    total_ += milliseconds;
    if (backend_) backend_->vibrate(milliseconds);
}

void Vibration::attach(VibrationBackend* backend) { backend_ = backend; }

}  // namespace engine
