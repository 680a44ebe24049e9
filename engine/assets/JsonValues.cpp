#include "engine/assets/JsonValues.h"

#include "engine/scene/Angles.h"

namespace engine::jsonvalues {

std::string shortText(const nlohmann::json& value) {
    std::string text = value.dump();
    constexpr std::size_t kLimit = 48;
    if (text.size() > kLimit) text = text.substr(0, kLimit - 3) + "...";
    return text;
}

bool readFloats(const nlohmann::json& value, float* out, std::size_t n, std::string& error) {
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
    for (std::size_t i = 0; i < n; ++i) out[i] = value[i].get<float>();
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
    glm::vec4 colour(1.0f);
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int hi = hex(text[1 + i * 2]);
        const int lo = hex(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        colour[static_cast<glm::length_t>(i)] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return colour;
}

bool readRotation(const nlohmann::json& value, glm::quat& out, std::string& error) {
    float v[4];
    if (value.is_array() && value.size() == 4 && readFloats(value, v, 4, error)) {
        // Exact quaternions let clones keep their rotation bit for bit.
        glm::quat q;
        q.x = v[0];
        q.y = v[1];
        q.z = v[2];
        q.w = v[3];
        if (glm::length(q) < 1e-6f) {
            error = "a rotation quaternion must not be zero";
            return false;
        }
        out = glm::normalize(q);
        return true;
    }
    if (!readFloats(value, v, 3, error)) {
        error = "expected Euler angles [x, y, z] in degrees (or a quaternion [x, y, z, w]), got " + shortText(value);
        return false;
    }
    out = angles::fromEuler(glm::vec3(v[0], v[1], v[2]));
    return true;
}

}  // namespace engine::jsonvalues
