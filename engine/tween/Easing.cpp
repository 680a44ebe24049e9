/*
 * Turns raw progress into eased progress. Easing::operator() answers t at or beyond either end
 * itself and passes the values between to inside(), which picks one formula per curve; the power,
 * sine and bounce helpers are each shared by several of its cases. Nothing is remembered between
 * calls: the result follows from the curve, t and the trip count alone. Back and Elastic results
 * can leave 0..1, so a caller that needs a bound has to clamp them.
 */
#include "engine/tween/Easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;         // the classic overshoot of about 10 %
// BackInOut halves the height of each side, which would shrink its overshoot; the larger constant,
// about 2.595, brings it back to about 10 %.
constexpr float kBackInOut = kBack * 1.525f;

float powerIn(float t, int p) { return std::pow(t, static_cast<float>(p)); }
float powerOut(float t, int p) { return 1.0f - std::pow(1.0f - t, static_cast<float>(p)); }
float powerInOut(float t, int p) {
    const float fp = static_cast<float>(p);
    // The factor 2^(p-1) makes the halves meet: for p = 3 at t = 0.5 the left gives 4 * 0.125 =
    // 0.5 and the right 1 - 1/2 = 0.5.
    return t < 0.5f ? std::pow(2.0f, fp - 1.0f) * std::pow(t, fp) : 1.0f - std::pow(-2.0f * t + 2.0f, fp) / 2.0f;
}

float bounceOut(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    // Four arcs of one parabola, each shifted so that it joins the last at height 1. At t = 1/d
    // the first gives 1, and the second gives 0.25 + 0.75 = 1.
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float sineInOut(float t) { return -(std::cos(kPi * t) - 1.0f) / 2.0f; }

// The curves between the ends; 0 and 1 themselves are answered before we get here.
float inside(Ease curve, float t, int trips) {
    switch (curve) {
        case Ease::Linear: return t;
        case Ease::QuadIn: return powerIn(t, 2);
        case Ease::QuadOut: return powerOut(t, 2);
        case Ease::QuadInOut: return powerInOut(t, 2);
        case Ease::CubicIn: return powerIn(t, 3);
        case Ease::CubicOut: return powerOut(t, 3);
        case Ease::CubicInOut: return powerInOut(t, 3);
        case Ease::QuartIn: return powerIn(t, 4);
        case Ease::QuartOut: return powerOut(t, 4);
        case Ease::QuartInOut: return powerInOut(t, 4);
        case Ease::SineIn: return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::SineOut: return std::sin(t * kPi / 2.0f);
        case Ease::SineInOut: return sineInOut(t);
        // At t = 0 this would give 2^-10, about 0.001, so the curve relies on operator() for an
        // exact 0.
        case Ease::ExpoIn: return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::ExpoOut: return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::ExpoInOut:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case Ease::CircIn: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::CircOut: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::CircInOut:
            // Each half keeps its square root's argument from going negative: 2t stays below 1 on
            // the left, and 2 - 2t is at most 1 on the right.
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) / 2.0f;
        case Ease::BackIn: return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::BackOut: {
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Ease::BackInOut: {
            // u runs over 0..2; the right half works on u - 2, from -1 up to 0, and so mirrors the
            // left.
            const float u = 2.0f * t;
            return t < 0.5f ? (u * u * ((kBackInOut + 1.0f) * u - kBackInOut)) / 2.0f
                            : ((u - 2.0f) * (u - 2.0f) * ((kBackInOut + 1.0f) * (u - 2.0f) + kBackInOut) + 2.0f) / 2.0f;
        }
        case Ease::ElasticIn: {
            // One full swing takes 0.3 of t, while the power of two sets how large the swing is.
            constexpr float c = 2.0f * kPi / 3.0f;
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c);
        }
        case Ease::ElasticOut: {
            constexpr float c = 2.0f * kPi / 3.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * c) + 1.0f;
        }
        case Ease::ElasticInOut: {
            constexpr float c = 2.0f * kPi / 4.5f;
            const float s = std::sin((20.0f * t - 11.125f) * c);
            return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * s) / 2.0f
                            : (std::pow(2.0f, -20.0f * t + 10.0f) * s) / 2.0f + 1.0f;
        }
        // Turning both time and height round makes the ball's bounces come first.
        case Ease::BounceIn: return 1.0f - bounceOut(1.0f - t);
        case Ease::BounceOut: return bounceOut(t);
        case Ease::BounceInOut:
            return t < 0.5f ? (1.0f - bounceOut(1.0f - 2.0f * t)) / 2.0f : (1.0f + bounceOut(2.0f * t - 1.0f)) / 2.0f;
        case Ease::FlashInOut: {
            // Equal trips; even trips go out to 1, odd ones come back to 0.
            const float at = t * static_cast<float>(trips);
            // Rounding can lift at to trips when t is just under 1; the cap keeps that in the last
            // trip. With 2 trips, t = 0.75 gives at = 1.5, so trip 1 is half done and the result
            // is 0.5.
            const int trip = std::min(static_cast<int>(at), trips - 1);
            const float s = sineInOut(at - static_cast<float>(trip));
            return trip % 2 == 0 ? s : 1.0f - s;
        }
    }
    // Every enumerator returns above, so only a value cast from outside the enum gets here, and it
    // plays as linear.
    return t;
}

}  // namespace

Easing Easing::flash(int trips) {
    Easing e(Ease::FlashInOut);
    e.trips_ = std::max(1, trips);
    return e;
}

float Easing::operator()(float t) const {
    // The ends are answered exactly, so a tween lands on its end value with no rounding.
    if (t <= 0.0f) return 0.0f;
    // An even flash finishes on a trip back, so its exact end is 0.
    if (t >= 1.0f) return curve_ == Ease::FlashInOut && trips_ % 2 == 0 ? 0.0f : 1.0f;
    return inside(curve_, t, trips_);
}

}  // namespace engine
