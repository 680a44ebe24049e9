#pragma once

#include <GLES3/gl3.h>

namespace engine {

// A mesh held by the GPU: its vertex array, its buffers and how many indices it draws.
struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indices = 0;        // three per triangle
    GLsizei casterIndices = 0;  // leading indices the shadow pass draws
};

}  // namespace engine
