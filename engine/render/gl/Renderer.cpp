#include "engine/render/gl/Renderer.h"

#include <algorithm>
#include <cmath>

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

// Shadow-map clip space (-1..1) to texture space (0..1).
const glm::mat4 kClipToTexture = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));

void uniform(const GlProgram& p, const char* name, const glm::vec3& v) { glUniform3fv(p.uniform(name), 1, glm::value_ptr(v)); }
void uniform(const GlProgram& p, const char* name, const glm::mat4& m) {
    glUniformMatrix4fv(p.uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace

Renderer::Renderer(Scene& scene) : Renderer(scene, Settings{}) {}

Renderer::Renderer(Scene& scene, const Settings& settings)
    : scene_(scene),
      settings_(settings),
      modelProgram_("model", shaders::kModelVertex, shaders::kModelFragment),
      shadowProgram_("shadow", shaders::kShadowVertex, shaders::kShadowFragment),
      groundShadowProgram_("ground shadow", shaders::kGroundShadowVertex, shaders::kGroundShadowFragment),
      shadow_(settings.shadowMapSize) {
    glGenBuffers(1, &instanceBuffer_);
    modelProgram_.use();
    glUniform1i(modelProgram_.uniform("uShadowMap"), 1);
}

Renderer::~Renderer() { glDeleteBuffers(1, &instanceBuffer_); }

std::string Renderer::description() {
    auto text = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + " | " + text(GL_RENDERER);
}

Renderer::Light Renderer::lightOf() const {
    Light l;
    if (Sun* sun = Sun::main(scene_)) {
        l.toSun = -sun->direction();
        l.sunColor = glm::vec3(sun->color) * sun->intensity;
        l.skyColor = glm::vec3(sun->skyColor) * sun->ambientIntensity;
        l.groundColor = glm::vec3(sun->groundColor) * sun->ambientIntensity;
        l.shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
        l.shadowDistance = std::max(sun->shadowDistance, 1.0f);
    } else {
        // Without a sun in the level: late-morning light from behind the left shoulder.
        l.toSun = glm::normalize(glm::vec3(0.45f, 0.8f, -0.35f));
    }
    return l;
}

void Renderer::addItem(const GpuMesh& mesh, const InstanceGroup& group, float size) {
    if (group.instances.empty()) return;
    DrawItem item;
    item.mesh = mesh;
    item.first = staging_.size();
    item.viewCount = group.viewEnd;
    item.shadowFirst = item.first + group.shadowBegin;
    item.shadowCount = mesh.casterIndices > 0 ? group.shadowCount() : 0;
    item.size = size;
    staging_.insert(staging_.end(), group.instances.begin(), group.instances.end());
    items_.push_back(item);
}

void Renderer::packInstances() {
    staging_.clear();
    items_.clear();
    ModelMeshCache& cache = scene_.system<ModelSystem>().cache();
    for (std::uint32_t id = 0; id < cache.size(); ++id) {
        for (int d = 0; d < kMeshDetailCount; ++d) {
            const auto detail = static_cast<MeshDetail>(d);
            const InstanceGroup& g = collector_.rigid(id, detail);
            if (!g.instances.empty()) addItem(meshes_.model(cache.at(id), detail), g, cache.at(id).boundsRadius);
        }
    }
    for (int s = 0; s < 5; ++s) {
        for (int d = 0; d < kMeshDetailCount; ++d) {
            const auto shape = static_cast<PartShape>(s);
            const auto detail = static_cast<MeshDetail>(d);
            addItem(meshes_.shape(shape, detail), collector_.shape(shape, detail), 0.0f);
        }
    }
    // Small things first and the ground last: the software rasteriser then skips the hidden ground
    // under animals and props, and patches of path and field hide the grass beneath them.
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) { return a.size < b.size; });
    blobFirst_ = staging_.size();
    const InstanceGroup& blobs = collector_.groundShadows();
    staging_.insert(staging_.end(), blobs.instances.begin(), blobs.instances.end());
    if (staging_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    if (staging_.size() > instanceCapacity_) instanceCapacity_ = staging_.size() + staging_.size() / 2;
    // Orphaning the old storage lets the driver keep drawing last frame's copies meanwhile.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(InstanceData)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(staging_.size() * sizeof(InstanceData)),
                    staging_.data());
}

void Renderer::shadowPass(const glm::mat4& lightViewProjection) {
    shadow_.bindForDrawing();
    shadowProgram_.use();
    uniform(shadowProgram_, "uViewProjection", lightViewProjection);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    // Pushes the stored depth back a little, so lit faces do not shadow themselves in stripes.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    for (const DrawItem& item : items_) {
        if (item.shadowCount == 0) continue;
        GpuMeshes::bind(item.mesh, instanceBuffer_, item.shadowFirst);
        glDrawElementsInstanced(GL_TRIANGLES, item.mesh.casterIndices, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(item.shadowCount));
        ++stats_.drawCalls;
        ++stats_.shadowDrawCalls;
        const std::size_t tris = static_cast<std::size_t>(item.mesh.casterIndices / 3) * item.shadowCount;
        stats_.triangles += tris;
        stats_.shadowTriangles += tris;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
}

void Renderer::modelPass(const glm::mat4& viewProjection, const glm::mat4& shadowMatrix, const Light& light,
                         float shadowTexel) {
    modelProgram_.use();
    uniform(modelProgram_, "uViewProjection", viewProjection);
    uniform(modelProgram_, "uShadowMatrix", shadowMatrix);
    uniform(modelProgram_, "uToSun", light.toSun);
    uniform(modelProgram_, "uSunColor", light.sunColor);
    uniform(modelProgram_, "uSkyColor", light.skyColor);
    uniform(modelProgram_, "uGroundColor", light.groundColor);
    glUniform1f(modelProgram_.uniform("uNormalOffset"), shadowTexel * 1.5f);
    glUniform1f(modelProgram_.uniform("uShadowStrength"), light.shadowStrength);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_.texture());
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // outward faces wind clockwise on screen in our left-handed view
    for (const DrawItem& item : items_) {
        if (item.viewCount == 0) continue;
        GpuMeshes::bind(item.mesh, instanceBuffer_, item.first);
        glDrawElementsInstanced(GL_TRIANGLES, item.mesh.indices, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(item.viewCount));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<std::size_t>(item.mesh.indices / 3) * item.viewCount;
        stats_.instances += item.viewCount;
    }
    glBindVertexArray(0);
}

void Renderer::groundShadowPass(const glm::mat4& viewProjection, const Light& light) {
    const std::size_t count = collector_.groundShadows().instances.size();
    if (count == 0) return;
    // As dark as the sun's shadow on flat ground: ambient plus what is left of the sunlight, over both.
    const float sky = light.skyColor.y, sun = light.sunColor.y * std::max(light.toSun.y, 0.0f);
    const float tone = (sky + sun * (1.0f - light.shadowStrength)) / std::max(sky + sun, 1e-3f);
    groundShadowProgram_.use();
    uniform(groundShadowProgram_, "uViewProjection", viewProjection);
    glUniform1f(groundShadowProgram_.uniform("uTone"), tone);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // Lifted toward the camera in depth so the discs lie on paths and patches without flicker.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -8.0f);
    GpuMeshes::bind(meshes_.groundQuad(), instanceBuffer_, blobFirst_);
    glDrawElementsInstanced(GL_TRIANGLES, meshes_.groundQuad().indices, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    ++stats_.drawCalls;
    stats_.triangles += 2 * count;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void Renderer::render(int width, int height, GLuint target) {
    // Portraits the game asked for since the last frame are painted before the frame that shows them.
    if (PortraitStudio* studio = scene_.findSystem<PortraitStudio>(); studio && studio->pendingCount() > 0) {
        for (PortraitStudio::Request& r : studio->takePending()) Portraits::make(*this, scene_, r.model, r.name, r.size);
    }
    stats_ = RenderStats{};
    width = std::max(width, 1);
    height = std::max(height, 1);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    Camera* camera = Camera::main(scene_);
    const glm::vec4 sky = camera ? camera->clearColor : kDefaultSky;
    DrawQueue* queue = scene_.findSystem<DrawQueue>();
    const ImageStore* images = scene_.findSystem<ImageStore>();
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
        view.shadow = light.shadowStrength > 0.0f ? &sunBox : nullptr;
        view.eye = eye;
        view.lowDetailRatio = settings_.lowDetailRatio;
        collector_.collect(scene_.system<ModelSystem>(), view);
        stats_.modelsSeen = collector_.modelsSeen();
        stats_.modelsCulled = collector_.modelsCulled();
        packInstances();
        if (view.shadow) shadowPass(fit.viewProjection);

        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
        glClearColor(sky.x, sky.y, sky.z, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Light lit = light;
        if (!view.shadow) lit.shadowStrength = 0.0f;
        modelPass(viewProjection, kClipToTexture * fit.viewProjection, lit, fit.texelSize);
        groundShadowPass(viewProjection, lit.shadowStrength > 0.0f ? lit : light);
        if (queue) batches_.drawWorld(viewProjection, images, textures_, stats_);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
        glClearColor(sky.x, sky.y, sky.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (queue) batches_.drawScreen(width, height, images, textures_, stats_);
}

std::vector<std::uint8_t> Renderer::renderToImage(int width, int height) {
    offscreen_.resize(width, height);
    render(width, height, offscreen_.framebuffer());
    return offscreen_.read();
}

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
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (Model* m : root.getComponentsInChildren<Model>(true)) {
        const ModelMesh& mesh = m->mesh();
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
    if (!any) return portrait_.read();

    const glm::vec3 centre = (lo + hi) * 0.5f;
    float radius = 0.0f;
    for (const Ball& b : balls) radius = std::max(radius, glm::distance(b.centre, centre) + b.radius);
    // The ball is a generous bound for boxy parts; most models fill 85% of it.
    radius *= 0.85f;
    const float fov = glm::radians(30.0f);
    const glm::vec3 toEye = root.transform().rotation() * glm::normalize(glm::vec3(0.55f, 0.45f, 1.0f));
    const glm::vec3 eye = centre + toEye * (radius / std::sin(fov * 0.5f));
    const glm::mat4 viewProjection = glm::perspectiveLH_NO(fov, 1.0f, 0.05f, radius * 8.0f + 10.0f) *
                                     glm::lookAtLH(eye, centre, glm::vec3(0, 1, 0));

    InstanceCollector::View view;
    view.camera = Frustum::fromMatrix(viewProjection);
    view.eye = eye;
    view.lowDetailRatio = 0.0f;
    collector_.collectUnder(models, root, view);
    packInstances();
    Light light = lightOf();
    light.shadowStrength = 0.0f;
    light.toSun = glm::normalize(toEye + glm::vec3(0.0f, 1.2f, 0.0f) - root.transform().right() * 0.8f);
    glBindFramebuffer(GL_FRAMEBUFFER, portrait_.framebuffer());
    glViewport(0, 0, size, size);
    modelPass(viewProjection, glm::mat4(0.0f), light, 0.0f);
    return portrait_.read();
}

}  // namespace engine
