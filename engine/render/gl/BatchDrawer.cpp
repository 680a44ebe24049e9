/*
 * Copies all batches of a queue into one vertex buffer, then draws them space by space from ranges
 * of it. upload must come first in a frame: it fills the buffer, notes where each batch starts and
 * sorts the drawable ones. drawWorld and drawScreen differ only in matrix and clipping and share
 * drawSpace, which walks that order and changes program, depth test and scissor as each batch
 * asks.
 */
#include "engine/render/gl/BatchDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/DrawQueue.h"
#include "engine/render/gl/RenderShaders.h"
#include "engine/render/gl/RenderStats.h"
#include "engine/render/gl/TextureCache.h"

namespace engine {

namespace {

// With a buffer bound, OpenGL reads the attribute pointer as an offset into that buffer.
const void* byteOffset(std::size_t bytes) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes)); }

}  // namespace

// Needs a current GL context. The vertex array records the layout and the buffer bound when each
// pointer is set, so the buffer is bound first and drawing later binds only the array.
BatchDrawer::BatchDrawer()
    : plain_("batch", shaders::kBatchVertex, shaders::kBatchFragment),
      field_("distance-field batch", shaders::kBatchVertex, shaders::kDistanceFieldFragment) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    constexpr auto stride = static_cast<GLsizei>(sizeof(DrawVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(DrawVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(DrawVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(DrawVertex, color)));
    glBindVertexArray(0);
    // A sampler's unit is stored in the program, so setting it once is enough; drawSpace binds its
    // textures to the same unit 0.
    for (const GlProgram* p : {&plain_, &field_}) {
        p->use();
        glUniform1i(p->uniform("uTexture"), 0);
    }
}

BatchDrawer::~BatchDrawer() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void BatchDrawer::upload(const DrawQueue& queue) {
    // Only a pointer is kept, and drawing reads the batches again, so the queue must stay alive
    // and unchanged until both spaces are drawn.
    queue_ = &queue;
    const auto& batches = queue.batches();
    staging_.clear();
    first_.clear();
    order_.clear();
    for (std::size_t i = 0; i < batches.size(); ++i) {
        // Every batch gets an entry, even one too small to draw, so that batch numbers index
        // first_ directly. Batches of 6, 2 and 9 corners give starts 0, 6 and 8, and order_ holds
        // 0 and 2.
        first_.push_back(staging_.size());
        staging_.insert(staging_.end(), batches[i].vertices.begin(), batches[i].vertices.end());
        if (batches[i].vertices.size() >= 3) order_.push_back(i);
    }
    // Must be stable: batches of equal layer overlap in the order they were added.
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
        if (batches[a].space != batches[b].space) return batches[a].space == DrawSpace::World;
        return batches[a].layer < batches[b].layer;
    });
    // order_ is empty too in this case, so the draw calls do nothing.
    if (staging_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Grows with half as much to spare, 1000 corners making room for 1500, and does not shrink.
    if (staging_.size() > capacity_) capacity_ = staging_.size() + staging_.size() / 2;
    // Orphaning last frame's storage lets the driver go on drawing from it meanwhile.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(DrawVertex)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(staging_.size() * sizeof(DrawVertex)), staging_.data());
}

void BatchDrawer::drawWorld(const glm::mat4& viewProjection, const ImageStore* images, TextureCache& textures,
                            RenderStats& stats) {
    drawSpace(DrawSpace::World, viewProjection, 0, 0, images, textures, stats);
}

void BatchDrawer::drawScreen(int width, int height, const ImageStore* images, TextureCache& textures,
                             RenderStats& stats) {
    // Puts the origin at the bottom left, the same corner glScissor measures from.
    const glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    drawSpace(DrawSpace::Screen, pixels, width, height, images, textures, stats);
}

void BatchDrawer::drawSpace(DrawSpace space, const glm::mat4& matrix, int width, int height, const ImageStore* images,
                            TextureCache& textures, RenderStats& stats) {
    if (!queue_) return;
    const auto& batches = queue_->batches();
    bool any = false;
    // Leaves the GL state untouched when this space has nothing to draw.
    for (std::size_t i : order_) any = any || batches[i].space == space;
    if (!any) return;

    glBindVertexArray(vao_);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75, where the
    // colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    // Blended batches test depth but do not write it, so they cannot hide one another.
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    const GlProgram* current = nullptr;
    bool scissor = false;
    for (std::size_t i : order_) {
        const DrawBatch& b = batches[i];
        if (b.space != space) continue;
        const GlProgram* program = b.distanceField ? &field_ : &plain_;
        // Uniforms belong to a program, so the matrix is sent again at each switch.
        if (program != current) {
            current = program;
            program->use();
            glUniformMatrix4fv(program->uniform("uMatrix"), 1, GL_FALSE, glm::value_ptr(matrix));
        }
        if (space == DrawSpace::World && b.depthTest) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        // A clip x of -1e30 or less means the batch has no rectangle.
        const bool clipped = space == DrawSpace::Screen && b.clip.x > -1e30f;
        if (clipped) {
            // Rounds outward to keep partly covered pixels, 10.4 to 20.2 becoming 10 to 21, and
            // stays within the framebuffer.
            const int x0 = std::clamp(static_cast<int>(std::floor(b.clip.x)), 0, width);
            const int y0 = std::clamp(static_cast<int>(std::floor(b.clip.y)), 0, height);
            const int x1 = std::clamp(static_cast<int>(std::ceil(b.clip.z)), 0, width);
            const int y1 = std::clamp(static_cast<int>(std::ceil(b.clip.w)), 0, height);
            if (x1 <= x0 || y1 <= y0) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(x0, y0, x1 - x0, y1 - y0);
            scissor = true;
        } else if (scissor) {
            glDisable(GL_SCISSOR_TEST);
            scissor = false;
        }
        glBindTexture(GL_TEXTURE_2D, textures.get(images, b.texture));
        // Drops corners that do not complete a triangle: 8 become 6.
        const auto count = static_cast<GLsizei>(b.vertices.size() / 3 * 3);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first_[i]), count);
        ++stats.drawCalls;
        stats.triangles += static_cast<std::size_t>(count / 3);
    }
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace engine
