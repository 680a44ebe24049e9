// A catch in progress, in real pictures at the two reference window shapes: over the animal the bar
// is yellow from its left end up to the share of the catch time already gone, and dark after it.
// It needs a display: the test runs itself again under a virtual one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <stb/stb_image.h>  // the implementation is in ScreenshotTest.cpp

#include "app/GameSession.h"
#include "app/WindowRun.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateRef.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"
#include "game/animals/AnimalController.h"
#include "game/core/SavedProgressAttachment.h"
#include "support/VirtualDisplay.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUnderDisplay = "LARIAT_CATCH_BAR_PICTURES";
constexpr int kPlaceAt = 90, kFrames = 150;  // the title card is gone; 1 s into a 2.5 s catch

struct Rgb {
    int r, g, b;
    bool yellow() const { return r > 170 && g > 130 && b < 110 && r > b + 90; }
};

void shoot(const fs::path& folder, int width, int height) {
    const std::string name = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(name);
    const fs::path png = folder / (name + ".png");
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment progress(*store);
    app::GameSession session(LARIAT_SOURCE_DIR "/assets", 5);
    session.start();
    engine::Scene& scene = session.scene();
    game::AnimalController* sheep = nullptr;
    int frame = 0;
    app::WindowRun::Settings settings;
    settings.width = width;
    settings.height = height;
    settings.screenshotPath = png.string();
    settings.frames = kFrames;
    settings.beforeFrame = [&] {
        if (++frame != kPlaceAt) return;
        engine::SceneObject* cowboy = scene.find("Cowboy");
        ASSERT_NE(cowboy, nullptr);
        // Beside him, inside the lasso's reach, held still so the catch runs on while the picture is taken.
        engine::TemplateRef tpl{"templates/animals/sheep.json"};
        session.library().resolveTemplate(tpl);
        engine::SceneObject* animal = scene.instantiate(tpl, cowboy->transform().position() + glm::vec3(0, 0, 1.8f));
        ASSERT_NE(animal, nullptr);
        if (auto* agent = animal->getComponent<engine::NavAgent>()) agent->setEnabled(false);
        sheep = animal->getComponent<game::AnimalController>();
    };
    ASSERT_EQ(app::WindowRun(settings).run(scene), 0);
    ASSERT_EQ(frame, kFrames);
    ASSERT_NE(sheep, nullptr);
    ASSERT_TRUE(sheep->isAnimalGettingCaught) << "the catch is under way";
    const engine::Slider& bar = *sheep->healthTimeSlider;
    const float gone = 1.0f - bar.value();
    ASSERT_GT(gone, 0.2f);
    ASSERT_LT(gone, 0.8f);

    int w = 0, h = 0, channels = 0;
    unsigned char* rgb = stbi_load(png.string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(rgb, nullptr) << png;
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    const auto at = [&](int x, int y) {
        const unsigned char* c = rgb + (static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) +
                                        static_cast<std::size_t>(x)) * 3;
        return Rgb{c[0], c[1], c[2]};
    };
    // Along the bar's middle row, where the projection puts it: yellow up to the share gone, then dark.
    const engine::CanvasRect r = bar.object().getComponent<engine::RectLayout>()->screenRect();
    ASSERT_GT(r.min.x, 0.0f);
    ASSERT_LT(r.max.x, static_cast<float>(w - 1));
    ASSERT_GT(r.size().x, 20.0f) << "big enough to read";
    const int y = static_cast<int>((r.min.y + r.max.y) * 0.5f);
    const float split = r.min.x + gone * r.size().x;
    int yellowBefore = 0, yellowAfter = 0, before = 0, after = 0;
    for (int x = static_cast<int>(r.min.x) + 3; x < static_cast<int>(r.max.x) - 3; ++x) {
        if (x < split - 3) {
            ++before;
            yellowBefore += at(x, y).yellow();
        } else if (x > split + 3) {
            ++after;
            yellowAfter += at(x, y).yellow();
        }
    }
    stbi_image_free(rgb);
    EXPECT_GT(before, 5);
    EXPECT_GT(after, 5);
    EXPECT_GE(yellowBefore, before * 9 / 10) << "yellow up to the share gone (" << gone << ")";
    EXPECT_EQ(yellowAfter, 0) << "dark beyond it";
}

TEST(CatchBarPicture, TheBarIsYellowUpToTheShareOfTheCatchAlreadyDone) {
    const char* folder = std::getenv(kUnderDisplay);
    if (!folder) {
        if (!test_support::canStartVirtualDisplay()) GTEST_SKIP() << "xvfb-run is not installed";
        const fs::path dir = fs::temp_directory_path() / ("lariat-catch-bar-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::string log;
        EXPECT_TRUE(test_support::passesUnderVirtualDisplay(kUnderDisplay, dir.string(), "CatchBarPicture.*",
                                                            "1800x1400x24", log))
            << log;
        if (!HasFailure()) fs::remove_all(dir);  // failed pictures stay for a look
        return;
    }
    shoot(folder, 540, 960);
    shoot(folder, 1280, 720);
}

}  // namespace
