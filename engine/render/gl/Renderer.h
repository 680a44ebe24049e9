#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <GLES3/gl3.h>
#include <glm/glm.hpp>

#include "engine/render/InstanceCollector.h"
#include "engine/render/InstanceData.h"
#include "engine/render/gl/BatchDrawer.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GpuMeshes.h"
#include "engine/render/gl/RenderStats.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/render/gl/ShadowMap.h"
#include "engine/render/gl/TextureCache.h"

namespace engine {

class Scene;
class SceneObject;

// Draws a scene with OpenGL ES 3.0: the models as the main camera sees them, lit by the sun and the
// sky with the sun's soft shadow, one instanced draw call per mesh; then the draw queue's world
// batches and the interface on top. Needs a current GL context; shaders, buffers and the shadow
// map are made here, once.
class Renderer {
public:
    // What the renderer draws with; the defaults fit the software renderer's budget.
    struct Settings {
        int shadowMapSize = 768;      // texels on a side: about 6 cm over the play view, soft-edged by the filter
        float casterReach = 30.0f;    // metres toward the sun beyond the view that still cast into it
        float lowDetailRatio = 0.06f;   // far models (radius / distance below this) use fewer triangles
        // Far characters that no caster can shade skip the shadow lookup; false looks it up for all,
        // which draws the same picture more slowly (for measuring).
        bool skipShadowInOpenSun = true;
        // Where other models hide a model marked showThrough: its faces toward the eye in this
        // colour (alpha: opacity), shading to the rim colour on faces seen edge on.
        glm::vec4 showThroughTint{0.08f, 0.14f, 0.42f, 0.7f};
        glm::vec4 showThroughRim{0.75f, 0.88f, 1.0f, 0.9f};
    };

    explicit Renderer(Scene& scene);
    Renderer(Scene& scene, const Settings& settings);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame into framebuffer `target` (0 for the window) of `width` × `height` pixels.
    void render(int width, int height, GLuint target = 0);
    // Draws one frame offscreen and returns it as RGBA rows, bottom row first.
    std::vector<std::uint8_t> renderToImage(int width, int height);
    // Draws the models at and below `root` alone (switched off or not), framed from their front and
    // a little above, on a clear background: a `size` × `size` RGBA picture, bottom row first.
    std::vector<std::uint8_t> renderPortrait(const SceneObject& root, int size);
    const RenderStats& stats() const { return stats_; }  // what the last frame cost
    // The GL version and renderer strings, e.g. "OpenGL ES 3.2 Mesa 22.3.6 | llvmpipe (...)".
    static std::string description();

private:
    struct Light {
        glm::vec3 toSun{0.0f, 1.0f, 0.0f};
        glm::vec3 sunColor{0.75f};
        glm::vec3 skyColor{0.6f};
        glm::vec3 groundColor{0.35f};
        float shadowStrength = 0.6f;
        float shadowDistance = 70.0f;
    };
    struct DrawItem {
        GpuMesh mesh;                 // a copy: the mesh table may grow while the frame is packed
        std::size_t first = 0;        // first copy in the frame's instance buffer; posed: its first pose row
        std::size_t viewCount = 0;    // copies the camera pass draws from `first`
        std::size_t shadowFirst = 0;  // first copy the shadow pass draws; posed: counted from `first`
        std::size_t shadowCount = 0;
        float size = 0.0f;            // bounding radius of the mesh, for drawing small things first
        std::size_t slots = 0;        // posed parts per copy; 0 for still meshes
        bool perCorner = false;       // shadowed per corner (far posed models), else per pixel
        bool inSun = false;           // far posed models no caster can shade: no shadow lookup
    };

    Light lightOf() const;
    void packInstances();
    void shadowPass(const glm::mat4& lightViewProjection);
    void modelPass(const glm::mat4& viewProjection, const glm::mat4& shadowMatrix, const Light& light,
                   float shadowTexel);
    void addItem(const GpuMesh& mesh, const InstanceGroup& group, float size);
    void addPosedItem(const GpuMesh& mesh, const InstanceGroup& group, std::size_t slots, float size, bool perCorner);
    // Draws `copies` posed copies of `item` from its copy `firstCopy` on with `program`, in as many
    // draws as the Poses block needs; returns how many.
    std::size_t drawPosed(const GlProgram& program, const DrawItem& item, std::size_t firstCopy, std::size_t copies,
                          GLsizei indices);
    void groundShadowPass(const glm::mat4& viewProjection, const Light& light);
    // The marked models again, as a flat tint only where something else hides them: the stencil
    // first marks where they are in sight (their own parts hiding each other tint nothing), then
    // each hidden pixel is tinted once.
    void showThroughPass(const glm::mat4& viewProjection, const glm::vec3& eye);
    void drawShowThrough();
    // Appends the matrix rows of posed copies to the frame's pose rows.
    void stagePoses(const std::vector<InstanceData>& instances);

    Scene& scene_;
    Settings settings_;
    std::size_t poseRows_;         // rows of the Poses block
    GlProgram modelProgram_;       // still meshes, shadow per pixel
    GlProgram posedProgram_;       // posed meshes, shadow per pixel
    GlProgram farPosedProgram_;    // posed meshes at low detail, shadow per corner
    GlProgram inSunPosedProgram_;  // posed meshes at low detail out of every shadow
    GlProgram shadowProgram_;
    GlProgram posedShadowProgram_;
    GlProgram groundShadowProgram_;
    GlProgram showThroughProgram_;        // still meshes as the see-through tint
    GlProgram posedShowThroughProgram_;   // posed meshes as the see-through tint
    GpuMeshes meshes_;
    ShadowMap shadow_;
    TextureCache textures_;
    BatchDrawer batches_;
    RenderTarget offscreen_;
    RenderTarget portrait_;
    GLuint instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    GLuint poseBuffer_ = 0;            // the frame's posed-part matrices, 3 rows each (uniform buffer)
    std::size_t poseCapacity_ = 0;     // rows
    std::size_t poseAlignRows_ = 1;    // rows between offsets a uniform buffer may be bound at
    InstanceCollector collector_;
    std::vector<InstanceData> staging_;
    std::vector<glm::vec4> poseStaging_;
    std::vector<DrawItem> items_;
    std::vector<DrawItem> showThroughItems_;  // copies of the marked models the camera sees
    std::size_t blobFirst_ = 0;  // the ground shadows' run in the frame's instance buffer
    RenderStats stats_;
};

}  // namespace engine
