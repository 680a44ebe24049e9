// Window shapes the interface layer must fit: tall, square, wide, narrower than 9:16, and wide and low.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace hudtest {

inline const std::vector<glm::vec2> kWindowShapes = {
    {540, 960},   {720, 1280}, {1080, 1920}, {720, 860},   {700, 900},  {800, 800},  {1366, 768},
    {1280, 720},  {1920, 1080}, {1600, 500}, {1280, 400},  {2560, 1080}, {3000, 600}, {400, 300},
    {400, 960},   {360, 900},  {320, 960}};

}  // namespace hudtest
