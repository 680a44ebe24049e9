// The cowboy behind a tree, in real pictures at the two reference window shapes: where the crown
// hides his chest the picture shows his see-through tint, and without his mark it shows the leaves.
// It needs a display: the test runs itself again under a virtual one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <stb/stb_image.h>  // the implementation is in ScreenshotTest.cpp

#include "app/GameSession.h"
#include "app/WindowRun.h"
#include "engine/camera/Camera.h"
#include "engine/render/Model.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateRef.h"
#include "engine/store/SettingsStore.h"
#include "game/core/SavedProgressAttachment.h"
#include "support/VirtualDisplay.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUnderDisplay = "LARIAT_SHOW_THROUGH_PICTURES";
constexpr int kPlaceAt = 90, kFrames = 150;  // the title card is gone and the camera has settled
constexpr float kChest = 1.1f;                // height of his shirt, metres
constexpr float kCrown = 2.6f;                // height of the middle of a tree's crown at scale 1

struct Shot {
    int width, height;
    bool marked;  // his own mark, or taken off for the comparison
};

// Sampled around the projection of his chest: how many of the 5 x 5 pixels look tinted (blue well
// over red) and how many look like leaves (green over both).
struct Sample {
    int tinted = 0, leafy = 0;
};

Sample sampleAt(const fs::path& png, glm::vec2 at, glm::ivec2 size) {
    Sample s;
    int w = 0, h = 0, channels = 0;
    unsigned char* rgb = stbi_load(png.string().c_str(), &w, &h, &channels, 3);
    if (!rgb || glm::ivec2(w, h) != size) {
        ADD_FAILURE() << "no picture of " << size.x << " x " << size.y << " at " << png;
        if (rgb) stbi_image_free(rgb);
        return s;
    }
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int x = static_cast<int>(at.x) + dx;
            const int y = h - 1 - (static_cast<int>(at.y) + dy);  // the picture's rows run top down
            const unsigned char* c = rgb + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                            static_cast<std::size_t>(x)) * 3;
            if (c[2] > c[0] + 40) ++s.tinted;
            if (c[1] > c[0] + 20 && c[1] > c[2] + 20) ++s.leafy;
        }
    }
    stbi_image_free(rgb);
    return s;
}

void shoot(const fs::path& folder, const Shot& shot) {
    const std::string name = std::to_string(shot.width) + "x" + std::to_string(shot.height) +
                             (shot.marked ? "" : "-unmarked");
    SCOPED_TRACE(name);
    const fs::path png = folder / (name + ".png");
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment progress(*store);
    app::GameSession session(LARIAT_SOURCE_DIR "/assets", 5);
    session.start();
    engine::Scene& scene = session.scene();
    glm::vec3 chest(0.0f);
    int frame = 0;
    app::WindowRun::Settings settings;
    settings.width = shot.width;
    settings.height = shot.height;
    settings.screenshotPath = png.string();
    settings.frames = kFrames;
    settings.beforeFrame = [&] {
        if (++frame != kPlaceAt) return;
        engine::SceneObject* cowboy = scene.find("Cowboy");
        engine::Camera* camera = engine::Camera::main(scene);
        ASSERT_TRUE(cowboy && camera);
        engine::Model* model = cowboy->getComponent<engine::Model>();
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(model->showThrough) << "his template marks him";
        model->showThrough = shot.marked;
        // A tree between him and the camera, its crown's middle on the line from his chest to the eye.
        chest = cowboy->transform().position() + glm::vec3(0, kChest, 0);
        const glm::vec3 toEye = camera->transform().position() - chest;
        ASSERT_GT(toEye.y, kCrown) << "the camera looks down on him";
        const glm::vec3 crown = chest + toEye * ((kCrown - kChest) / toEye.y);
        engine::TemplateRef tree{"models/props/tree.json"};
        session.library().resolveTemplate(tree);
        ASSERT_NE(scene.instantiate(tree, crown - glm::vec3(0, kCrown, 0)), nullptr);
    };
    ASSERT_EQ(app::WindowRun(settings).run(scene), 0);
    ASSERT_EQ(frame, kFrames);
    const engine::Camera* camera = engine::Camera::main(scene);
    ASSERT_NE(camera, nullptr);
    const glm::ivec2 size(shot.width, shot.height);
    const glm::vec3 at = camera->worldToScreen(chest, glm::vec2(size));
    ASSERT_GT(at.z, 0.0f);
    ASSERT_TRUE(at.x > 2 && at.y > 2 && at.x < size.x - 3 && at.y < size.y - 3) << "his chest is on the screen";
    const Sample s = sampleAt(png, at, size);
    if (shot.marked) {
        EXPECT_GE(s.tinted, 20) << "his see-through tint over the leaves";
    } else {
        EXPECT_GE(s.leafy, 20) << "the crown hides him";
        EXPECT_EQ(s.tinted, 0);
    }
}

TEST(ShowThroughPicture, TheCowboyBehindATreeShowsThroughItsCrown) {
    const char* folder = std::getenv(kUnderDisplay);
    if (!folder) {
        if (!test_support::canStartVirtualDisplay()) GTEST_SKIP() << "xvfb-run is not installed";
        const fs::path dir = fs::temp_directory_path() / ("lariat-show-through-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::string log;
        EXPECT_TRUE(test_support::passesUnderVirtualDisplay(kUnderDisplay, dir.string(), "ShowThroughPicture.*",
                                                            "1800x1400x24", log))
            << log;
        if (!HasFailure()) fs::remove_all(dir);  // failed pictures stay for a look
        return;
    }
    for (const Shot& shot : {Shot{540, 960, true}, Shot{1280, 720, true}, Shot{540, 960, false}}) shoot(folder, shot);
}

}  // namespace
