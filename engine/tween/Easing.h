#pragma once

#include <cstdint>

namespace engine {

// The shape of a tween's progress. Every curve maps 0 to 0 and 1 to 1, except the flash, which ends
// at 0 after an even number of trips (see Easing::flash).
enum class Ease : std::uint8_t {
    Linear,
    QuadIn, QuadOut, QuadInOut,
    CubicIn, CubicOut, CubicInOut,
    QuartIn, QuartOut, QuartInOut,
    SineIn, SineOut, SineInOut,
    ExpoIn, ExpoOut, ExpoInOut,
    CircIn, CircOut, CircInOut,
    BackIn, BackOut, BackInOut,          // overshoots a little (about 10 %) on the way
    ElasticIn, ElasticOut, ElasticInOut, // rings around the end (or the start) before settling
    BounceIn, BounceOut, BounceInOut,    // bounces like a dropped ball
    FlashInOut,                          // travels start → end → start ... (two trips unless told)
};

// An easing curve with its parameter: f(t) for t in 0..1 (t outside is clamped).
class Easing {
public:
    Easing(Ease curve = Ease::Linear) : curve_(curve) {}  // NOLINT: a curve converts to its easing
    // A flash of `trips` trips between the ends, each one eased in and out: odd counts end at 1,
    // even counts end back at 0; fewer than 1 counts as 1.
    static Easing flash(int trips);

    float operator()(float t) const;                 // the eased progress at t
    Ease curve() const { return curve_; }           // which curve
    int trips() const { return trips_; }            // trips of a flash (2 unless told)
    bool operator==(const Easing&) const = default;

private:
    Ease curve_;
    int trips_ = 2;
};

}  // namespace engine
