#pragma once

namespace engine {

// How finely round shapes are cut: Low serves models far from the camera.
enum class MeshDetail { Full, Low };

inline constexpr int kMeshDetailCount = 2;  // Full and Low

}  // namespace engine
