// The pause button, the panel's options and their saving, restart and exit.
#include <nlohmann/json.hpp>

#include "engine/label.hpp"
#include "overlay_fixture.hpp"

using namespace overlaytest;

namespace {
// A missing button or caption yields "?", so a wrong path shows up as a failed text comparison and
// not as a null pointer dereference.
std::string caption(overlay::Overlay* ov, const std::string& path) {
    auto* b = ov->button(path);
    return b && b->caption() ? b->caption()->get_text() : std::string("?");
}
}  // namespace

// One press must reach four places: the setting, mixer bus 0, the button's caption and a saved
// record. The bus and the record are checked again after the second press, so a toggle that works
// one way only would fail.
TEST_F(OverlayTest, SoundOffWhilePausedMutesMasterAndSavesIt) {
    step();
    tap("pause");
    ASSERT_TRUE(tree->is_paused());
    step(20);  // the panel fades in
    ASSERT_TRUE(visible("pausePanel"));
    tap("pausePanel/soundMode");
    EXPECT_FALSE(fake.state.soundMode);
    EXPECT_TRUE(eng::Audio::get().mixer().is_bus_mute(0));
    EXPECT_EQ(caption(ov, "pausePanel/soundMode"), "SOUND: OFF");
    // Asserted and not just expected, because back() on an empty list below would be undefined
    // behaviour.
    ASSERT_EQ(fake.records.size(), 1u);
    auto rec = nlohmann::json::parse(fake.records.back());
    EXPECT_EQ(rec["soundMode"], false);
    // And back on.
    tap("pausePanel/soundMode");
    EXPECT_FALSE(eng::Audio::get().mixer().is_bus_mute(0));
    EXPECT_EQ(nlohmann::json::parse(fake.records.back())["soundMode"], true);
}

// The handlers are called directly, past the hidden panel, so the refusal has to come from each
// handler's own check that the game is paused. Hiding the buttons alone would not pass.
TEST_F(OverlayTest, PanelButtonsDoNothingWhileRunning) {
    step();
    overlay::Overlay* o = ov;
    o->soundModePressed();
    o->lightModePressed();
    o->invertModePressed();
    o->joystickModePressed();
    o->restartPressed();
    o->exitPressed();
    o->resumePressed();
    o->nextPressed();
    EXPECT_TRUE(fake.state.soundMode);
    EXPECT_TRUE(fake.state.playerLight);
    EXPECT_FALSE(fake.state.invertControls);
    EXPECT_EQ(fake.state.joystickSide, "right");
    EXPECT_EQ(fake.saves, 0);
    EXPECT_TRUE(fake.sounds.empty());
    EXPECT_FALSE(tree->is_paused());
    EXPECT_TRUE(level->calls.empty());
    // White means the press left no tint either: a refused press gives no feedback, just as it
    // plays no sound and saves nothing.
    EXPECT_EQ(ov->part2d("pausePanel/soundMode")->self_modulate, (eng::Color{1, 1, 1, 1}));
}

// Presses the handlers directly right after the pause, without waiting for the panel's fade: the
// options answer as soon as the tree is paused.
TEST_F(OverlayTest, OptionsToggleCaptionsPlayerAndSave) {
    step();
    ov->pausePressed();
    ov->lightModePressed();
    EXPECT_FALSE(fake.state.playerLight);
    EXPECT_EQ(player->lightOff, 1);
    EXPECT_EQ(caption(ov, "pausePanel/lightMode"), "PLAYER LIGHT: OFF");
    ov->invertModePressed();
    EXPECT_TRUE(fake.state.invertControls);
    EXPECT_EQ(caption(ov, "pausePanel/invertMode"), "DASH CONTROL: INVERTED");
    fake.state.joystickSide = "middle";  // anything but "right" becomes "right"
    ov->joystickModePressed();
    EXPECT_EQ(fake.state.joystickSide, "right");
    ov->joystickModePressed();
    EXPECT_EQ(fake.state.joystickSide, "left");
    EXPECT_EQ(caption(ov, "pausePanel/joystickmode"), "JOYSTICK: LEFT");
    // Each joystick press resets the player's stick, including the first one, which only turned
    // the odd value into "right".
    EXPECT_EQ(player->joystickResets, 2);
    // One save per press: light, invert and two for the joystick. Writing "middle" straight into
    // the state saved nothing.
    EXPECT_EQ(fake.saves, 4);
    // The newest record carries all three options, not just the one changed last, so reading the
    // last record is enough to restore them.
    auto rec = nlohmann::json::parse(fake.records.back());
    EXPECT_EQ(rec["playerLight"], false);
    EXPECT_EQ(rec["invertControls"], true);
    EXPECT_EQ(rec["joystickSide"], "left");
    // Press feedback: tinted, white again after 0.25 s.
    EXPECT_EQ(ov->part2d("pausePanel/joystickmode")->self_modulate, (eng::Color{1, 2, 2, 1}));
    // The tint lasts through the whole count of feedback steps and goes on the step after. These
    // steps run while the tree is paused, so the feedback clock must not stop with the game.
    step(overlay::Overlay::BUTTON_FEEDBACK_STEPS);
    EXPECT_EQ(ov->part2d("pausePanel/joystickmode")->self_modulate, (eng::Color{1, 2, 2, 1}));
    step();
    EXPECT_EQ(ov->part2d("pausePanel/joystickmode")->self_modulate, (eng::Color{1, 1, 1, 1}));
}

// The key acts on its press, not on its release: the tree is paused after one press and release,
// and the next press alone resumes it.
TEST_F(OverlayTest, EscapeWorksThePauseButton) {
    step();
    eng::Input::get().inject_key("Escape", true);
    eng::Input::get().inject_key("Escape", false);
    EXPECT_TRUE(tree->is_paused());
    EXPECT_TRUE(visible("dim"));
    EXPECT_EQ(fake.sounds.back(), "pause");
    eng::Input::get().inject_key("Escape", true);
    // The pause ends with the press itself, before any step. The panel and the dimming take longer
    // to go, which is why they are checked after the steps below.
    EXPECT_FALSE(tree->is_paused());
    EXPECT_EQ(fake.sounds.back(), "beep-down");
    // The panel fades out, then the running layout is applied.
    step(30);
    EXPECT_FALSE(visible("pausePanel"));
    EXPECT_FALSE(visible("dim"));
    // With the pause button hidden (input frozen), the key does nothing.
    ov->part2d("pause")->visible = false;
    // The key is still down from the resume above. Releasing it first makes the next injection a
    // new press, so the refusal is down to the hidden button and not to a held key.
    eng::Input::get().inject_key("Escape", false);
    eng::Input::get().inject_key("Escape", true);
    EXPECT_FALSE(tree->is_paused());
}

// Two rules meet here. The joystick and the spectral button return to whatever they were before
// the pause, while the sanity meter ignores its earlier state and is set by the kind of root.
TEST_F(OverlayTest, PauseRemembersControlsAndSanityFollowsTheRoot) {
    step();
    ov->part2d("Joystick")->visible = false;
    ov->part2d("spectralBtn")->visible = true;
    // Hidden on purpose before the pause: if the meter were merely remembered like the controls,
    // it would stay hidden after the resume and the check at the end would fail.
    ov->part2d("sanity")->visible = false;
    ov->pausePressed();
    EXPECT_FALSE(visible("spectralBtn"));
    EXPECT_FALSE(visible("sanity"));
    ov->resumePressed();
    // The running layout comes back once the panel has faded out, so the controls can't be checked
    // straight after the resume.
    step(30);
    EXPECT_FALSE(visible("Joystick"));  // hidden before, hidden after
    EXPECT_TRUE(visible("spectralBtn"));
    EXPECT_TRUE(visible("sanity"));     // a gameplay level shows its meter
    // A story scene keeps the meter hidden.
    buildRoot(std::make_unique<FakeStoryRoot>());
    step();
    ov->pausePressed();
    ov->resumePressed();
    step(30);
    EXPECT_FALSE(visible("sanity"));
}

// Exit depends on the root's answer. A root that handles it loses panel and dimming but stays
// paused; one that doesn't must keep the panel, or the player would face a paused game with no way
// to resume.
TEST_F(OverlayTest, ExitLeadsAwayButKeepsThePauseAndARootWithoutExitKeepsThePanel) {
    step();
    ov->pausePressed();
    step(20);
    ov->exitPressed();
    EXPECT_EQ(level->calls["exit"], 1);
    EXPECT_TRUE(tree->is_paused());
    EXPECT_FALSE(visible("pausePanel"));
    EXPECT_FALSE(visible("dim"));
    // The map and the nightmare answer no exit: the player keeps the panel.
    buildRoot(std::make_unique<FakeStoryRoot>());
    // The pause belongs to the tree, not to the root, so it outlives the first level. It is
    // cleared here so that the second half starts from a running game.
    tree->set_paused(false);
    step();
    ov->pausePressed();
    step(20);
    ov->exitPressed();
    EXPECT_TRUE(tree->is_paused());
    EXPECT_TRUE(visible("pausePanel"));
    EXPECT_TRUE(visible("dim"));
}

// The pause comes first because the handler ignores presses in a running game. Ending the level
// leaves the tree paused, as exit does.
TEST_F(OverlayTest, NextEndsTheLevel) {
    step();
    ov->pausePressed();
    ov->nextPressed();
    EXPECT_EQ(level->calls["end"], 1);
    EXPECT_TRUE(tree->is_paused());
}

TEST(OverlayPlayTime, HoursMinutesSeconds) {
    struct Case {
        double s;
        const char* text;
    };
    // Fractions are cut, not rounded: 59.9 gives 59 s. 3725.5 splits into 3600 + 120 + 5.5, hence
    // "1h 2m 5s". A negative time reads as zero.
    for (const Case& c : {Case{0, "0h 0m 0s"}, Case{59.9, "0h 0m 59s"}, Case{125, "0h 2m 5s"},
                          Case{3600, "1h 0m 0s"}, Case{3725.5, "1h 2m 5s"}, Case{-3, "0h 0m 0s"}})
        EXPECT_EQ(overlay::Overlay::playTimeText(c.s), c.text) << c.s;
}

// Restart frees the root at the end of the frame and reloads the current scene.
namespace {
// Points at the level built last and owns nothing. The factory overwrites it on each build, so a
// test that needs the earlier level must copy the pointer before restarting.
FakeLevel* builtLevel = nullptr;
// Counts the factory's runs: 1 after the first scene change, 2 once restart has reloaded.
int built = 0;
}  // namespace

TEST_F(OverlayTest, RestartUnpausesFreesTheRootAtTheEndOfTheFrameAndReloads) {
    eng::SceneRegistry::get().add("overlay_restart_scene", [] {
        auto l = std::make_unique<FakeLevel>();
        l->make_child<FakePlayer>();
        l->add_child(game::makeKind("Scenes/static"));
        // Taken before the return hands the level's ownership to the caller; the address stays the
        // same through that move.
        builtLevel = l.get();
        ++built;
        return l;
    });
    // The fixture's own root has to go first, so that the scene under test is the one root in
    // play. The flush carries out the queued free, and the pointer is cleared because it would
    // dangle.
    rootNode->queue_free();
    tree->flush();
    rootNode = nullptr;
    ASSERT_TRUE(tree->change_scene("overlay_restart_scene"));
    ASSERT_EQ(built, 1);
    FakeLevel* first = builtLevel;
    // This reference reads null once the node is freed, which lets the test ask about the old
    // level without touching freed memory.
    eng::NodeRef<eng::Node> firstRef(first);
    // The fake game and the overlay pointer still refer to the fixture's freed root; both must
    // move to the new level before the first step.
    fake.root = first;
    ov = first->get_node_as<overlay::Overlay>("static");
    step();
    ov->pausePressed();
    step(20);
    tap("pausePanel/restart");
    // The press is handled whole; the old root goes with the frame's end.
    EXPECT_FALSE(tree->is_paused());
    EXPECT_FALSE(firstRef.get());
    EXPECT_EQ(built, 2);
    EXPECT_NE(tree->current_scene(), nullptr);
    EXPECT_EQ(tree->current_scene_name(), "overlay_restart_scene");
    // The old level is gone, so the fake must name the reloaded one before the next step. The
    // overlay pointer is stale from here on as well and must not be used.
    fake.root = tree->current_scene();
    step();
}

// A generated level sits beside the loading scene, which is the tree's
// current scene: restart frees the level and reloads the loading scene.
TEST_F(OverlayTest, RestartOfAGeneratedLevelFreesItAndReloadsTheLoadingScene) {
    // A static can be used without a capture, so the factory left in the registry holds no
    // reference into this test's stack frame.
    static int loads = 0;
    eng::SceneRegistry::get().add("overlay_loading_scene", [] {
        ++loads;
        return std::make_unique<eng::Node2D>("loading");
    });
    ASSERT_TRUE(tree->change_scene("overlay_loading_scene"));
    ASSERT_EQ(loads, 1);
    eng::NodeRef<eng::Node> levelRef(rootNode);
    step();
    ov->pausePressed();
    step(20);
    tap("pausePanel/restart");
    EXPECT_FALSE(levelRef.get());
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(tree->current_scene_name(), "overlay_loading_scene");
    EXPECT_FALSE(tree->is_paused());
    // Restart freed the fixture's level, so both pointers to it are cleared before the tree steps
    // again.
    rootNode = nullptr;
    fake.root = nullptr;
    step();
}
