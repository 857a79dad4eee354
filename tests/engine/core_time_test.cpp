// Timers, tweens, animation players and animated sprites, stepped through a
// real tree at 60 Hz.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/scene_tree.hpp"
#include "engine/timer.hpp"
#include "engine/tween.hpp"

using namespace eng;

namespace {
// Drives timers, tweens, animation players and sprites through a real SceneTree and checks on
// which step things happen. Each test builds its own tree, puts the node under the root, connects
// counters to its signals and then calls steps(). A plain step is 1/60 s, so 30 steps are half a
// second and no wall clock is involved. Many checks stop one step before a deadline and then take
// one more, which catches an event that comes a step early or late.
void steps(SceneTree& t, int n) {
    for (int i = 0; i < n; ++i) t.step();
}
}  // namespace

// ---------- timers ----------

TEST(CoreTimer, OneShotFiresOnceAfterItsWait) {
    SceneTree tree;
    auto* t = tree.root()->make_child<Timer>();
    t->one_shot = true;
    int fired = 0;
    t->timeout.connect([&] { ++fired; });
    t->start(0.5);
    // 29 steps are 0.483 s, one short of the wait. The 30th reaches 0.5 s and fires.
    steps(tree, 29);
    EXPECT_EQ(fired, 0);
    EXPECT_NEAR(t->get_time_left(), 0.5 - 29 / 60.0, 1e-9);
    steps(tree, 1);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(t->is_stopped());
    // A one-shot timer stops itself, so two more seconds bring no second signal.
    steps(tree, 120);
    EXPECT_EQ(fired, 1);
}

TEST(CoreTimer, RepeatingCarriesTheOvershoot) {
    SceneTree tree;
    auto* t = tree.root()->make_child<Timer>();
    t->wait_time = 0.25;  // not a whole number of 1/60 steps
    int fired = 0;
    t->timeout.connect([&] { ++fired; });
    t->start();
    steps(tree, 600);  // 10 s
    // 10 / 0.25 = 40, at 15 steps a pass. Time past a deadline has to count toward the next wait:
    // a timer that lost one step on each pass would need 16 and fire 37 times.
    EXPECT_EQ(fired, 40);
}

TEST(CoreTimer, AutostartPauseAndSlowTime) {
    SceneTree tree;
    auto t = std::make_unique<Timer>();
    t->autostart = true;
    t->wait_time = 1.0;
    t->one_shot = true;
    // Ownership moves into the tree on the next line, so a plain pointer is kept for the checks.
    auto* tp = t.get();
    // Autostart acts when the timer enters the tree. That is why the timer is built and set up
    // first and not made in place with make_child.
    tree.root()->add_child(std::move(t));
    EXPECT_FALSE(tp->is_stopped());
    int fired = 0;
    tp->timeout.connect([&] { ++fired; });
    tp->set_paused(true);
    // These 120 steps are 2 s, twice the wait, so a timer that ignored its own pause would have
    // fired.
    steps(tree, 120);
    EXPECT_EQ(fired, 0);
    tp->set_paused(false);
    tree.set_time_scale(0.5);  // game time: a 1 s timer takes 2 s of steps
    // At half speed a step counts 1/120 s, so 119 steps make 0.992 s.
    steps(tree, 119);
    EXPECT_EQ(fired, 0);
    // One step reaches 1 s on paper; the second leaves room for rounding in the sum.
    steps(tree, 2);
    EXPECT_EQ(fired, 1);
}

TEST(CoreTimer, TimerInAPausedTreeWaitsUnlessItsBranchRuns) {
    SceneTree tree;
    auto* a = tree.root()->make_child<Timer>("a");
    auto* keep = tree.root()->make_child<Node>("keep");
    keep->set_pause_mode(PauseMode::Process);
    // b sets no mode itself and takes Process from keep, its parent.
    auto* b = keep->make_child<Timer>("b");
    int fa = 0, fb = 0;
    a->timeout.connect([&] { ++fa; });
    b->timeout.connect([&] { ++fb; });
    a->start(0.1);
    b->start(0.1);
    tree.set_paused(true);
    // 10 steps are 0.167 s, past one wait of 0.1 s but short of a second, so even a repeating
    // timer fires once.
    steps(tree, 10);
    EXPECT_EQ(fa, 0);
    EXPECT_EQ(fb, 1);
}

// ---------- tweens ----------

TEST(CoreTween, EasesAtKnownPoints) {
    // t is the share of the duration that has gone by, want the share of the way covered.
    struct Case {
        Trans trans;
        Ease ease;
        double t, want;
    };
    // Out mirrors In: for Quad at 0.5, In gives 0.25 and Out 1 - 0.25 = 0.75. InOut squeezes In
    // into its first half, so at 0.25 it gives half of In at 0.5, or 0.125; OutIn does the same
    // with Out, for 0.375. Bounce In at 0.5 is 1 - 0.765625 = 0.234375. The Expo rows pin the
    // ends, where the bare power 2^-10 would leave about 0.001.
    const Case cases[] = {
        {Trans::Linear, Ease::InOut, 0.25, 0.25},
        {Trans::Quad, Ease::In, 0.5, 0.25},
        {Trans::Quad, Ease::Out, 0.5, 0.75},
        {Trans::Quad, Ease::InOut, 0.25, 0.125},
        {Trans::Cubic, Ease::In, 0.5, 0.125},
        {Trans::Cubic, Ease::Out, 0.5, 0.875},
        {Trans::Quart, Ease::In, 0.5, 0.0625},
        {Trans::Quint, Ease::In, 0.5, 0.03125},
        {Trans::Sine, Ease::In, 0.5, 1.0 - std::cos(PI / 4)},
        {Trans::Sine, Ease::InOut, 0.5, 0.5},
        {Trans::Expo, Ease::Out, 1.0, 1.0},
        {Trans::Expo, Ease::In, 0.0, 0.0},
        {Trans::Circ, Ease::In, 0.5, 1.0 - std::sqrt(0.75)},
        {Trans::Bounce, Ease::Out, 0.5, 0.765625},
        {Trans::Bounce, Ease::Out, 1.0, 1.0},
        {Trans::Bounce, Ease::In, 0.5, 0.234375},
        {Trans::Back, Ease::In, 1.0, 1.0},
        {Trans::Elastic, Ease::Out, 0.0, 0.0},
        {Trans::Elastic, Ease::Out, 1.0, 1.0},
        {Trans::Quad, Ease::OutIn, 0.25, 0.375},
        // Outside [0, 1] and NaN are held at the ends.
        {Trans::Quad, Ease::In, 1.5, 1.0},
        {Trans::Quad, Ease::In, -1.0, 0.0},
        {Trans::Quad, Ease::In, std::nan(""), 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ease_progress(c.trans, c.ease, c.t), c.want, 1e-9)
            << "trans " << int(c.trans) << " ease " << int(c.ease) << " t " << c.t;
    // Back overshoots below 0 on the way in.
    EXPECT_LT(ease_progress(Trans::Back, Ease::In, 0.2), 0.0);
}

TEST(CoreTween, LinearOverTimeWithDelayAndCompletion) {
    SceneTree tree;
    auto* tw = tree.root()->make_child<Tween>();
    // Outside the range 0 to 10, so it shows that the setter has not been called yet.
    double v = -1;
    std::vector<std::string> done;
    int all = 0;
    tw->tween_completed.connect([&](int, const std::string& key) { done.push_back(key); });
    tw->tween_all_completed.connect([&] { ++all; });
    // Runs for 1 s after a delay of 0.5 s and has no node to watch; the key "v" is what
    // tween_completed hands back.
    tw->interpolate([&](double x) { v = x; }, 0.0, 10.0, 1.0, Trans::Linear, Ease::InOut, 0.5, nullptr, "v");
    // interpolate() just registers the work, and time starts to count with start().
    EXPECT_FALSE(tw->is_active());
    tw->start();
    EXPECT_TRUE(tw->is_active());
    steps(tree, 29);  // within the delay
    EXPECT_EQ(v, -1);
    steps(tree, 1);  // the delay is over: the start value
    EXPECT_NEAR(v, 0.0, 1e-9);
    steps(tree, 30);
    EXPECT_NEAR(v, 5.0, 1e-9);
    // This makes 89 of the 90 steps that delay and duration take together.
    steps(tree, 29);
    EXPECT_TRUE(done.empty());
    steps(tree, 1);
    EXPECT_DOUBLE_EQ(v, 10.0);  // the end value exactly
    EXPECT_EQ(done, (std::vector<std::string>{"v"}));
    // With a single interpolation both signals come in the same step, and the tween goes inactive.
    EXPECT_EQ(all, 1);
    EXPECT_FALSE(tw->is_active());
    steps(tree, 60);
    EXPECT_EQ(all, 1);
}

TEST(CoreTween, StopHoldsAndResumeGoesOn) {
    SceneTree tree;
    auto* tw = tree.root()->make_child<Tween>();
    Vec2 p;
    tw->interpolate_vec2([&](Vec2 x) { p = x; }, {0, 0}, {60, 120}, 1.0);
    tw->start();
    // x covers 60 units in 60 steps, so 15 steps give 15.
    steps(tree, 15);
    EXPECT_NEAR(p.x, 15, 1e-9);
    tw->stop_all();
    EXPECT_FALSE(tw->is_active());
    // The stopped half second is not made up later: after resuming, 15 steps bring x to 30 and not
    // beyond.
    steps(tree, 30);
    EXPECT_NEAR(p.x, 15, 1e-9);
    tw->resume_all();
    steps(tree, 15);
    EXPECT_NEAR(p.x, 30, 1e-9);
    EXPECT_NEAR(p.y, 60, 1e-9);
    // Removing drops the interpolation without a jump to its end value, so x stays at 30.
    tw->remove_all();
    steps(tree, 60);
    EXPECT_NEAR(p.x, 30, 1e-9);
}

TEST(CoreTween, SameKeyReplacesAndRestartingEveryStepWorks) {
    // The combo pop: restarted from the present value every step.
    SceneTree tree;
    auto* tw = tree.root()->make_child<Tween>();
    double scale = 1.0;
    int completed = 0;
    tw->tween_completed.connect([&](int, const std::string&) { ++completed; });
    for (int i = 0; i < 10; ++i) {
        tw->interpolate([&](double s) { scale = s; }, scale, 1.5, 0.1, Trans::Bounce, Ease::Out, 0.0, nullptr, "s");
        tw->start();
        tree.step();
        // The key "s" is already in use, so the new interpolation takes the old one's place;
        // without that, ten of them would fight over scale.
        EXPECT_EQ(tw->count(), 1);
    }
    EXPECT_GT(scale, 1.0);
    EXPECT_LE(scale, 1.5);
    // 0.1 s takes 6 steps, and each interpolation is replaced after one. Being replaced does not
    // count as completed.
    EXPECT_EQ(completed, 0);
}

TEST(CoreTween, FreedTargetDropsTheInterpolationSilently) {
    SceneTree tree;
    auto* tw = tree.root()->make_child<Tween>();
    auto* target = tree.root()->make_child<Node2D>("t");
    int writes = 0, completed = 0;
    tw->tween_completed.connect([&](int, const std::string&) { ++completed; });
    // The setter holds a raw pointer to target, so target is also passed as the node to watch.
    // Without it the tween would go on writing to a freed node.
    tw->interpolate([&, target](double x) { target->set_position({x, target->get_position().y}); ++writes; }, 0, 1, 0.5, Trans::Linear,
                    Ease::InOut, 0.0, target);
    tw->start();
    steps(tree, 5);
    EXPECT_EQ(writes, 5);
    target->queue_free();
    steps(tree, 60);
    // Not one more write, not even in the step that follows queue_free().
    EXPECT_EQ(writes, 5);
    EXPECT_EQ(completed, 0);
    // With its last interpolation dropped the tween goes idle, though no completion was signalled.
    EXPECT_FALSE(tw->is_active());
}

TEST(CoreTween, SpeedScaleOfOneOverTimeScaleRunsInRealTime) {
    SceneTree tree;
    auto* tw = tree.root()->make_child<Tween>();
    double v = 0;
    tw->interpolate([&](double x) { v = x; }, 0, 1, 0.5);
    tw->start();
    tree.set_time_scale(0.01);
    // A step is now 1/6000 s of game time, and a speed of 100 brings it back to 1/60 s. The factor
    // is worked out once, so a later change of the time scale would call for setting it again.
    tw->set_speed_scale(1.0 / tree.time_scale());
    steps(tree, 30);
    EXPECT_DOUBLE_EQ(v, 1.0);
}

TEST(CoreTween, CallbackAfterDelayAndTweenUnderARunningNodeWhilePaused) {
    SceneTree tree;
    auto* overlay = tree.root()->make_child<Node>("overlay");
    overlay->set_pause_mode(PauseMode::Process);
    auto* tw = overlay->make_child<Tween>();
    auto* stuck = tree.root()->make_child<Tween>();
    int called = 0;
    double moved = 0;
    // Carries no value, just a call once 0.25 s, or 15 steps, have passed.
    tw->interpolate_callback([&] { ++called; }, 0.25);
    tw->start();
    stuck->interpolate([&](double x) { moved = x; }, 0, 1, 0.1);
    stuck->start();
    tree.set_paused(true);
    steps(tree, 15);
    EXPECT_EQ(called, 1);
    // stuck needs 6 steps and has had 15, but it hangs under the root and the tree is paused.
    EXPECT_EQ(moved, 0);
}

TEST(CoreTween, ZeroDurationJumpsToTheEnd) {
    SceneTree tree;
    auto* tw = tree.root()->make_child<Tween>();
    Color c;
    int all = 0;
    tw->tween_all_completed.connect([&] { ++all; });
    // With a duration of 0, elapsed time over duration gives no usable share, so the end value has
    // to be written directly.
    tw->interpolate_color([&](Color x) { c = x; }, Color(1, 1, 1, 1), Color(0, 0, 0, 0), 0.0);
    tw->start();
    tree.step();
    EXPECT_EQ(c, Color(0, 0, 0, 0));
    // A jump still counts as a completion, so code waiting for the signal is not left hanging.
    EXPECT_EQ(all, 1);
}

// ---------- animation players ----------

namespace {
struct CoreAnim : ::testing::Test {
    SceneTree tree;
    // Owned by the tree.
    AnimationPlayer* ap = nullptr;
    std::vector<std::string> calls;
    // The track in SetUp runs from 0 to 1, so -1 means that no pose has been written.
    double alpha = -1;
    void SetUp() override {
        ap = tree.root()->make_child<AnimationPlayer>();
        // 1 s clip: keys at 0, 0.5 and 1; alpha from 0 to 1.
        Animation& a = ap->add_animation("open", 1.0);
        // The keys at 0 and at the very end are the hard cases: each must fire once, neither
        // skipped nor doubled.
        a.add_method_key(0.0, [this] { calls.push_back("k0"); });
        a.add_method_key(0.5, [this] { calls.push_back("k05"); });
        a.add_method_key(1.0, [this] { calls.push_back("k1"); });
        // Linear over the 1 s clip, so alpha equals the position and can be used to read it.
        a.add_track([this](double v) { alpha = v; }, {{0.0, 0.0}, {1.0, 1.0}});
    }
};
}  // namespace

TEST_F(CoreAnim, ForwardFiresEachKeyOnceThenFinishes) {
    std::vector<std::string> finished;
    ap->animation_finished.connect([&](const std::string& n) { finished.push_back(n); });
    ASSERT_TRUE(ap->play("open"));
    EXPECT_EQ(ap->current_animation(), "open");
    EXPECT_DOUBLE_EQ(alpha, 0.0);  // the pose at the start is written at once
    steps(tree, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"k0"}));
    steps(tree, 29);  // reaches 0.5: [29/60, 0.5) holds no key yet
    EXPECT_EQ(calls.size(), 1u);
    // Step 31 covers [0.5, 31/60), and the key at 0.5 belongs to it.
    steps(tree, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"k0", "k05"}));
    // Step 60 ends at 1.0. No step follows, so the last one must include its end, or k1 would be
    // lost.
    steps(tree, 29);
    EXPECT_EQ(calls, (std::vector<std::string>{"k0", "k05", "k1"}));
    EXPECT_EQ(finished, (std::vector<std::string>{"open"}));
    EXPECT_FALSE(ap->is_playing());
    // Once finished, the current name is empty while the assigned one stays, so a caller can still
    // ask what ran last.
    EXPECT_EQ(ap->current_animation(), "");
    EXPECT_EQ(ap->assigned_animation(), "open");
    EXPECT_DOUBLE_EQ(alpha, 1.0);
    steps(tree, 30);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(CoreAnim, BackwardsFiresKeysInReverseIncludingTheStart) {
    std::vector<std::string> finished;
    ap->animation_finished.connect([&](const std::string& n) { finished.push_back(n); });
    ap->play_backwards("open");
    // Playing backwards writes the pose at the end of the clip at once, before a step has run.
    EXPECT_DOUBLE_EQ(alpha, 1.0);
    steps(tree, 60);
    // Both ends count in this direction too: k1 at the start and k0 on arrival at 0.
    EXPECT_EQ(calls, (std::vector<std::string>{"k1", "k05", "k0"}));
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_DOUBLE_EQ(alpha, 0.0);
}

TEST_F(CoreAnim, SeekFiresNothingUnlessAsked) {
    ap->play("open");
    // The second argument writes the pose at once. The jump passes k0 and k05, and neither fires.
    ap->seek(0.75, true);
    EXPECT_TRUE(calls.empty());
    EXPECT_DOUBLE_EQ(alpha, 0.75);
    ap->seek(0.25, true, /*fire_methods=*/true);  // backwards past k05
    EXPECT_EQ(calls, (std::vector<std::string>{"k05"}));
    calls.clear();
    // 45 steps are the 0.75 s left. k05 lies ahead again after the seek back, so it fires a second
    // time.
    steps(tree, 45);  // from 0.25 on to the end
    EXPECT_EQ(calls, (std::vector<std::string>{"k05", "k1"}));
    ap->seek(5.0);  // clamped
    EXPECT_DOUBLE_EQ(ap->get_current_animation_position(), 1.0);
}

TEST_F(CoreAnim, SpeedAndQueue) {
    Animation& idle = ap->add_animation("idle", 0.5, true);
    int idle_keys = 0;
    idle.add_method_key(0.0, [&] { ++idle_keys; });
    std::vector<std::string> changes;
    ap->animation_changed.connect([&](const std::string& a, const std::string& b) { changes.push_back(a + ">" + b); });
    // At double speed the 1 s clip is over after 30 steps, with all three keys fired on the way.
    ap->play("open", 2.0);  // half a second
    ap->queue("idle");
    steps(tree, 30);
    EXPECT_EQ(calls.size(), 3u);
    // The queued clip starts by itself when open ends, and the signal names the old clip and then
    // the new one.
    EXPECT_EQ(changes, (std::vector<std::string>{"open>idle"}));
    EXPECT_EQ(ap->current_animation(), "idle");
    // The loop's key at 0 comes once per pass: 2 s of a 0.5 s loop.
    steps(tree, 120);
    // The passes start at 0, 0.5, 1 and 1.5 s. The key of the pass that starts at 2 s falls into
    // the step after these 120.
    EXPECT_EQ(idle_keys, 4);
    EXPECT_TRUE(ap->is_playing());
}

TEST_F(CoreAnim, KeyThatStopsThePlayerWins) {
    Animation* a = ap->get_animation("open");
    // The key stops the player from inside the player's own step, so the player must look at its
    // state again after each call. Passing false keeps the position, which the second play()
    // relies on.
    a->add_method_key(0.25, [this] { ap->stop(false); });
    ap->play("open");
    steps(tree, 60);
    EXPECT_FALSE(ap->is_playing());
    EXPECT_EQ(calls, (std::vector<std::string>{"k0"}));
    // Playing again resumes from where it stopped (the stop key is not hit again).
    ap->play("open");
    // 0.75 s, or 45 steps, are left from the stop at 0.25, so 60 are enough to finish.
    steps(tree, 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"k0", "k05", "k1"}));
}

TEST_F(CoreAnim, UnknownClipAndFreedTargetAreHarmless) {
    // An unknown name is refused through the return value and starts nothing.
    EXPECT_FALSE(ap->play("nope"));
    EXPECT_FALSE(ap->is_playing());
    auto* victim = tree.root()->make_child<Node>("victim");
    int hits = 0;
    Animation& b = ap->add_animation("b", 0.5);
    // The key is tied to victim and is passed over once that node is gone.
    b.add_method_key(0.25, [&hits] { ++hits; }, -1, victim);
    // The freeing comes well before the key at 0.25 s is due, so the key finds no node.
    victim->queue_free();
    ap->play("b");
    steps(tree, 60);
    EXPECT_EQ(hits, 0);
}

TEST_F(CoreAnim, EveryTrackKindWritesItsValueAndAnEmptySetterIsSkipped) {
    Animation& m = ap->add_animation("move", 1.0);
    Vec2 pos{-1, -1};
    Color tint;
    // Keys given out of order are sorted; the stepped track holds its first key.
    EXPECT_EQ(m.add_vec2_track([&](Vec2 v) { pos = v; }, {{1.0, {10, 20}}, {0.0, {0, 0}}}), 0);
    // The first colour track gets 0 although a Vec2 track already has that number, so each kind
    // counts its own tracks.
    EXPECT_EQ(m.add_color_track([&](Color c) { tint = c; }, {{0.0, Color(0, 0, 0, 1)}, {1.0, Color(1, 1, 1, 1)}},
                                /*discrete=*/true),
              0);
    // The track takes an index even without a setter, which is why the next one gets 1.
    EXPECT_EQ(m.add_track({}, {{0.0, 0.0}, {1.0, 1.0}}), 0);  // no setter: nothing to write
    // A single key holds its value over the whole clip.
    EXPECT_EQ(m.add_track([this](double v) { alpha = v; }, {{0.0, 2.0}}), 1);
    ap->play("move");
    ap->seek(0.5, true);
    // Halfway between the sorted keys (0, 0) and (10, 20).
    EXPECT_DOUBLE_EQ(pos.x, 5.0);
    EXPECT_DOUBLE_EQ(pos.y, 10.0);
    // A discrete track does not blend: the colour of the key at 0 holds until the key at 1 is
    // reached.
    EXPECT_EQ(tint, Color(0, 0, 0, 1));
    EXPECT_DOUBLE_EQ(alpha, 2.0);
}

// ---------- animated sprites ----------

namespace {
// Both clips run at 10 frames a second, so a frame lasts 6 steps. walk loops over 4 frames; die
// has 3 and stops.
std::shared_ptr<SpriteFrames> frames_for_test() {
    auto f = std::make_shared<SpriteFrames>();
    f->add_animation("walk", 10.0, true);
    f->add_strip("walk", "player_walk", 4, {16, 24}, 4);
    f->add_animation("die", 10.0, false);
    f->add_strip("die", "player_die", 3, {16, 24}, 3);
    return f;
}
}  // namespace

TEST(CoreAnimatedSprite, LoopsAndReportsFramesAndPasses) {
    SceneTree tree;
    auto* s = tree.root()->make_child<AnimatedSprite>();
    s->frames = frames_for_test();
    std::vector<int> seen;
    int finished = 0;
    s->frame_changed.connect([&] { seen.push_back(s->get_frame()); });
    s->animation_finished.connect([&] { ++finished; });
    s->play("walk");
    // Drops whatever play() itself may have reported, so the list holds just the changes made by
    // stepping.
    seen.clear();
    steps(tree, 48);  // 0.8 s at 10 fps: two passes of 4 frames
    // 48 steps at 6 a frame make 8 changes. The wrap from 3 back to 0 closes a pass.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0}));
    // A looping clip reports the end of each pass and keeps playing.
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(s->is_playing());
}

TEST(CoreAnimatedSprite, NonLoopStopsOnItsLastFrameAndBackwardsOnItsFirst) {
    SceneTree tree;
    auto* s = tree.root()->make_child<AnimatedSprite>();
    s->frames = frames_for_test();
    int finished = 0;
    s->animation_finished.connect([&] { ++finished; });
    s->play("die");
    // The clip needs 18 steps. The rest show that it rests on its last frame and reports its end
    // once.
    steps(tree, 60);
    EXPECT_EQ(s->get_frame(), 2);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(s->is_playing());
    s->play("die", /*backwards=*/true);
    // Backwards begins on the last frame at once, without a step.
    EXPECT_EQ(s->get_frame(), 2);
    steps(tree, 60);
    EXPECT_EQ(s->get_frame(), 0);
    EXPECT_EQ(finished, 2);
    // Playing a finished one again starts it over.
    s->play("die");
    EXPECT_EQ(s->get_frame(), 0);
    EXPECT_TRUE(s->is_playing());
}

TEST(CoreAnimatedSprite, DrawsTheFrameRegionCentred) {
    SceneTree tree;
    auto* s = tree.root()->make_child<AnimatedSprite>();
    s->frames = frames_for_test();
    s->play("walk");
    // Chosen after play(), which starts the clip on frame 0.
    s->set_frame(2);
    s->flip_h = true;
    DrawList dl;
    s->draw(dl);
    ASSERT_EQ(dl.commands().size(), 1u);
    const DrawCommand& c = dl.commands()[0];
    EXPECT_EQ(c.kind, DrawCommand::Kind::Texture);
    EXPECT_EQ(c.texture, "player_walk");
    // Frames lie side by side and are 16 wide, so frame 2 starts at 2 * 16 = 32.
    EXPECT_EQ(c.src.position, Vec2(32, 0));
    EXPECT_EQ(c.src.size, Vec2(16, 24));
    // Half of 16 by 24 to the left and up, which puts the node's origin in the middle of the
    // picture.
    EXPECT_EQ(c.dest.position, Vec2(-8, -12));
    // Mirroring travels as a flag; the source and target rectangles stay as they are.
    EXPECT_TRUE(c.flip_h);
}
