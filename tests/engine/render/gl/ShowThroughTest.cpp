// Models marked to show through, drawn by the real renderer: behind a wall they show as a blue
// see-through tint, and only there; in sight they look exactly as unmarked. It needs a display: the
// test runs itself again under a virtual one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/Model.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/gl/Renderer.h"
#include "engine/scene/Scene.h"
#include "support/VirtualDisplay.h"

namespace {

using namespace engine;
using render_test::part;

constexpr int kWidth = 480, kHeight = 360;
constexpr const char* kUnderDisplay = "LARIAT_SHOW_THROUGH_DISPLAY";

struct Picture {
    std::vector<std::uint8_t> rgba;
    glm::ivec3 at(std::size_t pixel) const { return {rgba[pixel * 4], rgba[pixel * 4 + 1], rgba[pixel * 4 + 2]}; }
    bool same(const Picture& other, std::size_t pixel) const { return at(pixel) == other.at(pixel); }
};

// A grey wall 6 m in front of the camera and, 3 m behind it, a subject half hidden by the wall's
// right edge (x = 1); each can be left out, and the subject marked or not.
class Stage {
public:
    explicit Stage(const std::vector<ModelPart>& subject) {
        SceneObject& eye = scene_.createObject("Eye");
        eye.transform().setPosition({0, 1, -6});
        eye.addComponent<Camera>().isMain = true;
        wall_ = &scene_.createObject("Wall");
        wall_->transform().setPosition({-0.5f, 1, 0});
        wall_->addComponent<Model>().parts = {
            part(PartShape::Box, {0, 0, 0}, {3, 4, 0.4f}, PartRole::None, {0.5f, 0.5f, 0.5f, 1})};
        subject_ = &scene_.createObject("Subject");
        subject_->transform().setPosition({1.5f, 0.2f, 3});
        subject_->addComponent<Model>().parts = subject;
    }

    Picture draw(Renderer& renderer, bool wall, bool subject, bool marked) {
        wall_->setActive(wall);
        subject_->setActive(subject);
        subject_->getComponent<Model>()->showThrough = marked;
        return {renderer.renderToImage(kWidth, kHeight)};
    }
    Scene& scene() { return scene_; }

private:
    Scene scene_;
    SceneObject* wall_ = nullptr;
    SceneObject* subject_ = nullptr;
};

struct Case {
    const char* name;
    std::vector<ModelPart> subject;
};

// A box; the same box with a smaller one right behind it (hidden by it wherever the wall is not in
// the way); the two-legged figure, whose parts are posed and lie in front of each other.
std::vector<Case> cases() {
    const glm::vec4 red(0.8f, 0.2f, 0.15f, 1), yellow(0.9f, 0.8f, 0.2f, 1);
    return {
        {"box", {part(PartShape::Box, {0, 0.5f, 0}, {2, 1, 1}, PartRole::None, red)}},
        {"box before a box",
         {part(PartShape::Box, {0, 0.5f, 0}, {2, 1, 1}, PartRole::None, red),
          part(PartShape::Box, {0, 0.5f, 1.2f}, {1.2f, 0.6f, 1}, PartRole::None, yellow)}},
        {"posed figure", render_test::cowboy()},
    };
}

void checkShowThrough() {
    Window::Options options;
    options.width = 64;
    options.height = 64;
    options.visible = false;
    Window window(options);

    std::vector<glm::ivec3> boxTint;  // the lone box's tint, pixel by pixel, for the box behind a box
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Stage stage(c.subject);
        Renderer renderer(stage.scene());
        const Picture nothing = stage.draw(renderer, false, false, false);
        const Picture wall = stage.draw(renderer, true, false, false);
        const Picture alone = stage.draw(renderer, false, true, false);
        const Picture aloneMarked = stage.draw(renderer, false, true, true);
        const Picture hidden = stage.draw(renderer, true, true, false);
        const Picture marked = stage.draw(renderer, true, true, true);

        std::size_t behind = 0, inSight = 0, wrong = 0;
        std::vector<glm::ivec3> tint;
        for (std::size_t i = 0; i < nothing.rgba.size() / 4; ++i) {
            const bool isSubject = !alone.same(nothing, i);
            const bool isWall = !wall.same(nothing, i);
            // In the open, marking changes nothing, even where the subject's own parts overlap.
            if (!aloneMarked.same(alone, i)) ++wrong;
            if (isSubject && isWall) {
                ++behind;
                // Unmarked, what the wall hides leaves no trace; marked, it is tinted blue.
                if (!hidden.same(wall, i)) ++wrong;
                const glm::ivec3 p = marked.at(i);
                if (p.z < p.x + 30 || marked.same(wall, i)) ++wrong;
                tint.push_back(p);
            } else {
                if (isSubject) ++inSight;
                // The subject's parts in sight and everything else are exactly as without the mark.
                if (!marked.same(hidden, i)) ++wrong;
            }
        }
        ASSERT_GT(behind, 300u) << "the wall hides a good part of the subject";
        ASSERT_GT(inSight, 300u) << "a good part of the subject is in sight";
        EXPECT_EQ(wrong, 0u);
        EXPECT_GT(renderer.stats().drawCalls, 0);

        // The box behind the box adds no second layer of tint where both are hidden: each hidden
        // pixel is tinted once, by faces that all face the eye alike.
        if (boxTint.empty()) boxTint = tint;
        else if (c.subject.size() == 2) {
            ASSERT_EQ(tint.size(), boxTint.size());
            std::size_t darker = 0;
            for (std::size_t i = 0; i < tint.size(); ++i) {
                const glm::ivec3 d = glm::abs(tint[i] - boxTint[i]);
                if (d.x > 2 || d.y > 2 || d.z > 2) ++darker;
            }
            EXPECT_EQ(darker, 0u);
        }
    }
}

TEST(ShowThrough, MarkedModelsAreTintedWhereTheSceneHidesThemAndOnlyThere) {
    if (std::getenv(kUnderDisplay)) {
        checkShowThrough();
        return;
    }
    if (!test_support::canStartVirtualDisplay()) GTEST_SKIP() << "xvfb-run is not installed";
    std::string log;
    EXPECT_TRUE(test_support::passesUnderVirtualDisplay(kUnderDisplay, "1", "ShowThrough.*", "640x480x24", log)) << log;
}

}  // namespace
