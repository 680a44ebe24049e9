/*
 * Draws a scene's frame, or one object's portrait, in a series of GL passes. A frame gathers the
 * copies in sight, packs them into one instance buffer and one pose buffer, then draws the sun's
 * shadow map, the models, the ground shadows, the show-through tints and the queued batches. The
 * passes share item lists that hold offsets into those buffers, so packInstances must run after
 * collecting and before any pass. Ground shadows and tints test against the depth the model pass
 * leaves. Portraits reuse the same lists, buffers and counters, so a frame finishes the pending
 * ones before it gathers its own.
 */
#include "engine/render/gl/Renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/camera/Camera.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/ImageStore.h"
#include "engine/render/Model.h"
#include "engine/render/ModelSystem.h"
#include "engine/render/PortraitStudio.h"
#include "engine/render/ShadowFit.h"
#include "engine/render/Sun.h"
#include "engine/render/gl/Portraits.h"
#include "engine/render/gl/RenderShaders.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

constexpr glm::vec4 kDefaultSky{0.55f, 0.78f, 0.95f, 1.0f};
constexpr GLuint kPosesBinding = 0;          // uniform buffer binding point of the Poses block
constexpr std::size_t kMostPoseRows = 4096;  // 64 KiB: the block need not be bigger
// Triangles of the model pass handed to the rasteriser at a time (see modelPass). On two cores a
// handful of parts measured about as fast as each other and a fifth faster than one.
constexpr std::size_t kFlushTriangles = 6000;

// Rows the Poses block holds: as many as the driver allows in one block, up to kMostPoseRows.
std::size_t poseBlockRows() {
    GLint bytes = 0;
    glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &bytes);
    // A driver limit of 16384 bytes gives 1024 rows and 65536 gives 4096. Negative answers are
    // raised to 0 before the cast, which would otherwise make them huge, and the lower bound of 64
    // rows then applies.
    return std::clamp<std::size_t>(static_cast<std::size_t>(std::max(bytes, 0)) / sizeof(glm::vec4), 64, kMostPoseRows);
}

// Both stages of a model program need the same perCorner choice, since it decides which values the
// vertex shader hands to the fragment shader. inSun has an effect only together with perCorner,
// because the shader tests IN_SUN inside that branch.
std::string posedDefines(std::size_t rows, bool perCorner, bool inSun = false) {
    return "#define POSED\n#define POSE_ROWS " + std::to_string(rows) + "\n" +
           (perCorner ? "#define SHADOW_PER_CORNER\n" : "") + (inSun ? "#define IN_SUN\n" : "");
}

constexpr const char* kShowThroughDefine = "#define SHOW_THROUGH\n";

// Shadow-map clip space (-1..1) to texture space (0..1).
const glm::mat4 kClipToTexture = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));

// These helpers write to whichever program is in use, so the caller must have called use() on the
// same program first.
void uniform(const GlProgram& p, const char* name, const glm::vec3& v) { glUniform3fv(p.uniform(name), 1, glm::value_ptr(v)); }
void uniform(const GlProgram& p, const char* name, const glm::vec4& v) { glUniform4fv(p.uniform(name), 1, glm::value_ptr(v)); }
void uniform(const GlProgram& p, const char* name, const glm::mat4& m) {
    glUniformMatrix4fv(p.uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace

Renderer::Renderer(Scene& scene) : Renderer(scene, Settings{}) {}

// Members are initialised in the order the class declares them, not the order listed here, so
// poseRows_ has to be declared ahead of the programs whose sources are built from it. The strings
// made by variant live until each program's constructor returns, which keeps the c_str() pointers
// valid while it compiles.
Renderer::Renderer(Scene& scene, const Settings& settings)
    : scene_(scene),
      settings_(settings),
      poseRows_(poseBlockRows()),
      modelProgram_("model", shaders::kModelVertex, shaders::kModelFragment),
      posedProgram_("posed model", shaders::variant(shaders::kModelVertex, posedDefines(poseRows_, false)).c_str(),
                    shaders::variant(shaders::kModelFragment, posedDefines(poseRows_, false)).c_str()),
      farPosedProgram_("far posed model", shaders::variant(shaders::kModelVertex, posedDefines(poseRows_, true)).c_str(),
                       shaders::variant(shaders::kModelFragment, posedDefines(poseRows_, true)).c_str()),
      inSunPosedProgram_("far posed model in the sun",
                         shaders::variant(shaders::kModelVertex, posedDefines(poseRows_, true, true)).c_str(),
                         shaders::variant(shaders::kModelFragment, posedDefines(poseRows_, true, true)).c_str()),
      shadowProgram_("shadow", shaders::kShadowVertex, shaders::kShadowFragment),
      posedShadowProgram_("posed shadow", shaders::variant(shaders::kShadowVertex, posedDefines(poseRows_, false)).c_str(),
                          shaders::kShadowFragment),
      groundShadowProgram_("ground shadow", shaders::kGroundShadowVertex, shaders::kGroundShadowFragment),
      showThroughProgram_("show-through model", shaders::variant(shaders::kModelVertex, kShowThroughDefine).c_str(),
                          shaders::variant(shaders::kModelFragment, kShowThroughDefine).c_str()),
      posedShowThroughProgram_(
          "posed show-through model",
          shaders::variant(shaders::kModelVertex, posedDefines(poseRows_, false) + kShowThroughDefine).c_str(),
          shaders::variant(shaders::kModelFragment, posedDefines(poseRows_, false) + kShowThroughDefine).c_str()),
      shadow_(settings.shadowMapSize) {
    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &poseBuffer_);
    GLint align = 16;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
    // The offset alignment in rows of 16 bytes, rounded up: 256 bytes become 16 rows and 16 bytes
    // become 1. It is never 0, so drawPosed can divide by it.
    poseAlignRows_ = (static_cast<std::size_t>(std::max(align, 16)) + sizeof(glm::vec4) - 1) / sizeof(glm::vec4);
    // Samplers keep their unit for the life of the program, so setting them once is enough;
    // modelPass binds the shadow map to unit 1. The in-sun program is not listed because that
    // variant never samples the map.
    for (const GlProgram* p : {&modelProgram_, &posedProgram_, &farPosedProgram_}) {
        p->use();
        glUniform1i(p->uniform("uShadowMap"), 1);
    }
    // GLSL ES 3.00 cannot fix a block's binding point in the source, so each program that declares
    // Poses is tied to it here.
    for (const GlProgram* p : {&posedProgram_, &farPosedProgram_, &inSunPosedProgram_, &posedShadowProgram_,
                               &posedShowThroughProgram_}) {
        glUniformBlockBinding(p->id(), glGetUniformBlockIndex(p->id(), "Poses"), kPosesBinding);
    }
}

Renderer::~Renderer() {
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &poseBuffer_);
}

std::string Renderer::description() {
    auto text = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        // glGetString gives null on an error, and a std::string must not be built from null.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + " | " + text(GL_RENDERER);
}

Renderer::Light Renderer::lightOf() const {
    Light l;
    if (Sun* sun = Sun::main(scene_)) {
        // The sun's direction is the way its light travels; the shaders want the way back toward
        // it.
        l.toSun = -sun->direction();
        l.sunColor = glm::vec3(sun->color) * sun->intensity;
        l.skyColor = glm::vec3(sun->skyColor) * sun->ambientIntensity;
        l.groundColor = glm::vec3(sun->groundColor) * sun->ambientIntensity;
        // Outside 0..1 the fragment shader's 1 - strength * (1 - lit) would go negative or
        // brighten shaded faces.
        l.shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
        l.shadowDistance = std::max(sun->shadowDistance, 1.0f);
    } else {
        // Without a sun in the level: late-morning light from behind the left shoulder.
        l.toSun = glm::normalize(glm::vec3(0.45f, 0.8f, -0.35f));
    }
    return l;
}

// Appends a still mesh's copies to the staging list and records where its runs lie. The copies for
// the camera come first in a group and those for the shadow start at shadowBegin, so the runs may
// overlap without storing a copy twice. With 100 copies already staged and a shadowBegin of 4,
// first is 100 and shadowFirst is 104, both counted from the start of the buffer.
void Renderer::addItem(const GpuMesh& mesh, const InstanceGroup& group, float size) {
    if (group.instances.empty()) return;
    DrawItem item;
    item.mesh = mesh;
    item.first = staging_.size();
    item.viewCount = group.viewEnd;
    item.shadowFirst = item.first + group.shadowBegin;
    // A mesh without casting triangles gets a count of 0, which makes shadowPass skip it.
    item.shadowCount = mesh.casterIndices > 0 ? group.shadowCount() : 0;
    item.size = size;
    staging_.insert(staging_.end(), group.instances.begin(), group.instances.end());
    items_.push_back(item);
}

// A posed group holds one entry per part, so its counts are divided by the parts per copy: with 4
// slots, 12 entries in view are 3 copies and a shadowBegin of 8 is copy 2. Unlike in addItem,
// first is a row index into the pose data and shadowFirst is a copy number relative to it;
// drawPosed adds the two up.
void Renderer::addPosedItem(const GpuMesh& mesh, const InstanceGroup& group, std::size_t slots, float size,
                            bool perCorner) {
    // No slots means nothing to draw, and would divide by zero below.
    if (group.instances.empty() || slots == 0) return;
    DrawItem item;
    item.mesh = mesh;
    item.first = poseStaging_.size();
    item.viewCount = group.viewEnd / slots;
    item.shadowFirst = group.shadowBegin / slots;
    item.shadowCount = mesh.casterIndices > 0 ? group.shadowCount() / slots : 0;
    item.size = size;
    item.slots = slots;
    item.perCorner = perCorner;
    stagePoses(group.instances);
    items_.push_back(item);
}

void Renderer::stagePoses(const std::vector<InstanceData>& instances) {
    // Three rows for each part, which is where the factor 3 in drawPosed and the shaders comes
    // from. The tint is left behind, since posed parts have their colours in the mesh.
    for (const InstanceData& d : instances) poseStaging_.insert(poseStaging_.end(), {d.row0, d.row1, d.row2});
}

// Rebuilds the draw lists from what the collector last gathered and sends the copies to the GPU.
// Both staging lists are complete before either upload, so offsets recorded along the way index
// the finished buffers.
void Renderer::packInstances() {
    staging_.clear();
    poseStaging_.clear();
    items_.clear();
    ModelMeshCache& cache = scene_.system<ModelSystem>().cache();
    for (std::uint32_t id = 0; id < cache.size(); ++id) {
        const ModelMesh& mesh = cache.at(id);
        for (int d = 0; d < kMeshDetailCount; ++d) {
            const auto detail = static_cast<MeshDetail>(d);
            const InstanceGroup& g = collector_.rigid(id, detail);
            // Tested before asking for the mesh, because asking would upload one that nobody
            // draws.
            if (!g.instances.empty()) addItem(meshes_.model(mesh, detail), g, mesh.boundsRadius);
            // Far characters: many small faces, shadowed per corner (see the model shader).
            const InstanceGroup& p = collector_.posed(id, detail);
            if (!p.instances.empty()) {
                addPosedItem(meshes_.posed(mesh, detail), p, mesh.posed.size(), mesh.boundsRadius, detail == MeshDetail::Low);
            }
        }
        // Copies in open sun get an item of their own, always at low detail and shadowed per
        // corner. With the setting off they are drawn by the ordinary far program.
        if (const InstanceGroup& s = collector_.posedInSun(id); !s.instances.empty()) {
            addPosedItem(meshes_.posed(mesh, MeshDetail::Low), s, mesh.posed.size(), mesh.boundsRadius, true);
            items_.back().inSun = settings_.skipShadowInOpenSun;
        }
    }
    // Small things first and the ground last: the software rasteriser then skips the hidden ground
    // under characters and props, and patches of path and field hide the grass beneath them.
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) { return a.size < b.size; });
    // The sort above moved only the items; the staged copies stayed put, so their offsets still
    // hold. The ground shadows follow as a single run that groundShadowPass finds through this
    // index.
    blobFirst_ = staging_.size();
    const InstanceGroup& blobs = collector_.groundShadows();
    staging_.insert(staging_.end(), blobs.instances.begin(), blobs.instances.end());
    // These copies are staged a second time, apart from the model pass's own, because only some
    // models show through and the tint passes need them in unbroken runs.
    showThroughItems_.clear();
    for (const InstanceCollector::ShowThrough& g : collector_.showThrough()) {
        const ModelMesh& mesh = cache.at(g.meshId);
        DrawItem item;
        if (g.posed) {
            item.mesh = meshes_.posed(mesh, g.detail);
            item.slots = mesh.posed.size();
            item.first = poseStaging_.size();
            // Copies, not parts: 20 entries with 5 slots make 4 copies.
            item.viewCount = g.instances.size() / item.slots;
            stagePoses(g.instances);
        } else {
            item.mesh = meshes_.model(mesh, g.detail);
            item.first = staging_.size();
            item.viewCount = g.instances.size();
            staging_.insert(staging_.end(), g.instances.begin(), g.instances.end());
        }
        showThroughItems_.push_back(item);
    }
    if (!staging_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Grows by half beyond the need, so 1000 copies reserve 1500 and small rises in later
        // frames keep the same size. It never shrinks.
        if (staging_.size() > instanceCapacity_) instanceCapacity_ = staging_.size() + staging_.size() / 2;
        // Orphaning the old storage lets the driver keep drawing last frame's copies meanwhile.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(InstanceData)), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(staging_.size() * sizeof(InstanceData)),
                        staging_.data());
    }
    if (!poseStaging_.empty()) {
        // Room for a whole block past the last row, since every draw binds a full block.
        const std::size_t rows = poseStaging_.size() + poseRows_ + poseAlignRows_;
        glBindBuffer(GL_UNIFORM_BUFFER, poseBuffer_);
        // Grows by half like the instance buffer, but counted in rows of 16 bytes.
        if (rows > poseCapacity_) poseCapacity_ = rows + rows / 2;
        glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(poseCapacity_ * sizeof(glm::vec4)), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(poseStaging_.size() * sizeof(glm::vec4)),
                        poseStaging_.data());
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
    }
}

// Draws a run of posed copies, split over as many calls as the Poses block requires, and returns
// the number of calls for the statistics. The program must already be in use, since its uniforms
// are set here.
std::size_t Renderer::drawPosed(const GlProgram& program, const DrawItem& item, std::size_t firstCopy, std::size_t copies,
                                GLsizei indices) {
    if (copies == 0) return 0;
    // GLES 3.0 has no base instance: each draw binds the block at an allowed offset at or before
    // its first copy's rows and says how far in they start.
    const std::size_t rowsPerCopy = 3 * item.slots;
    // One alignment step is kept in reserve because the first copy may start that far into the
    // bound block. With 4096 rows, a step of 16 and 10 slots, a copy takes 30 rows and (4096 - 16)
    // / 30 = 136 copies fit: even starting at row 15 they end at 4095. 200 copies then take two
    // draws, of 136 and 64.
    const std::size_t perDraw = poseRows_ > poseAlignRows_ + rowsPerCopy ? (poseRows_ - poseAlignRows_) / rowsPerCopy : 0;
    // A copy with more rows than the block can hold is not drawn at all.
    if (perDraw == 0) return 0;
    glBindVertexArray(item.mesh.vao);
    glUniform1i(program.uniform("uSlots"), static_cast<GLint>(item.slots));
    std::size_t draws = 0;
    for (std::size_t done = 0; done < copies; done += perDraw) {
        const std::size_t row = item.first + (firstCopy + done) * rowsPerCopy;
        // Rounds down to an allowed offset: with a step of 16, row 100 binds at row 96 and uFirst
        // becomes 4.
        const std::size_t bound = row / poseAlignRows_ * poseAlignRows_;
        glBindBufferRange(GL_UNIFORM_BUFFER, kPosesBinding, poseBuffer_, static_cast<GLintptr>(bound * sizeof(glm::vec4)),
                          static_cast<GLsizeiptr>(poseRows_ * sizeof(glm::vec4)));
        glUniform1i(program.uniform("uFirst"), static_cast<GLint>(row - bound));
        // gl_InstanceID starts again from 0 in every call, so it is the moved block and uFirst
        // that lead to the next copies.
        glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(std::min(perDraw, copies - done)));
        ++draws;
    }
    return draws;
}

void Renderer::shadowPass(const glm::mat4& lightViewProjection) {
    shadow_.bindForDrawing();
    // The still program comes last and so stays in use, which is what current is set to before the
    // loop below.
    for (const GlProgram* p : {&posedShadowProgram_, &shadowProgram_}) {
        p->use();
        uniform(*p, "uViewProjection", lightViewProjection);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    // Pushes the stored depth back a little, so lit faces do not shadow themselves in stripes.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    const GlProgram* current = &shadowProgram_;
    for (const DrawItem& item : items_) {
        // Seen by the camera only, or without casting triangles.
        if (item.shadowCount == 0) continue;
        const GlProgram* program = item.slots > 0 ? &posedShadowProgram_ : &shadowProgram_;
        if (program != current) {
            program->use();
            current = program;
        }
        std::size_t draws = 1;
        if (item.slots > 0) {
            // The casting triangles lead the index list, so drawing just that many indices leaves
            // out the rest.
            draws = drawPosed(*program, item, item.shadowFirst, item.shadowCount, item.mesh.casterIndices);
        } else {
            GpuMeshes::bind(item.mesh, instanceBuffer_, item.shadowFirst);
            glDrawElementsInstanced(GL_TRIANGLES, item.mesh.casterIndices, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(item.shadowCount));
        }
        stats_.drawCalls += static_cast<int>(draws);
        stats_.shadowDrawCalls += static_cast<int>(draws);
        const std::size_t tris = static_cast<std::size_t>(item.mesh.casterIndices / 3) * item.shadowCount;
        stats_.triangles += tris;
        stats_.shadowTriangles += tris;
    }
    // Left on, the offset would also push back the depth of the models drawn next.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
}

void Renderer::modelPass(const glm::mat4& viewProjection, const glm::mat4& shadowMatrix, const Light& light,
                         float shadowTexel) {
    // The still program is last again, to match current below. A uniform that a variant does not
    // use has location -1, and GL ignores writes to it.
    for (const GlProgram* p : {&inSunPosedProgram_, &farPosedProgram_, &posedProgram_, &modelProgram_}) {
        p->use();
        uniform(*p, "uViewProjection", viewProjection);
        uniform(*p, "uShadowMatrix", shadowMatrix);
        uniform(*p, "uToSun", light.toSun);
        uniform(*p, "uSunColor", light.sunColor);
        uniform(*p, "uSkyColor", light.skyColor);
        uniform(*p, "uGroundColor", light.groundColor);
        // One and a half shadow texels in metres: a texel of 0.04 m lifts the lookup by 0.06 m.
        glUniform1f(p->uniform("uNormalOffset"), shadowTexel * 1.5f);
        glUniform1f(p->uniform("uShadowStrength"), light.shadowStrength);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_.texture());
    // Back to unit 0, so that later texture binds do not replace the shadow map on unit 1.
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // outward faces wind clockwise on screen in our left-handed view
    const GlProgram* current = &modelProgram_;
    std::size_t sinceFlush = 0;
    for (const DrawItem& item : items_) {
        // Kept in the list only for its shadow.
        if (item.viewCount == 0) continue;
        // The order of the tests matters: in-sun items are marked perCorner as well, so inSun has
        // to be asked first.
        const GlProgram* program = item.slots == 0 ? &modelProgram_
                                   : item.inSun    ? &inSunPosedProgram_
                                   : item.perCorner ? &farPosedProgram_
                                                    : &posedProgram_;
        if (program != current) {
            program->use();
            current = program;
        }
        std::size_t draws = 1;
        if (item.slots > 0) {
            draws = drawPosed(*program, item, 0, item.viewCount, item.mesh.indices);
        } else {
            GpuMeshes::bind(item.mesh, instanceBuffer_, item.first);
            glDrawElementsInstanced(GL_TRIANGLES, item.mesh.indices, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(item.viewCount));
        }
        stats_.drawCalls += static_cast<int>(draws);
        const std::size_t tris = static_cast<std::size_t>(item.mesh.indices / 3) * item.viewCount;
        stats_.triangles += tris;
        stats_.instances += item.viewCount;
        // The software rasteriser starts on what it has been given only at a flush; handing it
        // the frame in parts lets it draw one part while this thread sets up the next.
        sinceFlush += tris;
        // Items of 2500, 2000 and 1800 triangles add up to 6300, so the flush follows the third.
        // An item is never split, however large.
        if (sinceFlush >= kFlushTriangles) {
            glFlush();
            sinceFlush = 0;
        }
    }
    glBindVertexArray(0);
}

// Darkens the ground under models with soft discs, all in one instanced draw from the run starting
// at blobFirst_.
void Renderer::groundShadowPass(const glm::mat4& viewProjection, const Light& light) {
    const std::size_t count = collector_.groundShadows().instances.size();
    if (count == 0) return;
    // As dark as the sun's shadow on flat ground: ambient plus what is left of the sunlight, over both.
    const float sky = light.skyColor.y, sun = light.sunColor.y * std::max(light.toSun.y, 0.0f);
    // Green stands for brightness. With sky 0.4, sun 0.6 and strength 0.5 the tone is (0.4 + 0.3)
    // / 1.0 = 0.7. The small floor avoids dividing by zero when there is no light at all.
    const float tone = (sky + sun * (1.0f - light.shadowStrength)) / std::max(sky + sun, 1e-3f);
    groundShadowProgram_.use();
    uniform(groundShadowProgram_, "uViewProjection", viewProjection);
    glUniform1f(groundShadowProgram_.uniform("uTone"), tone);
    glEnable(GL_BLEND);
    // Multiplies what is there by the disc's colour, so the order of overlapping discs does not
    // matter: two full tones of 0.7 leave 0.49.
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Discs test depth but write none, so the show-through pass still compares against the models'
    // own depth.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // Lifted toward the camera in depth so the discs lie on paths and patches without flicker.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -8.0f);
    GpuMeshes::bind(meshes_.groundDisc(), instanceBuffer_, blobFirst_);
    glDrawElementsInstanced(GL_TRIANGLES, meshes_.groundDisc().indices, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<std::size_t>(meshes_.groundDisc().indices / 3) * count;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Draws the show-through copies with whatever depth, stencil and colour state is set.
// showThroughPass calls it twice with different state, and both rounds are counted in the
// statistics.
void Renderer::drawShowThrough() {
    for (const DrawItem& item : showThroughItems_) {
        std::size_t draws = 1;
        if (item.slots > 0) {
            posedShowThroughProgram_.use();
            draws = drawPosed(posedShowThroughProgram_, item, 0, item.viewCount, item.mesh.indices);
        } else {
            showThroughProgram_.use();
            GpuMeshes::bind(item.mesh, instanceBuffer_, item.first);
            glDrawElementsInstanced(GL_TRIANGLES, item.mesh.indices, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(item.viewCount));
        }
        stats_.drawCalls += static_cast<int>(draws);
        stats_.triangles += static_cast<std::size_t>(item.mesh.indices / 3) * item.viewCount;
    }
}

// Tints the parts of marked models that other things hide, in two rounds: the first marks in the
// stencil where those models are in sight, the second tints where they lie behind something and no
// mark stands. It needs the model pass's depth untouched and a stencil cleared to 0, which render
// sees to.
void Renderer::showThroughPass(const glm::mat4& viewProjection, const glm::vec3& eye) {
    if (showThroughItems_.empty()) return;
    // Without a stencil a model's own parts would tint each other, and overlaps twice: better none.
    GLint stencilBits = 0;
    // Asks about the framebuffer now bound, which is the frame's target.
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (stencilBits == 0) return;
    for (const GlProgram* p : {&showThroughProgram_, &posedShowThroughProgram_}) {
        p->use();
        uniform(*p, "uViewProjection", viewProjection);
        uniform(*p, "uEye", eye);
        uniform(*p, "uTint", settings_.showThroughTint);
        uniform(*p, "uRim", settings_.showThroughRim);
    }
    glEnable(GL_DEPTH_TEST);
    // Both rounds compare with the depth of the finished scene, so neither may change it.
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    // Where a marked model is the nearest surface, its copy lands on the very depth it left there.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    // Only a fragment that passes the depth test writes the 1; hidden ones leave the stencil as it
    // was.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    drawShowThrough();
    // Behind something else and nowhere it is in sight; the first face to tint a pixel closes it.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_GREATER);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    // The first hidden face raises 0 to 1, so a second face on that pixel fails the test for 0 and
    // the tint is blended once.
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawShowThrough();
    glDisable(GL_BLEND);
    // Left on, the test for 0 would carry over to whatever is drawn next.
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void Renderer::render(int width, int height, GLuint target) {
    // Portraits the game asked for since the last frame are painted before the frame that shows them.
    if (PortraitStudio* studio = scene_.findSystem<PortraitStudio>(); studio && studio->pendingCount() > 0) {
        // Each portrait overwrites the item lists, the statistics and the framebuffer binding, so
        // this has to come before any of the frame's own work.
        for (PortraitStudio::Request& r : studio->takePending()) Portraits::make(*this, scene_, r.model, r.name, r.size);
    }
    stats_ = RenderStats{};
    // A minimised window may report 0, which would divide by zero in the aspect ratio.
    width = std::max(width, 1);
    height = std::max(height, 1);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    Camera* camera = Camera::main(scene_);
    const glm::vec4 sky = camera ? camera->clearColor : kDefaultSky;
    DrawQueue* queue = scene_.findSystem<DrawQueue>();
    const ImageStore* images = scene_.findSystem<ImageStore>();
    // Uploaded once here, then drawn in two parts: the world part with the camera's matrix and the
    // screen part last, over everything.
    if (queue) batches_.upload(*queue);

    glm::mat4 viewProjection(1.0f);
    if (camera) {
        viewProjection = camera->viewProjection(aspect);
        const glm::vec3 eye = camera->transform().position();
        const Light light = lightOf();
        const ShadowFit fit = ShadowFit::around(glm::inverse(viewProjection), eye, -light.toSun, light.shadowDistance,
                                                settings_.casterReach, shadow_.size());
        const Frustum sunBox = Frustum::fromMatrix(fit.viewProjection);
        InstanceCollector::View view;
        view.camera = Frustum::fromMatrix(viewProjection);
        // Null when the sun casts no shadow; that also skips the shadow pass below.
        view.shadow = light.shadowStrength > 0.0f ? &sunBox : nullptr;
        view.eye = eye;
        view.lowDetailRatio = settings_.lowDetailRatio;
        view.toSun = light.toSun;
        collector_.collect(scene_.system<ModelSystem>(), view);
        stats_.modelsSeen = collector_.modelsSeen();
        stats_.modelsCulled = collector_.modelsCulled();
        packInstances();
        if (view.shadow) shadowPass(fit.viewProjection);

        // Bound only now because the shadow pass draws into its own map.
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
        glClearColor(sky.x, sky.y, sky.z, 1.0f);
        // Clearing obeys the write masks, so both must be open or old depth and stencil values
        // would survive.
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        // Depth and stencil share one buffer: clearing both at once is one fill, not a masked one.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        Light lit = light;
        // At strength 0 the shader scales the sunlight by 1 - 0 * (1 - lit) = 1, so whatever the
        // shadow map holds has no effect.
        if (!view.shadow) lit.shadowStrength = 0.0f;
        // The light's clip space is moved to texture space, where -1 becomes 0, 0 becomes 0.5 and
        // 1 stays 1, before the shader looks up the map.
        modelPass(viewProjection, kClipToTexture * fit.viewProjection, lit, fit.texelSize);
        groundShadowPass(viewProjection, lit.shadowStrength > 0.0f ? lit : light);
        showThroughPass(viewProjection, eye);
        if (queue) batches_.drawWorld(viewProjection, images, textures_, stats_);
    } else {
        // With no camera there is no world to draw: the target shows the default sky and the
        // queue's screen part.
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
        glClearColor(sky.x, sky.y, sky.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (queue) batches_.drawScreen(width, height, images, textures_, stats_);
}

std::vector<std::uint8_t> Renderer::renderToImage(int width, int height) {
    // Pending portraits painted inside render use portrait_, a separate target, so they do not
    // disturb this one.
    offscreen_.resize(width, height);
    render(width, height, offscreen_.framebuffer());
    return offscreen_.read();
}

// Returns size x size RGBA pixels, with alpha 0 around the models and 1 on them, since the model
// shader writes full alpha. It resets the statistics and replaces the collected and packed lists,
// so it must not run between a frame's packing and its passes.
std::vector<std::uint8_t> Renderer::renderPortrait(const SceneObject& root, int size) {
    stats_ = RenderStats{};
    ModelSystem& models = scene_.system<ModelSystem>();

    // Frame the ball that holds every model of the object, from the front, a little to its right
    // and above, as a portrait on a card.
    struct Ball {
        glm::vec3 centre;
        float radius;
    };
    std::vector<Ball> balls;
    // Starts inside out, so the first ball sets both corners of the box.
    glm::vec3 lo(1e30f), hi(-1e30f);
    // Models that are switched off count too; a template's copy hangs under a switched-off holder.
    for (Model* m : root.getComponentsInChildren<Model>(true)) {
        const ModelMesh& mesh = m->mesh();
        // The lengths of the first three columns are the scales along the model's axes. The
        // largest one scales the ball, so a radius of 1 under scales 1, 2 and 1 becomes 2 and
        // still covers the model.
        const glm::mat4 world = m->transform().localToWorld();
        const glm::vec3 c(world * glm::vec4(mesh.boundsCentre, 1.0f));
        // Animated models keep room for swinging limbs; a portrait holds still, so take it back.
        const float r = mesh.boundsRadius / (mesh.layout.animated() ? 1.25f : 1.0f) *
                        std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                  glm::length(glm::vec3(world[2]))});
        balls.push_back({c, r});
        lo = glm::min(lo, c - r);
        hi = glm::max(hi, c + r);
    }
    const bool any = !balls.empty();
    portrait_.resize(size, size);
    glBindFramebuffer(GL_FRAMEBUFFER, portrait_.framebuffer());
    glViewport(0, 0, size, size);
    glClearColor(0, 0, 0, 0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // An object without models gives an empty, see-through picture; the inside-out box must not
    // reach the camera maths below.
    if (!any) return portrait_.read();

    const glm::vec3 centre = (lo + hi) * 0.5f;
    float radius = 0.0f;
    // Far enough to hold each ball whole: balls of radius 1 at x = -1 and x = 3 have their middle
    // at 1, and the radius becomes 2 + 1 = 3.
    for (const Ball& b : balls) radius = std::max(radius, glm::distance(b.centre, centre) + b.radius);
    // The ball is a generous bound for boxy parts; most models fill 85% of it.
    radius *= 0.85f;
    const float fov = glm::radians(30.0f);
    // Turned with the object, so the picture shows its own front whichever way it faces in the
    // scene.
    const glm::vec3 toEye = root.transform().rotation() * glm::normalize(glm::vec3(0.55f, 0.45f, 1.0f));
    // At this distance the ball just touches the edges of the view cone. The sine, not the
    // tangent, is right for a ball: half of 30° gives 1 / 0.259, about 3.86 radii.
    const glm::vec3 eye = centre + toEye * (radius / std::sin(fov * 0.5f));
    // The far plane lies well past the back of the ball, which is near 5 radii from the eye; the
    // added 10 keeps room for tiny models.
    const glm::mat4 viewProjection = glm::perspectiveLH_NO(fov, 1.0f, 0.05f, radius * 8.0f + 10.0f) *
                                     glm::lookAtLH(eye, centre, glm::vec3(0, 1, 0));

    InstanceCollector::View view;
    view.camera = Frustum::fromMatrix(viewProjection);
    view.eye = eye;
    view.lowDetailRatio = 0.0f;
    collector_.collectUnder(models, root, view);
    packInstances();
    // Colours and ambient light come from the scene, but the direction is replaced, so the visible
    // side is lit whatever the sun is doing: from the eye's side, raised, and moved toward the
    // object's left.
    Light light = lightOf();
    light.shadowStrength = 0.0f;
    light.toSun = glm::normalize(toEye + glm::vec3(0.0f, 1.2f, 0.0f) - root.transform().right() * 0.8f);
    glBindFramebuffer(GL_FRAMEBUFFER, portrait_.framebuffer());
    glViewport(0, 0, size, size);
    // A zero matrix sends each shadow lookup to 0, which the shader's range test rejects, so every
    // face counts as lit and no shadow pass is needed.
    modelPass(viewProjection, glm::mat4(0.0f), light, 0.0f);
    return portrait_.read();
}

}  // namespace engine
