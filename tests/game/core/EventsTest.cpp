#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Events.h"

namespace {

// Stands in for an animal: listens to StopCatchingCorotine the way every hub listener does.
class CatchListener : public engine::Component {
public:
    CatchListener(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}

    void StopCatching() {
        log_.push_back(name_);
        if (whenCalled) whenCalled();
    }
    std::function<void()> whenCalled;  // extra work a test wants done inside the handler

protected:
    void onEnable() override { game::Events::StopCatchingCorotine.add(this, &CatchListener::StopCatching); }
    void onDisable() override { game::Events::StopCatchingCorotine.remove(this, &CatchListener::StopCatching); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

class EventsTest : public ::testing::Test {
protected:
    CatchListener& listener(const std::string& name) {
        return scene.createObject(name).addComponent<CatchListener>(log, name);
    }
    std::vector<std::string> raise() {
        log.clear();
        game::Events::StopCatchingCorotine.raise();
        return log;
    }

    std::vector<std::string> log;
    engine::Scene scene;
};

using Names = std::vector<std::string>;

TEST_F(EventsTest, ListenersLeaveTheHubWithTheirScene) {
    {
        engine::Scene level;
        level.createObject("sheep").addComponent<CatchListener>(log, "sheep");
        EXPECT_EQ(game::Events::StopCatchingCorotine.size(), 1u);
    }
    // Nobody left to call: raising must neither reach the torn-down listener nor complain.
    EXPECT_TRUE(game::Events::StopCatchingCorotine.empty());
    EXPECT_EQ(raise(), Names{});
}

TEST_F(EventsTest, EveryEnabledListenerIsReachedOnceAndOnlyThose) {
    listener("sheep");
    CatchListener& cow = listener("cow");
    listener("turkey");
    CatchListener& penned = listener("penned");
    penned.object().setActive(false);
    cow.setEnabled(false);

    EXPECT_EQ(raise(), (Names{"sheep", "turkey"}));
}

TEST_F(EventsTest, DisablingBetweenRaisesDropsTheListenerUntilItIsEnabledAgain) {
    listener("sheep");
    CatchListener& cow = listener("cow");
    EXPECT_EQ(raise(), (Names{"sheep", "cow"}));

    cow.setEnabled(false);
    EXPECT_EQ(raise(), Names{"sheep"});

    // Enabling again subscribes once more, at the end of the list, and never twice.
    cow.setEnabled(true);
    EXPECT_EQ(raise(), (Names{"sheep", "cow"}));
    cow.object().setActive(false);
    cow.object().setActive(true);
    EXPECT_EQ(raise(), (Names{"sheep", "cow"}));
}

TEST_F(EventsTest, HandlersRunInSubscriptionOrder) {
    CatchListener& first = listener("first");
    listener("second");
    listener("third");
    EXPECT_EQ(raise(), (Names{"first", "second", "third"}));

    first.setEnabled(false);
    first.setEnabled(true);
    EXPECT_EQ(raise(), (Names{"second", "third", "first"}));
}

TEST_F(EventsTest, ARaiseCallsTheListAsItStoodWhenItBegan) {
    CatchListener& first = listener("first");
    CatchListener& second = listener("second");
    CatchListener* late = nullptr;
    first.whenCalled = [&] {
        second.setEnabled(false);
        if (!late) late = &listener("late");
    };

    // The switched-off listener is still called by this raise; the newcomer waits for the next.
    EXPECT_EQ(raise(), (Names{"first", "second"}));
    EXPECT_EQ(raise(), (Names{"first", "late"}));
}

}  // namespace
