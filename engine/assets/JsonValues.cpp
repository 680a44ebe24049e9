/*
 * Checks and converts single JSON values, reporting failure through `error` or an empty result so
 * that the caller can add the file and field. toFloat guards the range of one number, readFloats
 * applies it across an array, and readRotation uses readFloats for both of its forms. The messages
 * quote the offending value through shortText, which keeps them short however large it is.
 */
#include "engine/assets/JsonValues.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/scene/Angles.h"

namespace engine::jsonvalues {

std::string shortText(const nlohmann::json& value) {
    std::string text = value.dump();
    constexpr std::size_t kLimit = 48;
    // The limit includes the dots: 45 characters of text and "..." make 48.
    if (text.size() > kLimit) text = text.substr(0, kLimit - 3) + "...";
    return text;
}

const nlohmann::json* member(const nlohmann::json& node, std::string_view key) {
    // find gives end() for a value that is not an object, so that also yields null. The pointer
    // returned is into node and lives no longer than it does.
    auto it = node.find(key);
    return it == node.end() ? nullptr : &*it;
}

std::string joinKeys(std::span<const std::string_view> keys) {
    std::string out;
    for (std::string_view k : keys) out += (out.empty() ? "" : ", ") + std::string(k);
    return out;
}

bool knownKeys(const nlohmann::json& node, std::span<const std::string_view> allowed, std::string& key,
               std::string& error) {
    // The library's default object keeps its keys sorted, so the first unknown key is the first by
    // name, not by place in the file.
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
        key = it.key();
        error = "unknown key '" + key + "' (expected one of: " + joinKeys(allowed) + ")";
        return false;
    }
    return true;
}

// A value that is not stored as a float is taken to be a whole number, so callers check is_number
// first.
bool toFloat(const nlohmann::json& value, float& out, std::string& error) {
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Text never parses to infinity or NaN (the parser refuses such numbers); only a live object
        // written out for a clone can hold one, and the copy keeps it as it was.
        if (std::isfinite(d) && std::fabs(d) > static_cast<double>(FLT_MAX)) {
            error = "number out of range for a float (at most 3.4e38 either way): " + shortText(value);
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }
    // Every 64-bit whole number fits a float's range, rounded.
    if (value.is_number_unsigned()) {
        // Precision can be lost beyond 24 bits: 16777217 becomes 16777216.
        out = static_cast<float>(value.get<std::uint64_t>());
    } else {
        out = static_cast<float>(value.get<std::int64_t>());
    }
    return true;
}

bool readFloats(const nlohmann::json& value, float* out, std::size_t n, std::string& error) {
    // Types are checked before the count, so a mixed array is reported as not being numbers
    // whatever its length. An empty array passes this test and fails on the count instead.
    bool numbers = value.is_array();
    if (numbers) {
        for (const auto& v : value) numbers = numbers && v.is_number();
    }
    if (!numbers) {
        error = "expected an array of " + std::to_string(n) + " numbers, got " + shortText(value);
        return false;
    }
    if (value.size() != n) {
        error =
            "expected " + std::to_string(n) + " numbers, got " + std::to_string(value.size()) + ": " + shortText(value);
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // out is filled in order, so when element 2 is out of range, elements 0 and 1 have already
        // been written.
        if (!toFloat(value[i], out[i], error)) {
            error = "element " + std::to_string(i) + ": " + error;
            return false;
        }
    }
    return true;
}

std::optional<glm::vec4> parseColour(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Alpha starts at 1, so "#rrggbb" gives an opaque colour.
    glm::vec4 colour(1.0f);
    // Each round reads two digits, so 7 characters give three rounds and 9 give four. In "#ff8000"
    // the second round reads "80", which is 128, and stores 128 / 255, about 0.502.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int hi = hex(text[1 + i * 2]);
        const int lo = hex(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        colour[static_cast<glm::length_t>(i)] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return colour;
}

// Exactly four numbers are read as a quaternion; everything else is tried as Euler angles. out is
// written only on success.
bool readRotation(const nlohmann::json& value, glm::quat& out, std::string& error) {
    float v[4];
    const bool numbers = value.is_array() && std::all_of(value.begin(), value.end(), [](const nlohmann::json& e) {
        return e.is_number();
    });
    if (numbers && value.size() == 4) {
        if (!readFloats(value, v, 4, error)) return false;
        // Exact quaternions let clones keep their rotation bit for bit.
        glm::quat q;
        q.x = v[0];
        q.y = v[1];
        q.z = v[2];
        q.w = v[3];
        // The length in double: four components near a float's limit would overflow it to infinity.
        const double length = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
        // Normalizing divides by the length, so a length at or near zero would give no usable
        // direction.
        if (length < 1e-6) {
            error = "a rotation quaternion must not be zero";
            return false;
        }
        // normalize squares the components in float, which overflows from about 1.8e19 up. Scaling
        // by the length taken in double first brings them down to about 1.
        if (length > 1e18) q = q * static_cast<float>(1.0 / length);
        out = glm::normalize(q);
        return true;
    }
    if (!readFloats(value, v, 3, error)) {
        if (numbers && value.size() == 3) return false;  // the range of one of them
        // The error from readFloats speaks only of three numbers, so for any other shape it is
        // replaced by one that names both accepted forms.
        error = "expected Euler angles [x, y, z] in degrees (or a quaternion [x, y, z, w]), got " + shortText(value);
        return false;
    }
    out = angles::fromEuler(glm::vec3(v[0], v[1], v[2]));
    return true;
}

}  // namespace engine::jsonvalues
