#pragma once

#include <string>
#include <string_view>

#include <GLES3/gl3.h>

namespace engine {

// A linked OpenGL ES shader program, made once; a compile or link error throws with the driver's log.
class GlProgram {
public:
    GlProgram(std::string_view name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint id() const { return program_; }                   // the GL name
    void use() const { glUseProgram(program_); }             // makes it current
    GLint uniform(const char* name) const;                   // a uniform's location; -1 if unused

private:
    GLuint compile(GLenum type, const char* source, std::string_view name);
    GLuint program_ = 0;
};

}  // namespace engine
