// Flashes, the dot-wipe transitions with their bus fades, glitches, faces
// and the combo pop.
#include "engine/audio_player.hpp"
#include "engine/sprite.hpp"
#include "overlay/dot_wipe.hpp"
#include "overlay_fixture.hpp"

using namespace overlaytest;

// The master bus falls by 20 dB a second, so after n steps it is at -20 * n / 60, and the cover is
// complete at step 120 with -40 dB. The level is told once, at that moment.
TEST_F(OverlayTest, CoveringFadesTheBusTwentyDecibelsASecondForTwoSeconds) {
    step();
    ov->showDots();
    EXPECT_TRUE(ov->dotsShowing());
    EXPECT_TRUE(visible("dots"));
    const std::pair<int, double> marks[] = {{1, -20.0 / 60.0}, {3, -1.0}, {30, -10.0}, {60, -20.0}, {90, -30.0}, {119, -20.0 * 119 / 60}};
    int at = 0;
    for (const auto& [steps, db] : marks) {
        // The marks are totals from the start, so just the difference is stepped: 1, 2, 27, 30, 30
        // and 29 steps.
        step(steps - at);
        at = steps;
        // The comparison is exact. A level summed up frame by frame could drift in its last digits
        // and fail here.
        EXPECT_EQ(masterDb(), db) << steps;
        EXPECT_TRUE(ov->dotsShowing());
    }
    step();  // 2 s
    EXPECT_EQ(masterDb(), -40.0);
    EXPECT_FALSE(ov->dotsShowing());
    EXPECT_EQ(level->shown, 1);
    EXPECT_TRUE(visible("dots"));  // the screen stays covered
    // Further steps must neither lower the bus below -40 dB nor tell the level a second time.
    step(10);
    EXPECT_EQ(masterDb(), -40.0);
    EXPECT_EQ(level->shown, 1);
}

TEST_F(OverlayTest, CoveringFadesTheScenesMusicTenDecibelsASecond) {
    // The player is a child of the scene root named "music". Its own volume falls at half the
    // bus's rate: 30 steps are 0.5 s, which gives -5 dB.
    auto* music = rootNode->make_child<eng::AudioPlayer>("music");
    music->set_volume_db(0.0);
    step();
    ov->showDots();
    step(30);
    EXPECT_EQ(music->get_volume_db(), -5.0);
    step(30);
    EXPECT_EQ(music->get_volume_db(), -10.0);
}

TEST_F(OverlayTest, UncoveringRaisesTheBusAndNeverAboveZero) {
    step();
    // This is the level that a full covering leaves behind, so the rise of 20 dB a second takes
    // the whole two seconds to reach 0.
    eng::Audio::get().mixer().set_bus_volume_db(0, -40.0);
    ov->hideDots();
    EXPECT_TRUE(ov->dotsHiding());
    step(60);
    EXPECT_EQ(masterDb(), -20.0);
    step(59);
    // -40 + 20 * 119 / 60 is about -0.33 dB, one step short of the end, so the wipe still counts
    // as running.
    EXPECT_EQ(masterDb(), -40.0 + 20.0 * 119 / 60);
    EXPECT_TRUE(ov->dotsHiding());
    step();
    EXPECT_EQ(masterDb(), 0.0);
    EXPECT_FALSE(ov->dotsHiding());
    EXPECT_FALSE(visible("dots"));
    EXPECT_EQ(level->hidden, 1);
    // From -10 dB the bus reaches 0 after half a second and stays there.
    eng::Audio::get().mixer().set_bus_volume_db(0, -10.0);
    ov->hideDots();
    step(30);
    EXPECT_EQ(masterDb(), 0.0);
    // Half a second at 20 dB a second has used up the 10 dB. Without the cap these steps would
    // take the bus to +10 dB.
    step(30);
    EXPECT_EQ(masterDb(), 0.0);
}

TEST_F(OverlayTest, CoveringWithoutMuteLeavesTheBus) {
    step();
    // -3 dB is neither the normal level nor the end of a fade, so a write to the bus by the wipe
    // would show.
    eng::Audio::get().mixer().set_bus_volume_db(0, -3.0);
    ov->showDots(false);
    step(120);
    EXPECT_EQ(masterDb(), -3.0);
    EXPECT_FALSE(ov->dotsShowing());
    EXPECT_EQ(level->shown, 1);
}

TEST_F(OverlayTest, UncoveringDuringACoveringEndsBoth) {
    step();
    ov->showDots();
    step(30);
    // The covering is at 30 of its 120 steps. Uncovering cancels it, so the level hears
    // dotsHidden() once and dotsShown() not at all.
    ov->hideDots();
    EXPECT_FALSE(ov->dotsShowing());
    EXPECT_TRUE(ov->dotsHiding());
    step(120);
    EXPECT_FALSE(ov->dotsShowing());
    EXPECT_FALSE(ov->dotsHiding());
    EXPECT_EQ(masterDb(), 0.0);
    EXPECT_EQ(level->shown, 0);
    EXPECT_EQ(level->hidden, 1);
}

TEST_F(OverlayTest, TheWipeRunsFromClearToCovered) {
    step();
    auto* dots = dynamic_cast<overlay::DotWipe*>(ov->part("dots"));
    ov->showDots();
    step(60);
    // t() counts seconds of cover, from 0 for clear to 2 for covered. Uncovering runs it
    // backwards, so 30 steps after the full cover it is 2 - 0.5 = 1.5.
    EXPECT_EQ(dots->t(), 1.0);
    // The ratio is the view's height over its width.
    EXPECT_EQ(dots->ratio(), 825.0 / 416.0);
    step(60);
    EXPECT_EQ(dots->t(), 2.0);
    ov->hideDots();
    step(30);
    EXPECT_EQ(dots->t(), 1.5);
}

TEST_F(OverlayTest, ComboPopLastsOneAndAHalfRealSecondsAndRestarts) {
    step();
    ov->incCombo(4);
    EXPECT_TRUE(visible("combo"));
    step(30);
    ov->incCombo(5);  // restarts from 1.5 s
    // On scaled time the 1.5 s would stretch to 150 s, and the pop would still be there after the
    // 90 steps below. Without the restart it would be gone after 60 of them.
    tree->set_time_scale(0.01);  // slow time: still real seconds
    step(89);
    EXPECT_TRUE(visible("combo"));
    step(1);
    EXPECT_FALSE(visible("combo"));
    EXPECT_FALSE(visible("comboLbl"));
    EXPECT_EQ(ov->effects().hideComboIn(), -1.0);
}

TEST_F(OverlayTest, FlickeringGlitchLastsPointOneFiveSecondsOfFrameTime) {
    step(10);  // past the periodic glitch at 100 ms
    ov->showGlitch(true);
    EXPECT_TRUE(visible("kill"));
    // 8 steps are 0.133 s, still inside the 0.15 s; the ninth step reaches it.
    step(8);
    EXPECT_TRUE(visible("kill"));
    step(1);
    EXPECT_FALSE(visible("kill"));
    // Without flicker it stays.
    ov->showGlitch();
    // The next periodic glitch is due near 2100 ms and this ends at step 49, about 816 ms, so what
    // is seen is the glitch asked for above.
    step(30);
    EXPECT_TRUE(visible("kill"));
}

// With the first glitch at 100 ms, the others follow at 2100, 4100, 6100 and 8100 ms. The run ends
// near 10016 ms, before a sixth at 10100.
TEST_F(OverlayTest, PeriodicGlitchFiresOncePerTwoSeconds) {
    step();
    ov->part2d("kill")->visible = false;
    int shows = 0;
    bool was = false;
    for (int i = 0; i < 600; ++i) {  // 10 s
        step();
        bool now = visible("kill");
        // A glitch stays up for several frames, so just the change from hidden to shown is
        // counted.
        if (now && !was) ++shows;
        was = now;
    }
    EXPECT_EQ(shows, 5);
}

TEST_F(OverlayTest, FlashesTintAndMessageFlashesRaiseClearedOnlyWhenAsked) {
    step();
    ov->greenflash("CHECKPOINT");
    EXPECT_TRUE(visible("flash"));
    EXPECT_TRUE(visible("flash/msg2"));
    EXPECT_EQ(ov->part2d("flash")->self_modulate, (eng::Color{0, 1, 0.5f, 1}));
    EXPECT_EQ(level->calls["resetMusic"], 1);
    ov->greenflash("", {1, 0, 0, 1});
    EXPECT_TRUE(fake.events.empty());
    // The plain clear raises "cleared" exactly when the level asks for the text.
    ov->greenflash();
    // The expected event depends on the services' answer, so the test holds whichever way that
    // property is set.
    bool asks = fake.propBool(state::Key::showClearedRoomText).value_or(false);
    EXPECT_EQ(fake.events, asks ? std::vector<std::string>{"cleared"} : std::vector<std::string>{});
    // Three green flashes have run so far, and each plays "boom" and then "totem".
    EXPECT_EQ(fake.sounds, (std::vector<std::string>{"boom", "totem", "boom", "totem", "boom", "totem"}));
    ov->redflash();
    EXPECT_EQ(ov->part2d("flash")->self_modulate, (eng::Color{1, 0, 0, 1}));
    ov->longblackflash();
    EXPECT_EQ(ov->part2d("flash")->self_modulate, (eng::Color{0, 0, 0, 1}));
    step(200);
    // The tint sits in self_modulate and the fade in modulate, so the colour stays readable after
    // the flash has faded out.
    EXPECT_EQ(ov->part2d("flash")->modulate.a, 0.0f);
}

TEST_F(OverlayTest, FacesNeverRepeatAndTheStormEnds) {
    step();
    // -1 is no face number, so the first draw passes the comparison. From then on each draw must
    // differ from the one before it and lie from 1 to 7.
    int last = -1;
    for (int i = 0; i < 200; ++i) {
        ov->randomizeFace();
        EXPECT_NE(ov->effects().lastFace(), last);
        EXPECT_GE(ov->effects().lastFace(), 1);
        EXPECT_LE(ov->effects().lastFace(), 7);
        last = ov->effects().lastFace();
    }
    ov->effects().setFaceFade(0.5);
    // 0.5 s is 30 steps; the checks at 29 and 31 lie on either side of the end.
    step(29);
    EXPECT_TRUE(visible("faces"));
    step(2);
    EXPECT_FALSE(visible("faces"));
    ov->effects().setShowFaces(1.0);
    int before = ov->effects().lastFace();
    step(12);
    EXPECT_NE(ov->effects().lastFace(), before);
    // Together with the 12 steps before, this makes 72 steps or 1.2 s, past the storm's 1 s.
    step(60);
    EXPECT_FALSE(visible("faces"));
}
