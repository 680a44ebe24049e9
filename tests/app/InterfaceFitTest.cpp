// The interface layer at any window shape: with the level-completed card up, no HUD panel and the card
// overlap, all of them lie on the screen and the card holds its title and everything else it shows.
// Worked out from the layout at a table of sizes, and again with real pictures of three of them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <stb/stb_image.h>  // the implementation is in ScreenshotTest.cpp

#include "app/GameSession.h"
#include "app/WindowRun.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "game/core/SavedProgressAttachment.h"

namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr const char* kCard = "Interface/LevelCompleted/Card";

std::string describe(const engine::CanvasRect& r) {
    std::ostringstream s;
    s << "(" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y << ")";
    return s.str();
}

bool inside(const engine::CanvasRect& inner, const engine::CanvasRect& outer) {
    constexpr float kSlack = 0.5f;  // canvas units of rounding
    return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
           inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

// Everything wrong with the layout as the display is now, one line each; empty when nothing is.
std::string layoutProblems(engine::Scene& scene) {
    std::string problems;
    engine::SceneObject* hud = scene.find("Interface/Hud");
    engine::SceneObject* card = scene.find(kCard);
    if (!hud || !card) return "no HUD or no level-completed card";
    const engine::CanvasRect screen = card->getComponent<engine::RectLayout>()->canvas()->rootRect();

    struct Panel {
        std::string name;
        engine::CanvasRect rect;
    };
    std::vector<Panel> panels;
    for (std::size_t i = 0; i < hud->transform().childCount(); ++i) {
        engine::SceneObject& o = hud->transform().child(i).object();
        const engine::RectLayout* r = o.getComponent<engine::RectLayout>();
        if (r && o.activeInHierarchy()) panels.push_back({o.name(), r->canvasRect()});
    }
    const engine::CanvasRect cardRect = card->getComponent<engine::RectLayout>()->canvasRect();
    panels.push_back({"Card", cardRect});

    for (std::size_t i = 0; i < panels.size(); ++i) {
        if (!inside(panels[i].rect, screen)) {
            problems += panels[i].name + " " + describe(panels[i].rect) + " is not all on the screen " +
                        describe(screen) + "\n";
        }
        for (std::size_t j = i + 1; j < panels.size(); ++j) {
            if (panels[i].rect.overlaps(panels[j].rect)) {
                problems += panels[i].name + " " + describe(panels[i].rect) + " overlaps " + panels[j].name + " " +
                            describe(panels[j].rect) + "\n";
            }
        }
    }
    for (std::size_t i = 0; i < card->transform().childCount(); ++i) {
        engine::SceneObject& o = card->transform().child(i).object();
        const engine::RectLayout* r = o.getComponent<engine::RectLayout>();
        if (r && o.activeInHierarchy() && !inside(r->canvasRect(), cardRect)) {
            problems += o.name() + " " + describe(r->canvasRect()) + " sticks out of the card " + describe(cardRect) + "\n";
        }
    }
    engine::Label* title = scene.find("Interface/LevelCompleted/Card/Title")->getComponent<engine::Label>();
    const glm::vec2 box = title->object().getComponent<engine::RectLayout>()->rect().size();
    const float fitted = title->fittedFontSize();
    const glm::vec2 text = title->preferredSize() * (fitted / title->fontSize);
    if (title->lineCount() != 1 || text.x > box.x + 0.5f || text.y > box.y + 0.5f) {
        std::ostringstream s;
        s << "\"" << title->text << "\" takes " << text.x << " x " << text.y << " in " << title->lineCount()
          << " line(s) at size " << fitted << "; its label is " << box.x << " x " << box.y << "\n";
        problems += s.str();
    }
    return problems;
}

// Finishes the level through the HUD's button, as a player would; the card fades in over the next frames.
testing::AssertionResult finishLevel(engine::Scene& scene) {
    engine::SceneObject* finish = scene.find("Interface/Hud/FinishLevel");
    engine::Button* button = finish ? finish->getComponent<engine::Button>() : nullptr;
    if (!button || !button->click()) return testing::AssertionFailure() << "the Finish button did not click";
    return testing::AssertionSuccess();
}

class InterfaceFit : public ::testing::Test {
protected:
    InterfaceFit() { session = std::make_unique<app::GameSession>(LARIAT_SOURCE_DIR "/assets", 5); }

    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
    game::SavedProgressAttachment progress{*store};
    std::unique_ptr<app::GameSession> session;
};

TEST_F(InterfaceFit, TheCompletedCardAndTheHudShareNoGroundAtAnyWindowShape) {
    session->startAndSettle(kDt);
    engine::Scene& scene = session->scene();
    for (int i = 0; i < 90; ++i) scene.frame(kDt);  // past the title card
    ASSERT_TRUE(finishLevel(scene));
    for (int i = 0; i < 60; ++i) scene.frame(kDt);
    ASSERT_GT(scene.find(kCard)->transform().localScale().x, 0.99f) << "the card is up";

    const std::vector<glm::vec2> sizes = {{540, 960},  {720, 1280}, {1080, 1920}, {720, 860},
                                          {700, 900},  {800, 800},  {1366, 768},  {1280, 720}, {1920, 1080},
                                          {1600, 500}, {2560, 1080}, {3000, 600}, {400, 300}};
    for (const glm::vec2& size : sizes) {
        scene.system<engine::Display>().setSize(size);
        EXPECT_EQ(layoutProblems(scene), "") << "at " << size.x << " x " << size.y;
    }
}

// The real window mode, drawing the card up at a tall, a wide and a wide, low window. It needs a
// display: the test runs itself again under a virtual one, as the screenshot tests run the game.
TEST(InterfacePicture, TheCompletedCardIsDrawnWholeAtTallWideAndLowWindows) {
    const char* folder = std::getenv("LARIAT_FIT_PICTURES");
    if (!folder) {
        if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
        const fs::path dir = fs::temp_directory_path() / ("lariat-fit-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const fs::path out = dir / "out.txt";
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const std::string cmd = "LARIAT_FIT_PICTURES='" + dir.string() + "' xvfb-run -a -s '-screen 0 1800x1400x24' '" +
                                self + "' --gtest_filter=InterfacePicture.* > '" + out.string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        std::ifstream in(out);
        const std::string log((std::istreambuf_iterator<char>(in)), {});
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
        EXPECT_NE(log.find("[  PASSED  ] 1 test"), std::string::npos) << log;
        if (!HasFailure()) fs::remove_all(dir);  // failed pictures stay for a look
        return;
    }

    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1280, 720), glm::ivec2(1600, 500)}) {
        SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
        const std::string png = (fs::path(folder) / (std::to_string(size.x) + "x" + std::to_string(size.y) + ".png")).string();
        auto store = engine::SettingsStore::openInMemory();
        const game::SavedProgressAttachment progress(*store);
        app::GameSession session(LARIAT_SOURCE_DIR "/assets", 5);
        session.start();
        engine::Scene& scene = session.scene();
        int frame = 0;
        app::WindowRun::Settings settings;
        settings.width = size.x;
        settings.height = size.y;
        settings.screenshotPath = png;
        settings.frames = 200;
        settings.beforeFrame = [&] {
            if (++frame == 120) {
                EXPECT_TRUE(finishLevel(scene));
            }
        };
        ASSERT_EQ(app::WindowRun(settings).run(scene), 0);
        ASSERT_EQ(scene.system<engine::Display>().size(), glm::vec2(size));
        EXPECT_EQ(layoutProblems(scene), "");

        int w = 0, h = 0, channels = 0;
        unsigned char* rgb = stbi_load(png.c_str(), &w, &h, &channels, 3);
        ASSERT_NE(rgb, nullptr) << "no picture at " << png;
        EXPECT_EQ(glm::ivec2(w, h), size);
        // The card's cream shows where the layout puts the card (left of its middle, clear of what it holds).
        const engine::CanvasRect card = scene.find(kCard)->getComponent<engine::RectLayout>()->screenRect();
        const int x = static_cast<int>(card.min.x + card.size().x * 0.15f);
        const int y = h - 1 - static_cast<int>(card.centre().y);  // the picture's rows run top down
        const unsigned char* c =
            rgb + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
        EXPECT_GT(c[0], 200) << "cream at (" << x << ", " << y << ")";
        EXPECT_GT(c[1], 190);
        EXPECT_GT(c[0], c[2] + 15);
        stbi_image_free(rgb);
    }
}

}  // namespace
