/*
 * Checks the life of a tween from outside its values: the order of its callbacks, killing,
 * pausing, looping, the loss of its target and the choice of clock. The tests start tweens through
 * the runner, keep handles to steer them, advance the scene with run() and then compare positions
 * with counters filled by the callbacks. Frame times are mostly 0.25 s, which floats hold exactly,
 * so sums of frames meet durations without rounding. Several tests rest on the order inside a
 * frame: components tick first, then tweens step in the order they were made.
 */
#include <string>
#include <vector>

#include "TweenTestScene.h"

using namespace engine;

namespace {

using TweenControl = TweenTestScene;

TEST_F(TweenControl, CallbacksFireStepByStepThenLoopsThenCompletionOnce) {
    SceneObject& o = object();
    std::vector<std::string> log;
    // Each frame is half a loop. Frame 2 ends loop 1 and then steps at the start of loop 2, hence
    // "step 0.00" rather than a 1.00; frame 4 writes the final step before "loop 2" and
    // "complete". The fifth frame must add nothing.
    tweens.localMoveTo(o, {1, 0, 0}, 0.5f)
        .loops(2)
        .onStep([&](float eased) { log.push_back("step " + std::to_string(eased).substr(0, 4)); })
        .onLoop([&](int done) { log.push_back("loop " + std::to_string(done)); })
        .onComplete([&] { log.push_back("complete"); });
    run(5, 0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"step 0.50", "loop 1", "step 0.00", "step 0.50", "step 1.00", "loop 2",
                                             "complete"}));
}

TEST_F(TweenControl, FramesWhoseTimesSumAHairShortStillFinishOnTime) {
    // 25 frames of 1/50 s, summed as floats, come to a little under 0.5 s.
    SceneObject& o = object();
    bool completed = false;
    tweens.localMoveTo(o, {1, 0, 0}, 0.5f).onComplete([&] { completed = true; });
    run(25, 1.0f / 50.0f);
    EXPECT_TRUE(completed);
    EXPECT_EQ(o.transform().localPosition().x, 1.0f);
}

TEST_F(TweenControl, KillStopsWhereItIsAndKillWithCompleteJumpsToTheEnd) {
    SceneObject& a = object("A");
    SceneObject& b = object("B");
    int aDone = 0, bDone = 0;
    TweenHandle ha = tweens.localMoveTo(a, {1, 0, 0}, 1.0f).onComplete([&] { ++aDone; });
    // Three yoyo loops run forward, back and forward, so the last one ends at x = 1. Completing
    // from a quarter into the first loop must skip to that point and call onComplete a single
    // time.
    TweenHandle hb = tweens.localMoveTo(b, {1, 0, 0}, 1.0f).loops(3, LoopMode::Yoyo).onComplete([&] { ++bDone; });
    run(1, 0.25f);
    ha.kill();
    hb.kill(true);
    EXPECT_FLOAT_EQ(a.transform().localPosition().x, 0.25f);
    EXPECT_EQ(b.transform().localPosition().x, 1.0f) << "the end of the last loop, at once";
    EXPECT_EQ(bDone, 1);
    EXPECT_FALSE(ha.isPlaying());
    EXPECT_FALSE(hb.isAlive());
    // Two more seconds outlast both tweens, so a killed one that still ran would show in the
    // position or the counters.
    run(8, 0.25f);
    hb.kill(true);  // killing again, or killing what has ended, does nothing
    EXPECT_FLOAT_EQ(a.transform().localPosition().x, 0.25f);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenControl, EndlessLoopsRunUntilKilledByHandle) {
    SceneObject& o = object();
    int loops = 0;
    bool completed = false;
    TweenHandle h = tweens.localMoveBy(o, {1, 0, 0}, 0.5f)
                        .loops(-1, LoopMode::Incremental)
                        .onLoop([&](int) { ++loops; })
                        .onComplete([&] { completed = true; });
    run(40, 0.25f);  // 10 s
    // 10 s of 0.5 s loops is 20 loops, each adding 1 to x. The 0.125 s frame below goes a quarter
    // into loop 21, and completing that loop gives x = 21.
    EXPECT_EQ(loops, 20);
    EXPECT_TRUE(h.isPlaying());
    run(1, 0.125f);
    h.kill(true);  // an endless tween completes the loop it is in
    EXPECT_EQ(o.transform().localPosition().x, 21.0f);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(h.isPlaying());
}

TEST_F(TweenControl, KillTweensOfATargetLeavesOthersAlone) {
    SceneObject& a = object("A");
    SceneObject& b = object("B");
    TweenHandle moveA = tweens.localMoveTo(a, {1, 0, 0}, 1.0f);
    TweenHandle scaleA = tweens.scaleTo(a, 2.0f, 1.0f);
    TweenHandle moveB = tweens.localMoveTo(b, {1, 0, 0}, 1.0f);
    // The return value counts the tweens killed, here the move and the scale on A. A has not been
    // stepped yet, so its x is still 0 at the end.
    EXPECT_EQ(tweens.killTweensOf(a), 2);
    EXPECT_FALSE(moveA.isPlaying());
    EXPECT_FALSE(scaleA.isPlaying());
    EXPECT_TRUE(moveB.isPlaying());
    run(4, 0.25f);
    EXPECT_EQ(a.transform().localPosition().x, 0.0f);
    EXPECT_EQ(b.transform().localPosition().x, 1.0f);
}

TEST_F(TweenControl, PauseHoldsAndResumeGoesOnFromThere) {
    SceneObject& o = object();
    TweenHandle h = tweens.localMoveTo(o, {1, 0, 0}, 1.0f);
    run(1, 0.25f);
    h.pause();
    // A paused tween is not playing but is still alive, unlike a killed one, which is neither.
    EXPECT_FALSE(h.isPlaying());
    EXPECT_TRUE(h.isAlive());
    run(4, 0.25f);
    EXPECT_FLOAT_EQ(o.transform().localPosition().x, 0.25f);
    h.resume();
    // The second spent paused does not count: 0.25 s before and 0.25 s after give x = 0.5.
    run(1, 0.25f);
    EXPECT_FLOAT_EQ(o.transform().localPosition().x, 0.5f);
}

TEST_F(TweenControl, ATweenOnADestroyedTargetIsGoneAndNeverCallsBack) {
    SceneObject& o = object();
    SceneObject& holder = object("Holder");
    Component& part = holder.addComponent<Component>();
    int steps = 0, completes = 0;
    TweenHandle onObject = tweens.localMoveTo(o, {1, 0, 0}, 1.0f)
                               .onStep([&](float) { ++steps; })
                               .onComplete([&] { ++completes; });
    // The last argument ties this tween to the component, so destroying the component ends it
    // although its holder object lives on.
    TweenHandle onComponent = tweens.value(0, 1, 1.0f, [&](float) { ++steps; }, part).onComplete([&] { ++completes; });
    run(1, 0.25f);
    EXPECT_EQ(steps, 2);
    scene.destroy(o);
    scene.destroy(part);
    EXPECT_FALSE(onObject.isAlive()) << "gone as soon as the target is marked destroyed";
    EXPECT_FALSE(onComponent.isPlaying());
    run(8, 0.25f);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(tweens.count(), 0u);
    onObject.kill(true);  // handles to it stay safe
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenControl, ATweenMadeOnAnAlreadyDestroyedObjectDoesNothing) {
    SceneObject& o = object();
    // Destroyed before the tween is made, so the handle is dead from the start and onComplete
    // stays silent even after twice the duration.
    scene.destroy(o);
    bool called = false;
    TweenHandle h = tweens.scaleTo(o, 2.0f, 0.25f).onComplete([&] { called = true; });
    run(2, 0.25f);
    EXPECT_FALSE(called);
    EXPECT_FALSE(h.isAlive());
}

TEST_F(TweenControl, CallbacksMayKillOtherTweensAndDestroyTheirTargets) {
    SceneObject& a = object("A");
    SceneObject& b = object("B");
    SceneObject& c = object("C");
    int bSteps = 0, cSteps = 0;
    // Declared before the lambda that captures it by reference and filled in afterwards. The
    // callback first runs in a later frame, when the handle is set.
    TweenHandle hb;
    // The order of creation matters here: C's tween steps before A's and B's after it. In the
    // second frame C therefore reaches two steps, A completes and kills both, and B stays at one
    // step with x = 0.25.
    TweenHandle early = tweens.localMoveTo(c, {1, 0, 0}, 1.0f).onStep([&](float) { ++cSteps; });
    tweens.localMoveTo(a, {1, 0, 0}, 0.5f).onComplete([&] {
        hb.kill();          // steps later this frame
        early.kill();       // stepped earlier this frame
        scene.destroy(a);   // the tween calling back
        scene.destroy(c);
    });
    hb = tweens.localMoveTo(b, {1, 0, 0}, 1.0f).onStep([&](float) { ++bSteps; });
    run(2, 0.25f);
    EXPECT_EQ(bSteps, 1) << "killed before its turn in the frame: it does not step";
    EXPECT_EQ(cSteps, 2);
    run(4, 0.25f);
    EXPECT_EQ(bSteps, 1);
    EXPECT_EQ(cSteps, 2);
    EXPECT_FLOAT_EQ(b.transform().localPosition().x, 0.25f);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenControl, ATweenMayCompleteItselfFromItsOwnStep) {
    SceneObject& o = object();
    int completes = 0;
    TweenHandle h;
    h = tweens.localMoveTo(o, {1, 0, 0}, 1.0f)
            .onStep([&](float eased) {
                // The first step already passes 0.2 with 0.25, so the tween completes while its
                // own callback is running. The later frames must not complete it again.
                if (eased > 0.2f) h.kill(true);
            })
            .onComplete([&] { ++completes; });
    run(3, 0.25f);
    EXPECT_EQ(o.transform().localPosition().x, 1.0f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenControl, TweensMadeInACallbackStartNextFrameAndTweensMadeInATickTheSameFrame) {
    // A component that starts a tween from its tick, as game code does.
    class Starter : public Component {
    public:
        bool go = false;

    protected:
        void onTick(float) override {
            if (!go) return;
            // Cleared before the tween is made, so one request starts one tween instead of a new
            // one on every tick.
            go = false;
            TweenRunner::of(scene()).localMoveTo(object(), {1, 0, 0}, 1.0f);
        }
    };
    SceneObject& ticked = object("Ticked");
    Starter& starter = ticked.addComponent<Starter>();
    SceneObject& chained = object("Chained");
    tweens.localMoveTo(chained, {1, 0, 0}, 0.25f).onComplete([&] {
        tweens.localMoveTo(chained, {1, 1, 0}, 1.0f);
    });
    starter.go = true;
    run(1, 0.25f);
    EXPECT_FLOAT_EQ(ticked.transform().localPosition().x, 0.25f) << "made in the tick, stepped in the same frame";
    EXPECT_EQ(chained.transform().localPosition(), glm::vec3(1, 0, 0)) << "made in a callback: waits a frame";
    // This is the first step of the chained tween: it starts from (1, 0, 0) and a quarter of its
    // second takes y to 0.25.
    run(1, 0.25f);
    EXPECT_FLOAT_EQ(chained.transform().localPosition().y, 0.25f);
}

TEST_F(TweenControl, UnscaledTweensIgnoreTheTimeScale) {
    SceneObject& game = object("Game");
    SceneObject& real = object("Real");
    tweens.localMoveTo(game, {1, 0, 0}, 1.0f);
    tweens.localMoveTo(real, {1, 0, 0}, 1.0f).unscaled();
    scene.clock().setTimeScale(0.0f);
    run(2, 0.25f);
    EXPECT_EQ(game.transform().localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(real.transform().localPosition().x, 0.5f);
    scene.clock().setTimeScale(0.5f);
    // At half speed two frames of 0.25 s count as 0.25 s of game time. The frames at scale 0 added
    // nothing, so x is 0.25.
    run(2, 0.25f);
    EXPECT_FLOAT_EQ(game.transform().localPosition().x, 0.25f);
}

}  // namespace
