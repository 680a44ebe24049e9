// Every framing rig of the first level, held the way the game holds it, seen at a tall and a wide window:
// what the cut is about lands in the middle two thirds of the view, under no HUD panel and not under the
// caption that says what happened; the caption is up while the rig holds the view and gone after. The
// cave door's rig is played on every level of the build list, by a cowboy walking in with the star, and
// so is the sale's, by a cowboy walking into the ring with a golden animal on his back.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BuildListLevels.h"
#include "bench/BusyRanch.h"
#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraDirector.h"
#include "engine/camera/CameraRig.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/SettingsStore.h"
#include "engine/physics/BoxVolume.h"
#include "engine/ui/RectLayout.h"
#include "game/auction/AuctionController.h"
#include "game/auction/AuctionDropAnimalPlace.h"
#include "game/camera/CameraController.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/PlayerStackController.h"
#include "game/ranch/CustomerController.h"
#include "game/ranch/CustomerCreater.h"
#include "game/shop/BuyAuctionAreae.h"
#include "game/shop/ExpandGame.h"
#include "game/ui/ViewCaption.h"
#include "game/ui/ViewCaptionBanner.h"

namespace {

using game::CameraController;

constexpr float kDt = 1.0f / 60.0f;
const glm::vec2 kSizes[] = {{540, 960}, {1280, 720}};

struct Subject {
    std::string name;
    glm::vec3 at;
};

struct Panel {
    std::string name;
    engine::CanvasRect rect;  // pixels
};

// The interface's rectangles on the screen now: every HUD panel that shows, and the caption while it is up.
std::vector<Panel> coveringPanels(engine::Scene& scene) {
    std::vector<Panel> panels;
    if (engine::SceneObject* hud = scene.find("Interface/Hud")) {
        for (std::size_t i = 0; i < hud->transform().childCount(); ++i) {
            engine::SceneObject& o = hud->transform().child(i).object();
            const engine::RectLayout* r = o.getComponent<engine::RectLayout>();
            if (r && o.activeInHierarchy()) panels.push_back({o.name(), r->screenRect()});
        }
    }
    if (engine::SceneObject* pill = scene.find("Interface/Caption/Pill"); pill && pill->activeInHierarchy())
        panels.push_back({"the caption", pill->getComponent<engine::RectLayout>()->screenRect()});
    return panels;
}

// Why the subjects do not read in the view as the holding rig shows them at `size`, or empty. The camera is
// placed again at that size with no time passing, as a window of that shape would show the same moment.
std::string framingFault(engine::Scene& scene, const std::vector<Subject>& subjects, glm::vec2 size) {
    engine::Display& display = scene.system<engine::Display>();
    const glm::vec2 was = display.size();
    display.setSize(size);
    scene.system<engine::CameraDirector>().update(0.0f);
    std::ostringstream fault;
    const engine::Camera* camera = engine::Camera::main(scene);
    const std::vector<Panel> panels = coveringPanels(scene);
    for (const Subject& s : subjects) {
        const glm::vec3 p = camera->worldToScreen(s.at, size);
        const bool middle = p.z > 0.0f && p.x >= size.x / 6 && p.x <= size.x * 5 / 6 && p.y >= size.y / 6 &&
                            p.y <= size.y * 5 / 6;
        if (!middle) fault << s.name << " shows at (" << p.x << ", " << p.y << "), outside the middle two thirds; ";
        for (const Panel& panel : panels) {
            if (p.x >= panel.rect.min.x && p.x <= panel.rect.max.x && p.y >= panel.rect.min.y && p.y <= panel.rect.max.y)
                fault << s.name << " at (" << p.x << ", " << p.y << ") is under " << panel.name << "; ";
        }
    }
    display.setSize(was);
    scene.system<engine::CameraDirector>().update(0.0f);
    if (!fault.str().empty()) fault << "at " << size.x << " x " << size.y;
    return fault.str();
}

std::vector<Subject> objectsAt(engine::Scene& scene, const std::vector<std::string>& paths) {
    std::vector<Subject> out;
    for (const std::string& path : paths) {
        if (const engine::SceneObject* o = scene.find(path)) out.push_back({path, o->transform().position()});
    }
    return out;
}

// Where the first customers come on, and every customer walking in.
std::vector<Subject> customersWalkingIn(engine::Scene& scene) {
    std::vector<Subject> out{{"where customers come on", game::CustomerCreater::SpawnPosition()}};
    for (const game::CustomerController* c : scene.findComponents<game::CustomerController>()) {
        if (c->isActiveAndEnabled()) out.push_back({"a customer", c->transform().position()});
    }
    return out;
}

// The star's way from the cowboy's head into the socket, and the doorway it opens: the cowboy, the way in
// behind the door, and the socket and every star in it while they are still above the ground (the door
// takes them down with it).
std::vector<Subject> doorOpening(engine::Scene& scene) {
    std::vector<Subject> out = objectsAt(scene, {"Cowboy", "Cave/WayIn"});
    if (const engine::SceneObject* socket = scene.find("Cave/Door/Socket")) {
        if (socket->transform().position().y >= 0.0f) out.push_back({"the star socket", socket->transform().position()});
        for (std::size_t i = 0; i < socket->transform().childCount(); ++i) {
            const glm::vec3 star = socket->transform().child(i).position();
            if (star.y >= 0.0f) out.push_back({"the star", star});
        }
    }
    return out;
}

// The sale: the cowboy in the ring, the auctioneer, every seated bidder, the golden animals in the ring
// and the winners walking off with theirs.
std::vector<Subject> saleSubjects(engine::Scene& scene) {
    std::vector<Subject> out = objectsAt(scene, {"Cowboy"});
    const auto* ring = scene.findComponent<game::AuctionDropAnimalPlace>();
    const game::AuctionController* auction = ring ? ring->_auctionController.get() : nullptr;
    if (!auction) return out;
    if (const engine::SceneObject* auctioneer = auction->AuctionMan.get()) out.push_back({"the auctioneer", auctioneer->transform().position()});
    for (const engine::ObjectRef& b : auction->bidMans)
        if (b) out.push_back({"a bidder on the benches", b->transform().position()});
    for (const engine::ObjectRef& a : ring->AuctionAnimalList)
        if (a) out.push_back({"a golden animal in the ring", a->transform().position()});
    for (const game::CustomerController* c : scene.findComponents<game::CustomerController>())
        if (c->isAuctionCustomer && c->_animal_On_My_Hand) out.push_back({"the winner", c->transform().position()});
    return out;
}

// How far any golden animal strayed in the ring from the landing point it came down on, metres, and
// how many came down on one.
struct RingStay {
    std::map<std::uint32_t, glm::vec3> landedAt;  // by animal slot
    float stray = 0.0f;

    void look(engine::Scene& scene) {
        const auto* ring = scene.findComponent<game::AuctionDropAnimalPlace>();
        if (!ring) return;
        for (const engine::ObjectRef& a : ring->AuctionAnimalList) {
            if (!a) continue;
            const glm::vec3 at = a->transform().position();
            const auto landed = landedAt.find(a.index());
            if (landed != landedAt.end()) {
                stray = std::max(stray, glm::length(glm::vec2(at.x - landed->second.x, at.z - landed->second.z)));
                continue;
            }
            for (const engine::ObjectRef& spot : ring->dropPosition) {
                const glm::vec3 d = spot ? spot->transform().position() - at : glm::vec3(1.0f);
                if (glm::length(glm::vec2(d.x, d.z)) < 0.05f) landedAt[a.index()] = at;
            }
        }
    }
};

// The caption of the rig holding the view, or empty.
std::string holderCaption(const engine::CameraDirector& director) {
    const engine::CameraRig* holder = director.activeRig();
    const game::ViewCaption* caption = holder ? holder->object().getComponent<game::ViewCaption>() : nullptr;
    return caption ? caption->text : std::string();
}

// Who brings the moment about: a move of the director started by hand, the expansion, the bot's play,
// the cowboy put into the door's lock with the sheriff's star, or into the ring with a golden animal.
enum class Start { Director, Expansion, Bot, Door, Sale };

struct Cut {
    const char* rig;                              // under FramingRigs
    Start start;                                  // who brings the moment about
    engine::Routine (CameraController::*move)();  // the director's move, when it starts it
    std::vector<std::string> subjects;            // what the cut is about, when it stands still
};

// Plays `cut` on the level at `level` of the build list and checks its framing, caption and hand-back.
void playCut(int level, const Cut& cut) {
    SCOPED_TRACE(cut.rig);
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    game::SavedProgress::set(game::SaveKeys::Level, level);
    app::GameSession session(LARIAT_SOURCE_DIR "/assets", 5);
    session.startAndSettle(kDt);
    engine::Scene& scene = session.scene();
    app::AutoplayBot bot(scene);
    engine::SceneObject* rigObject = scene.find(std::string("FramingRigs/") + cut.rig);
    ASSERT_NE(rigObject, nullptr);
    engine::CameraRig* rig = rigObject->getComponent<engine::CameraRig>();
    const game::ViewCaption* caption = rigObject->getComponent<game::ViewCaption>();
    ASSERT_TRUE(rig && caption);
    ASSERT_FALSE(caption->text.empty());
    const std::vector<game::ViewCaptionBanner*> banners = scene.findComponents<game::ViewCaptionBanner>();
    ASSERT_EQ(banners.size(), 1u) << "the interface layer has the caption";
    const game::ViewCaptionBanner& banner = *banners.front();
    engine::CameraDirector& director = scene.system<engine::CameraDirector>();

    const bool playing = cut.start == Start::Bot;
    if (playing) {
        for (int i = 0; i < 120 * 60 && rig->priority != 10; ++i) {
            bot.step();
            scene.frame(kDt);
        }
        ASSERT_EQ(rig->priority, 10) << "the bot's first customers came within two minutes";
    } else {
        for (int i = 0; i < 90; ++i) scene.frame(kDt);
        if (cut.start == Start::Door) {
            game::PlayerStackController* stack = game::PlayerStackController::Instance;
            engine::SceneObject* cowboy = scene.find("Cowboy");
            const engine::SceneObject* lock = scene.find("Cave/DoorLock");
            ASSERT_TRUE(stack && cowboy && lock);
            stack->hasSherifStar = true;
            cowboy->transform().setPosition(lock->transform().position());
        } else if (cut.start == Start::Sale) {
            // The area bought and restored, as a store that has its key opens it.
            auto* area = scene.findComponent<game::BuyAuctionAreae>(true);
            ASSERT_NE(area, nullptr);
            game::SavedProgress::mark(game::SaveKeys::buyZone(area->saveName));
            area->CheckIfAlreadyBuy();
            scene.frame(kDt);
            engine::SceneObject* cowboy = scene.find("Cowboy");
            const auto* ring = scene.findComponent<game::AuctionDropAnimalPlace>();
            ASSERT_TRUE(cowboy && ring && ring->isActiveAndEnabled());
            ASSERT_NE(busy_ranch::handGoldenAnimal(scene, *cowboy), nullptr);
            const engine::BoxVolume* volume = ring->object().getComponent<engine::BoxVolume>();
            cowboy->transform().setPosition(volume->worldCenter() * glm::vec3(1.0f, 0.0f, 1.0f));
        } else if (cut.start == Start::Expansion) {
            const std::vector<game::ExpandGame*> expansions = scene.findComponents<game::ExpandGame>();
            ASSERT_EQ(expansions.size(), 1u);
            expansions.front()->ExpandLeftAreaS();
        } else {
            CameraController* cameras = CameraController::instance;
            ASSERT_NE(cameras, nullptr);
            cameras->startRoutine((cameras->*cut.move)());
        }
    }

    std::string captionBefore = holderCaption(director);
    bool heldBefore = false;
    int looked = 0, captioned = 0, framesAfter = 0, customersSeen = 0;
    std::vector<std::string> faults;
    RingStay ringStay;
    for (int i = 0; i < 10 * 60 && framesAfter < 30; ++i) {
        if (playing) bot.step();
        scene.frame(kDt);
        ringStay.look(scene);
        // The interface reads the holder as the frame begins, so its words follow the view a frame later.
        EXPECT_EQ(banner.shown(), captionBefore) << "frame " << i;
        if (heldBefore && banner.shown() == caption->text) ++captioned;
        captionBefore = holderCaption(director);
        const bool holding = director.activeRig() == rig;
        if (heldBefore && !holding) framesAfter = 1;
        if (framesAfter > 0) ++framesAfter;
        heldBefore = holding;
        if (!holding || director.isBlending()) continue;
        ++looked;
        const std::vector<Subject> subjects = playing                  ? customersWalkingIn(scene)
                                              : cut.start == Start::Door ? doorOpening(scene)
                                              : cut.start == Start::Sale ? saleSubjects(scene)
                                                                         : objectsAt(scene, cut.subjects);
        if (cut.start == Start::Door) {
            ASSERT_GE(subjects.size(), 2u) << "the cowboy and the way in are in the level";
        } else if (cut.start == Start::Sale) {
            ASSERT_GE(subjects.size(), 7u) << "the cowboy, the auctioneer and at least five bidders";
        } else if (!playing) {
            ASSERT_EQ(subjects.size(), cut.subjects.size()) << "every subject is in the level";
        }
        if (playing && subjects.size() > 1) ++customersSeen;
        for (const glm::vec2 size : kSizes) {
            if (std::string f = framingFault(scene, subjects, size); !f.empty() && faults.size() < 4)
                faults.push_back("frame " + std::to_string(i) + ": " + f);
        }
    }
    EXPECT_GT(looked, 20) << "the rig held the view after its blend";
    EXPECT_GT(captioned, looked) << "its caption was up while it held the view";
    EXPECT_GT(framesAfter, 0) << "and it gave the view back";
    for (const std::string& f : faults) ADD_FAILURE() << f;
    if (playing) {
        EXPECT_EQ(caption->text, "Customers are coming!");
        EXPECT_GT(customersSeen, 30) << "customers walk in while the rig holds the view";
        EXPECT_EQ(banner.shown(), "") << "the following rig has the view back, with no caption";
    }
    if (cut.start == Start::Door) {
        EXPECT_FALSE(game::PlayerStackController::Instance->hasSherifStar) << "the lock took the star";
        EXPECT_LT(scene.find("Cave/Door")->transform().position().y, -6.9f) << "the door went down while it held";
    }
    if (cut.start == Start::Sale) {
        EXPECT_EQ(ringStay.landedAt.size(), 1u) << "the golden animal came down on a landing point";
        EXPECT_LT(ringStay.stray, 0.05f) << "and stood there until its winner took it";
        EXPECT_TRUE(scene.findComponent<game::AuctionDropAnimalPlace>()->AuctionAnimalList.empty()) << "a winner took it";
    }
}

TEST(FramingRigs, EachCutShowsItsSubjectInTheMiddleClearOfTheHudWithItsCaptionWhileItHolds) {
    const Cut cuts[] = {
        {"CloseUp", Start::Director, &CameraController::CameraZoomInForSec, {"Cowboy"}},
        {"ExpandLeft", Start::Expansion, nullptr, {"Expansion/SmokeL1", "Expansion/SmokeL2", "Zones/BuyBison"}},
        {"ExpandRight", Start::Expansion, nullptr, {"Expansion/SmokeR1", "Expansion/SmokeR2"}},
        {"ThirdBuyPlace", Start::Director, &CameraController::ThirdBuyPlace, {"Yard/UpgradeArea", "Yard/UpgradeArea/Signpost"}},
        {"Auction", Start::Director, &CameraController::AuctionPlaceZoom, {"AuctionPlace", "AuctionPlace/Lock"}},
        {"Sheriff", Start::Director, &CameraController::SheriffPlaceZoom, {"Zones/BuySheriff", "SheriffPlace"}},
        {"Customers", Start::Bot, nullptr, {}},
    };
    for (const Cut& cut : cuts) playCut(0, cut);
}

class CaveDoorCut : public testing::TestWithParam<leveltest::Level> {};

TEST_P(CaveDoorCut, TheStarsFlightAndTheDoorGoingDownHoldTheViewClearOfTheHud) {
    playCut(GetParam().index, {"CaveDoor", Start::Door, nullptr, {}});
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, CaveDoorCut, testing::ValuesIn(leveltest::levels()), leveltest::levelName);

class SaleCut : public testing::TestWithParam<leveltest::Level> {};

TEST_P(SaleCut, TheBiddingAndTheWinnersWalkOffHoldTheViewClearOfTheHudWhileTheAnimalStandsInTheRing) {
    playCut(GetParam().index, {"AuctionSale", Start::Sale, nullptr, {}});
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, SaleCut, testing::ValuesIn(leveltest::levels()), leveltest::levelName);

}  // namespace
