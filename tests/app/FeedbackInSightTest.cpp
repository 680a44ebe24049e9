// What the game tells the player about the cowboy stays where the cowboy does not cover it, in the first
// level's following view at a tall, a wide and a low, wide window: the stack-full "MAX" stands above the
// carried animals at every stack height, a zone's price stands clear of him while he pays on it, the
// level-up title leaves him in sight, and a money pile is collected as soon as his capsule touches it.
// Real pictures of the full stack and of paying at a zone show the label and the price where the layout
// puts them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include <stb/stb_image.h>  // the implementation is in ScreenshotTest.cpp

#include "app/GameSession.h"
#include "app/WindowRun.h"
#include "engine/camera/Camera.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/render/Display.h"
#include "engine/render/Model.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateRef.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "game/animals/AnimalController.h"
#include "game/core/ICatchable.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/PlayerStackController.h"
#include "game/ranch/MoneyManager.h"
#include "game/shop/BuyAnywhereTrigger.h"
#include "game/ui/UIManager.h"
#include "WindowShapes.h"
#include "support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 60.0f;
const std::vector<glm::vec2> kSizes = {{540, 960}, {1280, 720}, {1600, 500}};

std::string describe(const engine::CanvasRect& r) {
    std::ostringstream s;
    s << "(" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y << ")";
    return s.str();
}

// The screen rect round every corner of every solid of the models on `object` (and below it when
// `withChildren`), through the main camera: what of it can cover or be covered.
engine::CanvasRect projected(engine::Scene& scene, const engine::SceneObject& object, bool withChildren) {
    const engine::Camera* camera = engine::Camera::main(scene);
    engine::CanvasRect r{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(std::numeric_limits<float>::lowest())};
    std::vector<engine::Model*> models = withChildren ? object.getComponentsInChildren<engine::Model>()
                                                      : std::vector<engine::Model*>{object.getComponent<engine::Model>()};
    for (const engine::Model* model : models) {
        if (!model) continue;
        for (const engine::ModelPart& part : model->parts) {
            const glm::mat4 m = model->transform().localToWorld() * part.localMatrix();
            for (int c = 0; c < 8; ++c) {
                const glm::vec3 corner((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f);
                const glm::vec2 px(camera->worldToScreen(glm::vec3(m * glm::vec4(corner, 1.0f))));
                r = r.united({px, px});
            }
        }
    }
    return r;
}

// The parts of `o` and below it that draw on the screen now.
void collectShown(const engine::SceneObject& o, std::vector<const engine::SceneObject*>& out) {
    if (!o.activeInHierarchy()) return;
    if (o.getComponent<engine::RectLayout>() && o.getComponent<engine::Graphic>()) out.push_back(&o);
    for (std::size_t i = 0; i < o.transform().childCount(); ++i) collectShown(o.transform().child(i).object(), out);
}

// The one part named `name` at or below `o`, or null.
const engine::SceneObject* findPart(const engine::SceneObject& o, const std::string& name) {
    if (o.name() == name) return &o;
    for (std::size_t i = 0; i < o.transform().childCount(); ++i)
        if (const engine::SceneObject* found = findPart(o.transform().child(i).object(), name)) return found;
    return nullptr;
}

// Bold letters this many pixels to the em or more still read on a phone or a monitor.
constexpr float kReadablePixels = 13.0f;

class FeedbackInSight : public ::testing::Test {
protected:
    // The first level for a player who has the zones keyed `bought` and the top capacity upgrade (the
    // tallest stack there is).
    void begin(std::initializer_list<const char*> bought = {}) {
        store->setInt("capacity", 6);
        for (const char* key : bought) store->setInt(key, 1);
        session = std::make_unique<app::GameSession>(LARIAT_SOURCE_DIR "/assets", 5);
        session->startAndSettle(kDt);
        frames(90);  // past the title card
        cowboy = scene().find("Cowboy");
        ASSERT_NE(cowboy, nullptr);
    }

    engine::Scene& scene() { return session->scene(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene().frame(kDt);
    }
    // The display at `size`, and time for the following camera to frame it and the cowboy where he stands.
    void view(const glm::vec2& size, int settle = 90) {
        scene().system<engine::Display>().setSize(size);
        frames(settle);
    }
    // An animal of `kind` caught by the cowboy the way the lasso ends a catch, landed on his stack.
    engine::SceneObject& catchOne(const std::string& kind) {
        engine::TemplateRef ref{"templates/animals/" + kind + ".json"};
        session->library().resolveTemplate(ref);
        engine::SceneObject* animal = scene().instantiate(ref, cowboy->transform().position() + glm::vec3(0, 0, 6));
        EXPECT_NE(animal, nullptr) << kind;
        auto* catchable = animal->getComponent<game::ICatchable>();
        EXPECT_NE(catchable, nullptr) << kind;
        animal->getComponent<game::AnimalController>()->catchTime = 0.0f;
        catchable->StartCatching(cowboy->transform());
        frames(75);  // the lift waits a quarter second and flies for 0.4
        return *animal;
    }
    void standAt(const glm::vec3& p) {
        cowboy->transform().setPosition(p);
        frames(3);
    }

    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
    game::SavedProgressAttachment progress{*store};
    std::unique_ptr<app::GameSession> session;
    engine::SceneObject* cowboy = nullptr;
};

TEST_F(FeedbackInSight, MaxStandsAboveTheTopAnimalAtEveryStackHeight) {
    begin();
    game::PlayerStackController* stack = game::PlayerStackController::Instance;
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->maxItemsOnPlayer, 6);
    ASSERT_FALSE(stack->isHorsePlayer);
    engine::SceneObject* label = scene().find("Cowboy/MaxLabel");
    ASSERT_NE(label, nullptr);
    const engine::RectLayout* rect = label->getComponent<engine::RectLayout>();

    // Tall and short kinds, so the top of the stack is not one slot height above the one below.
    const std::vector<std::string> kinds = {"sheep", "moose", "cow", "turkey", "bison", "antelope"};
    std::vector<engine::SceneObject*> carried;
    for (std::size_t n = 1; n <= kinds.size(); ++n) {
        carried.push_back(&catchOne(kinds[n - 1]));
        ASSERT_EQ(stack->itemsOnPlayer.size(), n);
        const bool full = n == kinds.size();
        // Below the capacity the label is not called for: it is shown here to see where it would stand.
        if (!full) label->setActive(true);
        for (const glm::vec2& size : kSizes) {
            SCOPED_TRACE(std::to_string(n) + " carried at " + std::to_string(int(size.x)) + " x " +
                         std::to_string(int(size.y)));
            view(size);
            EXPECT_EQ(label->activeInHierarchy(), true) << "MAX shows on a full stack";
            engine::CanvasRect animals = projected(scene(), *carried[0], true);
            for (const engine::SceneObject* a : carried) animals = animals.united(projected(scene(), *a, true));
            const engine::CanvasRect top = projected(scene(), *carried.back(), true);
            const engine::CanvasRect max = rect->screenRect();
            EXPECT_GE(max.min.y, animals.max.y) << "MAX " << describe(max) << " against the stack " << describe(animals);
            EXPECT_LT(max.min.y, animals.max.y + size.y * 0.08f) << "MAX stays with the stack, not high above it";
            EXPECT_GT(max.centre().x, top.min.x) << "MAX over the top animal " << describe(top);
            EXPECT_LT(max.centre().x, top.max.x);
            EXPECT_LT(max.max.y, size.y) << "MAX is on the screen";
        }
        if (!full) label->setActive(false);
    }
}

TEST_F(FeedbackInSight, APriceBeingPaidStandsClearOfTheCowboyWhereverHeStandsOnTheZone) {
    begin({"sheep", "turkey"});  // the zone for sale then asks more than the visits below pay
    game::BuyAnywhereTrigger* zone = nullptr;
    for (game::BuyAnywhereTrigger* z : scene().findComponents<game::BuyAnywhereTrigger>())
        if (z->isActiveAndEnabled() && z->MoneyForBuy > 1) zone = z;
    ASSERT_NE(zone, nullptr) << "a zone for sale";
    const engine::RectLayout* price = zone->moneyTxt->object().getComponent<engine::RectLayout>();
    game::UIManager* ui = game::UIManager::Instance;
    ASSERT_NE(ui, nullptr);
    const glm::vec3 centre = zone->transform().position();
    const glm::vec3 away = centre + glm::vec3(0, 0, 8);
    standAt(away);
    ASSERT_GT(zone->MoneyForBuy, 20) << "it asks more than the visits pay";

    // The middle, and near each edge of the 3 m trigger with his capsule still inside it.
    const std::vector<glm::vec3> spots = {{0, 0, 0}, {-1.4f, 0, 0}, {1.4f, 0, 0}, {0, 0, -1.4f}, {0, 0, 1.4f},
                                          {-1.4f, 0, 1.4f}};
    for (const glm::vec2& size : kSizes) {
        view(size);
        for (const glm::vec3& spot : spots) {
            SCOPED_TRACE("at " + std::to_string(int(size.x)) + " x " + std::to_string(int(size.y)) + ", spot (" +
                         std::to_string(spot.x) + ", " + std::to_string(spot.z) + ")");
            ui->ScoreAdd(1.0f - ui->inGameScore);  // one to pay with: the price counts down, then waits
            const int before = zone->MoneyForBuy;
            standAt(centre + spot);
            frames(150);  // the one-second hold, the drain, and the camera following him
            EXPECT_LT(zone->MoneyForBuy, before) << "he paid on the zone";
            EXPECT_EQ(zone->moneyTxt->text, std::to_string(zone->MoneyForBuy));
            const engine::CanvasRect body = projected(scene(), *cowboy, false);
            // The price and what goes with it on its canvas (the coin, the caption under it).
            const engine::Transform& canvas = *price->object().transform().parent();
            for (std::size_t i = 0; i < canvas.childCount(); ++i) {
                const engine::SceneObject& part = canvas.child(i).object();
                const engine::RectLayout* r = part.getComponent<engine::RectLayout>();
                if (!r || !part.activeInHierarchy()) continue;
                const engine::CanvasRect shown = r->screenRect();
                EXPECT_FALSE(shown.overlaps(body)) << part.name() << " " << describe(shown) << ", cowboy " << describe(body);
                EXPECT_GE(shown.min.x, 0.0f) << part.name() << " on the screen";
                EXPECT_LE(shown.max.x, size.x);
                EXPECT_GE(shown.min.y, 0.0f);
                EXPECT_LE(shown.max.y, size.y);
            }
            standAt(away);
        }
    }
    // Off the zone the price lies on the pad again, as the zone shows it to someone passing.
    const engine::CanvasRect pad = projected(scene(), zone->transform().child(0).object(), false);
    EXPECT_TRUE(pad.contains(price->screenRect().centre()));
}

// The level-up screen and the sheriff's badge come up while he plays: at every window shape the interface
// must fit, no part of them (the title, the burst, the picture, the number, the badge, its caption) covers
// him where the following rig shows him, every part lies on the screen, and the words stay big enough to read.
TEST_F(FeedbackInSight, TheLevelUpAndBadgeScreensLeaveTheCowboyInSight) {
    begin();
    struct Screen {
        const char* path;
        const char* words;  // the part whose letters must stay readable
        const char* flier;  // the part a star flies off to the HUD from, or null
        void (*show)(game::UIManager&);
    };
    const Screen screens[] = {
        {"Interface/LevelUp", "Title", nullptr, [](game::UIManager& u) { u.LevelUp("portrait-sheep"); }},
        {"Interface/SheriffBadge", "Caption", "Badge", [](game::UIManager& u) { u.SherifRozetCollected(); }},
    };
    game::UIManager* ui = game::UIManager::Instance;
    ASSERT_NE(ui, nullptr);
    for (const Screen& s : screens) {
        engine::SceneObject* screen = scene().find(s.path);
        ASSERT_NE(screen, nullptr) << s.path;
        for (const glm::vec2& size : hudtest::kWindowShapes) {
            SCOPED_TRACE(std::string(s.path) + " at " + std::to_string(int(size.x)) + " x " + std::to_string(int(size.y)));
            view(size, 2);
            s.show(*ui);
            frames(30);
            ASSERT_GT(screen->transform().localScale().x, 0.99f) << "the screen is up";
            const engine::CanvasRect body = projected(scene(), *cowboy, false);
            ASSERT_GT(body.min.y, 0.0f) << "he is in the view " << describe(body);
            ASSERT_LT(body.max.y, size.y) << "he is in the view " << describe(body);
            std::vector<const engine::SceneObject*> parts;
            collectShown(*screen, parts);
            ASSERT_GE(parts.size(), 2u) << "the screen shows its parts";
            for (const engine::SceneObject* part : parts) {
                const engine::CanvasRect shown = part->getComponent<engine::RectLayout>()->screenRect();
                EXPECT_FALSE(shown.overlaps(body)) << part->name() << " " << describe(shown) << ", cowboy " << describe(body);
                EXPECT_GE(shown.min.x, 0.0f) << part->name() << " on the screen " << describe(shown);
                EXPECT_LE(shown.max.x, size.x) << part->name() << " on the screen " << describe(shown);
                EXPECT_GE(shown.min.y, 0.0f) << part->name() << " on the screen " << describe(shown);
                EXPECT_LE(shown.max.y, size.y) << part->name() << " on the screen " << describe(shown);
            }
            const engine::SceneObject* words = findPart(*screen, s.words);
            ASSERT_NE(words, nullptr) << s.words;
            engine::Label* label = words->getComponent<engine::Label>();
            const float letters = label->fittedFontSize() * label->object().getComponent<engine::RectLayout>()->screenRect().size().y /
                                  label->object().getComponent<engine::RectLayout>()->rect().size().y;
            EXPECT_GE(letters, kReadablePixels) << "\"" << label->text << "\" letters of " << letters << " pixels";
            if (s.flier) {
                // The star copy's first place, a frame into its flight, is on the badge as it was shown.
                const engine::CanvasRect from = findPart(*screen, s.flier)->getComponent<engine::RectLayout>()->screenRect();
                const glm::vec2 home = ui->sherifYildiziDefault->getComponent<engine::RectLayout>()->pivotPixel();
                const engine::SceneObject* before = ui->currrentSherif.get();
                int waited = 0;
                for (; waited < 120 && ui->currrentSherif.get() == before; ++waited) frames(1);
                ASSERT_NE(ui->currrentSherif.get(), before) << "a star flies off";
                const glm::vec2 start = ui->currrentSherif->getComponent<engine::RectLayout>()->pivotPixel();
                const glm::vec2 nearest = glm::clamp(start, from.min, from.max);
                EXPECT_LE(glm::distance(start, nearest), 0.1f * glm::distance(from.centre(), home))
                    << "the star starts at (" << start.x << ", " << start.y << "), the badge is " << describe(from);
            }
            frames(150);  // the screen goes again
            EXPECT_LT(screen->transform().localScale().x, 0.01f) << "the screen went";
        }
    }
}

// How far the cowboy's capsule reaches past the edge of the pile's mat: its centre stands that much
// plus its radius out from the mat's edge, on each of the four sides.
struct PileCase {
    const char* name;
    float reach;   // metres the capsule's surface passes over the mat's edge (negative: a gap)
    bool collects;
};

TEST_F(FeedbackInSight, APileIsCollectedAsSoonAsTheCapsuleTouchesItsEdge) {
    begin();
    engine::SceneObject* pileObject = scene().find("Yard/CashBox/MoneyPile");
    ASSERT_NE(pileObject, nullptr);
    auto* pile = pileObject->getComponent<game::MoneyManager>();
    const engine::Model* mat = pileObject->getComponent<engine::Model>();
    ASSERT_TRUE(pile && mat);
    glm::vec2 half(0.0f);  // the mat's half size along x and z
    for (const engine::ModelPart& part : mat->parts) half = glm::max(half, glm::vec2(part.scale.x, part.scale.z) * 0.5f);
    const float radius = cowboy->getComponent<engine::CapsuleMover>()->radius;
    const glm::vec3 middle = pileObject->transform().position();
    const glm::vec3 away = middle + glm::vec3(0, 0, 12);
    engine::SceneObject& payer = scene().createObject("Payer");
    payer.transform().setPosition(middle + glm::vec3(0, 1, 3));

    const PileCase cases[] = {{"on its middle", 99.0f, true}, {"touching its edge", 0.05f, true},
                              {"just outside", -0.25f, false}};
    const glm::vec2 sides[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const PileCase& c : cases) {
        for (const glm::vec2& side : sides) {
            SCOPED_TRACE(std::string(c.name) + ", side (" + std::to_string(int(side.x)) + ", " +
                         std::to_string(int(side.y)) + ")");
            standAt(away);
            frames(60);  // any collection still running ends
            pile->startRoutine(pile->MoneyEarned(&payer, 4));
            frames(60);
            ASSERT_EQ(pile->moneys.size(), 4u);
            const float out = c.reach > 10.0f ? 0.0f : glm::dot(half, glm::abs(side)) + radius - c.reach;
            standAt(middle + glm::vec3(side.x, 0, side.y) * out);
            frames(3);
            EXPECT_EQ(pile->moneys.empty(), c.collects) << pile->moneys.size() << " left, centre " << out << " m out";
            standAt(away);
            frames(60);
            if (!pile->moneys.empty()) {
                standAt(middle);  // the next case starts from an empty pile
                frames(60);
            }
        }
    }
}

// The real window mode, drawing at the two window shapes the game ships with. It needs a display: the
// test runs itself again under a virtual one, as the screenshot tests run the game.
class FeedbackPicture : public ::testing::Test {
protected:
    // Runs the test again under a virtual display; true when this is that run (the pictures go to `folder`).
    bool underDisplay() {
        if (const char* f = std::getenv("LARIAT_FEEDBACK_PICTURES")) {
            folder = f;
            return true;
        }
        if (!test_support::canStartVirtualDisplay()) {
            skipped = true;
            return false;
        }
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const fs::path dir = fs::temp_directory_path() / ("lariat-feedback-" + std::to_string(::getpid()) + "-" + name);
        fs::create_directories(dir);
        std::string log;
        EXPECT_TRUE(test_support::passesUnderVirtualDisplay("LARIAT_FEEDBACK_PICTURES", dir.string(),
                                                            "FeedbackPicture." + name, "1800x1400x24", log))
            << log;
        if (!HasFailure()) fs::remove_all(dir);  // failed pictures stay for a look
        return false;
    }

    // Plays `frames` frames of the first level in a window of `size`, calling `step(frame, session)` before
    // each, then `check(scene, picture)` with the last frame's picture (rows from the top, RGB).
    // `tag` tells apart the pictures of one test at one size.
    void shoot(glm::ivec2 size, int frames, const std::function<void(int, app::GameSession&)>& step,
               const std::function<void(engine::Scene&, const unsigned char*, int, int)>& check,
               const std::string& tag = "") {
        SCOPED_TRACE(tag + " " + std::to_string(size.x) + " x " + std::to_string(size.y));
        const std::string png = (folder / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                           tag + "-" + std::to_string(size.x) + "x" + std::to_string(size.y) + ".png"))
                                    .string();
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
        settings.frames = frames;
        settings.beforeFrame = [&] { step(++frame, session); };
        ASSERT_EQ(app::WindowRun(settings).run(scene), 0);
        int w = 0, h = 0, channels = 0;
        unsigned char* rgb = stbi_load(png.c_str(), &w, &h, &channels, 3);
        ASSERT_NE(rgb, nullptr) << "no picture at " << png;
        EXPECT_EQ(glm::ivec2(w, h), size);
        check(scene, rgb, w, h);
        stbi_image_free(rgb);
    }

    // Pixels in the screen rect `r` (origin bottom left) whose colour `match` takes.
    static int count(const unsigned char* rgb, int w, int h, const engine::CanvasRect& r,
                     const std::function<bool(int, int, int)>& match) {
        int n = 0;
        for (int y = std::max(0, int(r.min.y)); y < std::min(h, int(r.max.y)); ++y) {
            for (int x = std::max(0, int(r.min.x)); x < std::min(w, int(r.max.x)); ++x) {
                const unsigned char* c = rgb + (static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) +
                                                static_cast<std::size_t>(x)) * 3;
                n += match(c[0], c[1], c[2]) ? 1 : 0;
            }
        }
        return n;
    }

    fs::path folder;
    bool skipped = false;
};

TEST_F(FeedbackPicture, AFullStackShowsMaxAboveTheAnimals) {
    if (!underDisplay()) {
        if (skipped) GTEST_SKIP() << "xvfb-run is not installed";
        return;
    }
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1280, 720)}) {
        std::vector<engine::SceneObject*> carried;
        shoot(
            size, 200,
            [&](int frame, app::GameSession& session) {
                // Three kinds caught a quarter second apart fill a new player's stack of three.
                if (frame < 100 || frame % 15 != 10 || carried.size() == 3) return;
                const char* kinds[] = {"sheep", "cow", "turkey"};
                engine::TemplateRef ref{std::string("templates/animals/") + kinds[carried.size()] + ".json"};
                session.library().resolveTemplate(ref);
                engine::SceneObject* cowboy = session.scene().find("Cowboy");
                engine::SceneObject* animal = session.scene().instantiate(ref, cowboy->transform().position() + glm::vec3(0, 0, 6));
                animal->getComponent<game::AnimalController>()->catchTime = 0.0f;
                animal->getComponent<game::ICatchable>()->StartCatching(cowboy->transform());
                carried.push_back(animal);
            },
            [&](engine::Scene& scene, const unsigned char* rgb, int w, int h) {
                ASSERT_EQ(game::PlayerStackController::Instance->itemsOnPlayer.size(), 3u);
                engine::SceneObject* label = scene.find("Cowboy/MaxLabel");
                ASSERT_TRUE(label->activeInHierarchy()) << "MAX shows";
                const engine::CanvasRect max = label->getComponent<engine::RectLayout>()->screenRect();
                engine::CanvasRect animals = projected(scene, *carried[0], true);
                for (const engine::SceneObject* a : carried) animals = animals.united(projected(scene, *a, true));
                EXPECT_GE(max.min.y, animals.max.y) << "MAX " << describe(max) << ", stack " << describe(animals);
                // The label's own red, unlit, where the layout puts it: nothing of the level draws over it.
                const int red = count(rgb, w, h, max, [](int r, int g, int b) { return r > 235 && g < 90 && b < 80; });
                EXPECT_GT(red, int(max.size().x * max.size().y * 0.05f)) << "red MAX in " << describe(max);
            });
    }
}

TEST_F(FeedbackPicture, PayingAtAZoneShowsThePriceAboveTheCowboy) {
    if (!underDisplay()) {
        if (skipped) GTEST_SKIP() << "xvfb-run is not installed";
        return;
    }
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1280, 720)}) {
        game::BuyAnywhereTrigger* zone = nullptr;
        shoot(
            size, 240,
            [&](int frame, app::GameSession& session) {
                if (frame != 100) return;
                for (game::BuyAnywhereTrigger* z : session.scene().findComponents<game::BuyAnywhereTrigger>())
                    if (z->isActiveAndEnabled() && z->MoneyForBuy > 1) zone = z;
                ASSERT_NE(zone, nullptr);
                // Less than the price: he is still paying when the picture is taken.
                game::UIManager* ui = game::UIManager::Instance;
                ui->ScoreAdd(static_cast<float>(zone->MoneyForBuy / 2) - ui->inGameScore);
                session.scene().find("Cowboy")->transform().setPosition(zone->transform().position() + glm::vec3(-0.8f, 0, 0.5f));
            },
            [&](engine::Scene& scene, const unsigned char* rgb, int w, int h) {
                ASSERT_NE(zone, nullptr);
                ASSERT_LT(zone->MoneyForBuy, zone->value) << "he has paid some of it";
                const engine::CanvasRect price = zone->moneyTxt->object().getComponent<engine::RectLayout>()->screenRect();
                const engine::CanvasRect body = projected(scene, *scene.find("Cowboy"), false);
                EXPECT_FALSE(price.overlaps(body)) << "price " << describe(price) << ", cowboy " << describe(body);
                // The price's dark brown digits are drawn there, over whatever lies behind.
                const int ink = count(rgb, w, h, price, [](int r, int g, int b) {
                    return std::abs(r - 0x3a) < 14 && std::abs(g - 0x24) < 14 && std::abs(b - 0x12) < 14;
                });
                EXPECT_GT(ink, int(price.size().x * price.size().y * 0.03f)) << "price digits in " << describe(price);
            });
    }
}

}  // namespace

// The level-up screen and the sheriff's badge drawn in the real window while he stands in the level: their
// gold where the layout puts the burst and the badge, and none of it on him.
TEST_F(FeedbackPicture, TheLevelUpAndBadgeScreensAreDrawnBesideTheCowboy) {
    if (!underDisplay()) {
        if (skipped) GTEST_SKIP() << "xvfb-run is not installed";
        return;
    }
    struct Screen {
        const char* name;
        const char* gold;  // the part drawn in the screen's gold
        int shownAt;       // frames after it is called for when it stands at full size
        void (*show)(game::UIManager&);
    };
    const Screen screens[] = {
        {"LevelUp", "Interface/LevelUp/Burst", 25, [](game::UIManager& u) { u.LevelUp("portrait-sheep"); }},
        {"SheriffBadge", "Interface/SheriffBadge/Badge", 35, [](game::UIManager& u) { u.SherifRozetCollected(); }},
    };
    const auto gold = [](int r, int g, int b) { return r > 200 && g > 150 && b < 110 && r - b > 120; };
    for (const Screen& screen : screens) {
        for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1280, 720), glm::ivec2(1600, 500)}) {
            shoot(
                size, 100 + screen.shownAt,
                [&](int frame, app::GameSession&) {
                    if (frame == 100) screen.show(*game::UIManager::Instance);
                },
                [&](engine::Scene& scene, const unsigned char* rgb, int w, int h) {
                    const engine::CanvasRect part = scene.find(screen.gold)->getComponent<engine::RectLayout>()->screenRect();
                    const engine::CanvasRect body = projected(scene, *scene.find("Cowboy"), false);
                    ASSERT_FALSE(part.overlaps(body)) << describe(part) << ", cowboy " << describe(body);
                    const int shown = count(rgb, w, h, part, gold);
                    EXPECT_GT(shown, int(part.size().x * part.size().y * 0.2f)) << "gold in " << describe(part);
                    EXPECT_LT(count(rgb, w, h, body, gold), int(body.size().x * body.size().y * 0.02f))
                        << "gold on the cowboy " << describe(body);
                },
                screen.name);
        }
    }
}
