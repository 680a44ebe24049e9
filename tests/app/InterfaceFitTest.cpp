// The interface layer at any window shape: with the level-completed card, the level-up screen or the
// sheriff's badge up, no HUD panel and that screen overlap, all of them lie on the screen and the screen
// holds everything it shows (the card its title on one line). Worked out from the layout at a table of
// sizes, and again with real pictures of three of them.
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

#include "HudPanels.h"
#include "WindowShapes.h"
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
#include "game/ui/UIManager.h"
#include "tests/app/DebugCompletion.h"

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

// A line for each part below `o`, however deep, that shows and sticks out of `overlay`'s rect `bounds`.
void addPartsOutside(const engine::SceneObject& o, const engine::SceneObject& overlay, const engine::CanvasRect& bounds,
                     std::string& problems) {
    for (std::size_t i = 0; i < o.transform().childCount(); ++i) {
        const engine::SceneObject& part = o.transform().child(i).object();
        if (!part.activeInHierarchy()) continue;
        const engine::RectLayout* r = part.getComponent<engine::RectLayout>();
        if (r && !inside(r->canvasRect(), bounds)) {
            problems += part.name() + " " + describe(r->canvasRect()) + " sticks out of " + overlay.name() + " " +
                        describe(bounds) + "\n";
        }
        addPartsOutside(part, overlay, bounds, problems);
    }
}

// Everything wrong with the HUD and the overlay at `overlayPath` as the display is now, one line each;
// empty when nothing is: every HUD panel and the overlay lie on the screen, no two of them overlap and
// no part of the overlay, however deep, sticks out of it.
std::string panelProblems(engine::Scene& scene, const std::string& overlayPath) {
    std::string problems;
    engine::SceneObject* hud = scene.find("Interface/Hud");
    engine::SceneObject* overlay = scene.find(overlayPath);
    if (!hud || !overlay) return "no HUD or no " + overlayPath;
    const engine::CanvasRect screen = overlay->getComponent<engine::RectLayout>()->canvas()->rootRect();

    std::vector<hudtest::Panel> panels = hudtest::hudPanels(scene, hudtest::Units::Canvas);
    const engine::CanvasRect overlayRect = overlay->getComponent<engine::RectLayout>()->canvasRect();
    panels.push_back({overlay->name(), overlayRect});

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
    addPartsOutside(*overlay, *overlay, overlayRect, problems);
    return problems;
}

// The card and the HUD as above, and the card's title on one line inside its label.
std::string layoutProblems(engine::Scene& scene) {
    std::string problems = panelProblems(scene, kCard);
    engine::SceneObject* titleObject = scene.find("Interface/LevelCompleted/Card/Title");
    if (!titleObject) return problems + "no title on the card\n";
    engine::Label* title = titleObject->getComponent<engine::Label>();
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

using hudtest::kWindowShapes;

// Completes the level through the debug panel; the card fades in over the next frames.
testing::AssertionResult finishLevel(app::GameSession& session) { return debugtest::completeThroughDebugPanel(session); }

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
    ASSERT_TRUE(finishLevel(*session));
    for (int i = 0; i < 60; ++i) scene.frame(kDt);
    ASSERT_GT(scene.find(kCard)->transform().localScale().x, 0.99f) << "the card is up";

    for (const glm::vec2& size : kWindowShapes) {
        scene.system<engine::Display>().setSize(size);
        EXPECT_EQ(layoutProblems(scene), "") << "at " << size.x << " x " << size.y;
    }
}

// The level-up screen and the sheriff's badge come up over a level being played: under the HUD's top
// row at every shape, however low the window.
TEST_F(InterfaceFit, TheLevelUpAndBadgeScreensStayClearOfTheHudAtAnyWindowShape) {
    session->startAndSettle(kDt);
    engine::Scene& scene = session->scene();
    for (int i = 0; i < 90; ++i) scene.frame(kDt);  // past the title card
    game::UIManager* ui = game::UIManager::Instance;
    ASSERT_NE(ui, nullptr);

    struct Screen {
        const char* path;
        void (*show)(game::UIManager&);
    };
    const Screen screens[] = {
        {"Interface/LevelUp", [](game::UIManager& u) { u.LevelUp("portrait-sheep"); }},
        {"Interface/SheriffBadge", [](game::UIManager& u) { u.SherifRozetCollected(); }},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.path);
        s.show(*ui);
        for (int i = 0; i < 30; ++i) scene.frame(kDt);  // up, and still shown
        ASSERT_GT(scene.find(s.path)->transform().localScale().x, 0.99f) << "the screen is up";
        for (const glm::vec2& size : kWindowShapes) {
            scene.system<engine::Display>().setSize(size);
            EXPECT_EQ(panelProblems(scene, s.path), "") << "at " << size.x << " x " << size.y;
        }
        for (int i = 0; i < 180; ++i) scene.frame(kDt);  // put away again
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
                EXPECT_TRUE(finishLevel(session));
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
