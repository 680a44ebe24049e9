/*
 * Builds sequences of tweens, pauses and callbacks, runs them in frames of chosen length and
 * checks positions, scales and a journal of what was called when. A sequence lays its parts out on
 * one timeline, and its own delay, loops and easing decide where the playhead stands on it. The
 * tests cover order within a step, the three loop modes, nesting, killing from a callback,
 * destroyed targets and owners, and parts that are refused. The frame lengths are picked so that a
 * check falls inside a known part of the timeline.
 */
#include <string>
#include <vector>

#include "TweenTestScene.h"
#include "engine/time/RunSettings.h"

using namespace engine;

namespace {

class Sequences : public TweenTestScene {
protected:
    std::vector<std::string> journal;
    // Journal entries carry the game time at which they happened.
    std::function<void()> note(std::string what) {
        // The text is copied into the callback, which runs long after the argument is gone. Four
        // characters keep two decimals for times below 10 s: 0.500000 becomes "0.50". The time is
        // that of the frame, not the exact point on the timeline.
        return [this, what] { journal.push_back(what + "@" + std::to_string(scene.clock().time()).substr(0, 4)); };
    }
};

TEST_F(Sequences, PartsPlayInOrderWithPausesAndJoins) {
    SceneObject& a = object("A");
    SceneObject& b = object("B");
    float level = 0.0f;
    // The move takes 0 to 0.5 s, the pause lasts to 0.75, and the scaling runs from there to 1.25.
    // The joined value starts with the scaling, not after it, and ends at 1.0.
    tweens.sequence()
        .append(tweens.localMoveTo(a, {1, 0, 0}, 0.5f).onComplete(note("a done")))
        .interval(0.25f)
        .append(tweens.scaleTo(b, 2.0f, 0.5f).onComplete(note("b done")))
        .join(tweens.value(0.0f, 1.0f, 0.25f, [&](float v) { level = v; }).onComplete(note("level done")))
        .call(note("call"))
        .onComplete(note("sequence done"));

    run(2, 0.125f);  // 0.25
    EXPECT_FLOAT_EQ(a.transform().localPosition().x, 0.5f);
    EXPECT_EQ(b.transform().localScale(), glm::vec3(1.0f)) << "b waits its turn";
    run(3, 0.125f);  // 0.625: a done, in the pause
    EXPECT_EQ(a.transform().localPosition().x, 1.0f);
    EXPECT_EQ(b.transform().localScale(), glm::vec3(1.0f));
    EXPECT_EQ(level, 0.0f);
    run(2, 0.125f);  // 0.875: b and the joined value run side by side
    // Both have had 0.125 s: a quarter of the scaling from 1 to 2, and half of the shorter value.
    EXPECT_FLOAT_EQ(b.transform().localScale().x, 1.25f);
    EXPECT_FLOAT_EQ(level, 0.5f);
    run(4, 0.125f);  // 1.375: all done
    EXPECT_EQ(b.transform().localScale(), glm::vec3(2.0f));
    EXPECT_EQ(level, 1.0f);
    // The last three entries share a frame, and their order shows that a part completes before the
    // call behind it, and the sequence after both.
    EXPECT_EQ(journal, (std::vector<std::string>{"a done@0.50", "level done@1.00", "b done@1.25", "call@1.25",
                                                  "sequence done@1.25"}));
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(Sequences, OneLongStepStillRunsEverythingInTimeOrder) {
    SceneObject& o = object();
    std::vector<float> xAtCalls;
    // Reads the position at the moment of the call, so it shows whether a later part has already
    // moved the object within the same step.
    auto seeX = [&] { xAtCalls.push_back(o.transform().localPosition().x); };
    // The moves take 0 to 0.5 and 0.5 to 1.0 s, the inserted value 0.25 to 0.75, and the early
    // call sits at 0.1. Being added late does not make a part run late: its place on the timeline
    // counts.
    tweens.sequence()
        .append(tweens.localMoveTo(o, {1, 0, 0}, 0.5f).onComplete(note("first")))
        .call(seeX)
        .append(tweens.localMoveTo(o, {3, 0, 0}, 0.5f).onComplete(note("second")))
        .insert(0.25f, tweens.value(0, 1, 0.5f, [](float) {}).onComplete(note("inserted")))
        .callAt(0.1f, note("early"))
        .call(seeX);
    run(1, 0.6f);  // the first part ends and the second takes the other 0.1 s
    EXPECT_EQ(xAtCalls, std::vector<float>{1.0f}) << "the call after the first part sees it finished exactly";
    // The second move has had 0.1 of its 0.5 s, a fifth of the way from 1 to 3.
    EXPECT_FLOAT_EQ(o.transform().localPosition().x, 1.4f);
    run(1, 5.0f);
    EXPECT_EQ(xAtCalls, (std::vector<float>{1.0f, 3.0f}));
    // Entries from one step share its time but keep the timeline's order, so the inserted value,
    // over at 0.75, comes before the second move, over at 1.0.
    EXPECT_EQ(journal, (std::vector<std::string>{"early@0.60", "first@0.60", "inserted@5.60", "second@5.60"}));
}

TEST_F(Sequences, RestartLoopsReplayFromTheFirstStartValues) {
    SceneObject& o = object();
    int firstCompleted = 0;
    int seqLoops = 0;
    int seqCompleted = 0;
    tweens.sequence()
        .interval(0.25f)
        .append(tweens.localMoveTo(o, {2, 0, 0}, 0.5f).onComplete([&] { ++firstCompleted; }))
        .append(tweens.scaleTo(o, 3.0f, 0.5f))
        .append(tweens.localMoveTo(o, {4, 0, 0}, 0.25f))
        .loops(2)
        .onLoop([&](int) { ++seqLoops; })
        .onComplete([&] { ++seqCompleted; });
    run(13, 0.125f);  // 1.625: the second loop is in its opening pause
    // One loop lasts 1.5 s. The second move began at x = 2 and the first at x = 0, so undoing them
    // in playing order would leave x at 2.
    EXPECT_EQ(o.transform().localPosition().x, 0.0f) << "both moves of x rewound, the first one last";
    EXPECT_EQ(o.transform().localScale(), glm::vec3(1.0f));
    // The second loop is 0.5 s in: the pause took 0.25 and the move has had half of its 0.5 s.
    run(3, 0.125f);  // 2.0: the first move is halfway again
    EXPECT_FLOAT_EQ(o.transform().localPosition().x, 1.0f);
    run(9, 0.125f);
    EXPECT_EQ(o.transform().localPosition().x, 4.0f);
    EXPECT_EQ(o.transform().localScale(), glm::vec3(3.0f));
    EXPECT_EQ(firstCompleted, 2) << "a part completes each time the sequence plays it";
    // The loop callback also fires at the end of the last loop, just before the sequence
    // completes.
    EXPECT_EQ(seqLoops, 2);
    EXPECT_EQ(seqCompleted, 1);
}

TEST_F(Sequences, YoyoPlaysThePartsBackwardsAndLandsOnTheStart) {
    SceneObject& o = object();
    // A start other than zero tells landing on the start apart from landing on the origin.
    o.transform().setLocalPosition({1, 0, 0});
    int calls = 0;
    tweens.sequence()
        .append(tweens.localMoveTo(o, {2, 0, 0}, 0.5f))
        .call([&] { ++calls; })
        .append(tweens.scaleTo(o, 2.0f, 0.5f))
        .loops(2, LoopMode::Yoyo);
    // One pass lasts 1 s, so the playhead is back at 0.75, halfway through the scaling.
    run(5, 0.25f);  // 1.25: a quarter of the way back: the scale is coming down, the move not yet
    EXPECT_FLOAT_EQ(o.transform().localScale().x, 1.5f);
    EXPECT_EQ(o.transform().localPosition().x, 2.0f);
    EXPECT_EQ(calls, 1);
    // The playhead is now at 0.25; on the way back it crossed the call at 0.5 a second time.
    run(2, 0.25f);  // 1.75: the move comes back, after the call is passed again
    EXPECT_FLOAT_EQ(o.transform().localPosition().x, 1.5f);
    EXPECT_EQ(calls, 2) << "a callback fires each time the playhead passes it";
    run(2, 0.25f);
    EXPECT_EQ(o.transform().localPosition().x, 1.0f);
    EXPECT_EQ(o.transform().localScale(), glm::vec3(1.0f));
}

TEST_F(Sequences, IncrementalLoopsGoOnFromWhereTheLastEnded) {
    SceneObject& o = object();
    o.transform().setLocalPosition({0.1f, 0, 0});
    tweens.sequence()
        .append(tweens.localMoveBy(o, {0.7f, 0, 0}, 0.25f))
        .append(tweens.localMoveBy(o, {0.0f, 1.0f, 0}, 0.25f))
        .loops(3, LoopMode::Incremental);
    run(7, 0.25f);
    // Repeated additions of 0.7 round, so x is compared with a tolerance; whole steps of 1 do not,
    // so y is compared exactly.
    EXPECT_FLOAT_EQ(o.transform().localPosition().x, 0.1f + 3 * 0.7f);
    EXPECT_EQ(o.transform().localPosition().y, 3.0f);
}

TEST_F(Sequences, DelaysNestingAndCompletionOnce) {
    SceneObject& o = object();
    int completed = 0;
    SequenceHandle inner = tweens.sequence()
                               .append(tweens.localMoveTo(o, {1, 0, 0}, 0.5f))
                               .append(tweens.localMoveTo(o, {1, 1, 0}, 0.5f).delay(0.25f));
    EXPECT_FLOAT_EQ(inner.duration(), 1.25f) << "a part's own delay is part of its length";
    // The inner sequence lasts 1.25 s and starts after the outer delay of 0.5 s, which puts its
    // end and the call behind it at 1.75 s.
    tweens.sequence().append(inner).call(note("inner done")).delay(0.5f).onComplete([&] { ++completed; });
    run(2, 0.25f);
    EXPECT_EQ(o.transform().localPosition(), glm::vec3(0.0f)) << "the sequence's delay";
    run(3, 0.25f);  // 1.25: inner is 0.75 s in; the second move has just waited out its own delay
    EXPECT_EQ(o.transform().localPosition(), glm::vec3(1, 0, 0));
    run(1, 0.25f);
    // The inner sequence is 1.0 s in, so its second move has had 0.25 of its 0.5 s.
    EXPECT_FLOAT_EQ(o.transform().localPosition().y, 0.5f);
    run(10, 0.25f);
    EXPECT_EQ(o.transform().localPosition(), glm::vec3(1, 1, 0));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(journal, std::vector<std::string>{"inner done@1.75"});
}

TEST_F(Sequences, AnEasingShapesThePlayheadAcrossAllParts) {
    SceneObject& o = object();
    tweens.sequence()
        .append(tweens.localMoveTo(o, {1, 0, 0}, 0.5f))
        .append(tweens.localMoveTo(o, {1, 1, 0}, 0.5f))
        .ease(Ease::QuadIn);
    run(2, 0.25f);  // half the time, a quarter of the timeline
    // The playhead stands at 0.25 s, halfway through the first move. Easing each part by itself
    // would have finished that move by now.
    EXPECT_FLOAT_EQ(o.transform().localPosition().x, 0.5f);
    EXPECT_EQ(o.transform().localPosition().y, 0.0f);
    run(2, 0.25f);
    EXPECT_EQ(o.transform().localPosition(), glm::vec3(1, 1, 0));
}

TEST_F(Sequences, ACallbackThatKillsItsSequenceStopsEverythingAfterIt) {
    SceneObject& o = object();
    // Declared before the chain so that the callback can capture it by reference; the handle is
    // assigned once the chain is built, and no callback runs before the next frame.
    SequenceHandle seq;
    bool completed = false;
    seq = tweens.sequence()
              .append(tweens.localMoveTo(o, {1, 0, 0}, 0.5f))
              .call([&] { seq.kill(); })
              .call(note("after the kill"))
              .append(tweens.localMoveTo(o, {2, 0, 0}, 0.5f).onComplete(note("second part")))
              .onComplete([&] { completed = true; });
    // A single step long enough for the whole sequence: the kill at 0.5 s has to take effect in
    // the middle of it.
    run(1, 2.0f);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(completed);
    // The first move was finished before the kill, and killing does not rewind it.
    EXPECT_EQ(o.transform().localPosition().x, 1.0f);

    // The same from deep inside: a callback in a nested sequence kills the outer one.
    SequenceHandle outer;
    SequenceHandle inner = tweens.sequence()
                               .call([&] { outer.kill(); })
                               .call(note("inner after the kill"))
                               .append(tweens.value(0, 1, 0.5f, [](float) {}).onComplete(note("inner part")));
    // The kill comes from a call at the very start of the inner sequence, so it must stop what is
    // left of the inner one as well as the outer call behind it.
    outer = tweens.sequence().append(inner).call(note("outer after the kill"));
    run(1, 2.0f);
    // The message is evaluated only when the check fails, and the journal then has a first entry
    // to show.
    EXPECT_TRUE(journal.empty()) << journal.front();
}

TEST_F(Sequences, APartWhoseTargetIsDestroyedGoesQuietWhileTheSequenceGoesOn) {
    SceneObject& doomed = object("Doomed");
    SceneObject& other = object("Other");
    int doomedSteps = 0;
    bool doomedCompleted = false;
    int completed = 0;
    tweens.sequence()
        .append(tweens.localMoveTo(doomed, {1, 0, 0}, 1.0f)
                    .onStep([&](float) { ++doomedSteps; })
                    .onComplete([&] { doomedCompleted = true; }))
        .join(tweens.localMoveTo(other, {1, 0, 0}, 1.0f))
        .onComplete([&] { ++completed; });
    run(1, 0.25f);
    scene.destroy(doomed);
    // Brings the time to 1.25 s, past the end of both moves. The dead part neither steps nor
    // completes, but it does not keep the sequence from completing.
    run(4, 0.25f);
    EXPECT_EQ(doomedSteps, 1);
    EXPECT_FALSE(doomedCompleted);
    EXPECT_EQ(other.transform().localPosition().x, 1.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(Sequences, ASequenceDiesWithItsOwner) {
    SceneObject& owner = object("Owner");
    SceneObject& o = object();
    bool completed = false;
    // The owner is a different object from the one being moved, so the end of the sequence cannot
    // come from losing its target.
    SequenceHandle seq =
        tweens.sequence(owner).append(tweens.localMoveTo(o, {1, 0, 0}, 1.0f)).onComplete([&] { completed = true; });
    run(1, 0.25f);
    scene.destroy(owner);
    EXPECT_FALSE(seq.isPlaying());
    run(4, 0.25f);
    // The moved object is still there and stays where the single step left it, a quarter of the
    // way.
    EXPECT_FLOAT_EQ(o.transform().localPosition().x, 0.25f);
    EXPECT_FALSE(completed);
}

TEST_F(Sequences, RefusesPartsThatHaveStartedAndSequencesThatHave) {
    SceneObject& o = object();
    TweenHandle started = tweens.localMoveTo(o, {1, 0, 0}, 1.0f);
    SequenceHandle seq = tweens.sequence().interval(2.0f);
    run(1, 0.25f);  // both have stepped now
    testing::internal::CaptureStderr();
    // A part that has already stepped by itself is refused and the sequence stays empty; taking it
    // in would have two drivers for one tween.
    SequenceHandle fresh = tweens.sequence().append(started);
    // The other refusal: this sequence has stepped, so its timeline can no longer be extended.
    seq.append(tweens.scaleTo(o, 2.0f, 1.0f));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("already started playing on its own"), std::string::npos) << err;
    EXPECT_NE(err.find("already started; build it"), std::string::npos) << err;
    EXPECT_EQ(fresh.duration(), 0.0f);
    run(3, 0.25f);
    EXPECT_EQ(o.transform().localPosition().x, 1.0f) << "the refused part played on by itself";
}

// A refusal is a diagnostic: with the log switched off (as the game's bootstrap does) it says nothing,
// and the part is refused all the same.
TEST_F(Sequences, WithTheLogOffARefusalSaysNothingAndStillRefuses) {
    SceneObject& o = object();
    TweenHandle started = tweens.localMoveTo(o, {1, 0, 0}, 1.0f);
    run(1, 0.25f);
    // The switch is shared by the whole process, so its value is saved here and put back before
    // the checks; later tests depend on it.
    const bool logWas = RunSettings::logEnabled;
    RunSettings::logEnabled = false;
    testing::internal::CaptureStderr();
    SequenceHandle fresh = tweens.sequence().append(started);
    const std::string err = testing::internal::GetCapturedStderr();
    RunSettings::logEnabled = logWas;
    EXPECT_EQ(err, "");
    // The duration shows that the part was refused even though nothing was printed.
    EXPECT_EQ(fresh.duration(), 0.0f);
}

}  // namespace
