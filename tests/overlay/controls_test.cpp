// The talk bubble, the talk and choice buttons, the choice portrait, the item,
// action and aim controls.
#include "engine/label.hpp"
#include "overlay_fixture.hpp"

using namespace overlaytest;

// The overlay keeps two slots, the bubble's current owner and the one before it. A newcomer takes
// the bubble and pushes the owner into the second slot, and a goodbye from the current owner hands
// it back to the remembered one. When both have left, the two slots are null and the bubble is
// hidden.
TEST_F(OverlayTest, TalkBubblePassesBetweenTwoCharactersAndBack) {
    auto* a = rootNode->make_child<FakeTalker>("a");
    auto* b = rootNode->make_child<FakeTalker>("b");
    step();
    ov->hello(a);
    EXPECT_EQ(ov->currentNPC(), a);
    EXPECT_TRUE(visible("hello"));
    ov->hello(b);  // a is not mid-conversation: b takes the bubble
    EXPECT_EQ(ov->currentNPC(), b);
    EXPECT_EQ(ov->lastCurrentNPC(), a);
    ov->goodbye(b);  // the bubble returns to a
    EXPECT_EQ(ov->currentNPC(), a);
    EXPECT_TRUE(visible("hello"));
    ov->goodbye(a);
    EXPECT_EQ(ov->currentNPC(), nullptr);
    EXPECT_EQ(ov->lastCurrentNPC(), nullptr);
    EXPECT_FALSE(visible("hello"));

    // Mid-conversation the first keeps it.
    ov->hello(a);
    // FakeTalker::boxShown() returns this flag, so setting it makes a count as mid-conversation.
    a->box->visible = true;
    ov->hello(b);
    EXPECT_EQ(ov->currentNPC(), a);
    a->box->visible = false;

    // A remembered character that leaves is forgotten.
    ov->hello(b);
    // a is in the remembered slot here, not the current one. Its goodbye empties that slot and
    // leaves the bubble with b, so b's own goodbye then finds nobody to return to and ends at
    // null.
    ov->goodbye(a);
    EXPECT_EQ(ov->lastCurrentNPC(), nullptr);
    ov->goodbye(b);
    EXPECT_EQ(ov->currentNPC(), nullptr);
    EXPECT_FALSE(visible("hello"));
}

// One press greets the target once and freezes the player's input once. It also hides the spectral
// button along with the bubble.
TEST_F(OverlayTest, PressingTheBubbleFreezesAndGreetsTheTarget) {
    auto* a = rootNode->make_child<FakeTalker>("a");
    a->set_position({200, 400});
    step();
    ov->hello(a);
    step();
    ov->helloPressed();
    EXPECT_EQ(a->hellos, 1);
    EXPECT_EQ(player->freezes, 1);
    EXPECT_FALSE(visible("hello"));
    EXPECT_FALSE(visible("spectralBtn"));
    EXPECT_EQ(fake.sounds.back(), "beep-down");
}

// The dots advance by counting steps, and the dash hides the bubble through its alpha. The node's
// own visible flag is not what changes, so the bubble keeps its target through the dash.
TEST_F(OverlayTest, BubbleDotsStepAndHideWhileDashing) {
    auto* a = rootNode->make_child<FakeTalker>("a");
    step();
    ov->hello(a);
    // part() gives a general node, so the cast is checked before use. The ASSERT ends the test
    // here instead of letting a null label be dereferenced below.
    auto* label = ov->part("hello/label") ? dynamic_cast<eng::Label*>(ov->part("hello/label")) : nullptr;
    ASSERT_NE(label, nullptr);
    // A known starting text makes the count predictable: one interval turns one dot into two, and
    // two more intervals bring it round to a single dot.
    label->set_text(".");
    step(overlay::ControlsLayout::HELLO_DOTS_STEPS);
    EXPECT_EQ(label->get_text(), "..");
    step(overlay::ControlsLayout::HELLO_DOTS_STEPS * 2);
    EXPECT_EQ(label->get_text(), ".");
    player->dashing = true;
    step();
    // A single step is enough to reach exactly 0, and one more after the dash to reach exactly 1,
    // so there is no gradual fade to wait for.
    EXPECT_EQ(ov->part2d("hello")->modulate.a, 0.0f);
    player->dashing = false;
    step();
    EXPECT_EQ(ov->part2d("hello")->modulate.a, 1.0f);
}

// FakeView logs what reaches it, and comparing the whole log checks the order and the number of
// calls together. Clearing the log between the parts keeps each comparison to its own presses.
TEST_F(OverlayTest, TalkLeaveAndChoiceButtonsReachTheHandlerOnce) {
    auto* view = rootNode->make_child<FakeView>("view");
    step();
    // Without a handler: nothing but the leave button's own steps.
    ov->talkPressed();
    ov->exitTalkPressed();
    ov->dialogueHandler(view);
    ov->part2d("talk")->visible = true;
    ov->talkPressed();
    // The throb is stopped before the talk is passed on. The presses made before dialogueHandler()
    // must not turn up here either, so they are dropped and not kept for later.
    EXPECT_EQ(view->log, (std::vector<std::string>{"stopThrob", "talk(pressed)"}));
    view->log.clear();
    // An action line waiting for its owner is not talked past.
    view->setActionQueued(true);
    ov->talkPressed();
    EXPECT_TRUE(view->log.empty());
    view->setActionQueued(false);
    // Buttons count from 1 and the handler's choices from 0, so button 2 arrives as choose(1) and
    // button 3 as choose(2).
    ov->choicePressed(2);
    ov->choicePressed(1);  // ignored: a choice animation runs
    // The press starts an animation and the handler hears of the choice when that is over, so the
    // log is still empty right after the press.
    EXPECT_TRUE(view->log.empty());
    step(30);
    EXPECT_EQ(view->log, (std::vector<std::string>{"choose1"}));
    // With this flag down again the next press is accepted; while it was up, the press on button 1
    // was dropped.
    EXPECT_FALSE(ov->choosing);
    // A flash during a choice does not swallow it.
    view->log.clear();
    ov->choicePressed(3);
    ov->greenflash("CHECKPOINT");
    step(30);
    EXPECT_EQ(view->log, (std::vector<std::string>{"choose2"}));
    view->log.clear();
    ov->exitTalkPressed();
    EXPECT_FALSE(visible("talk"));
    EXPECT_EQ(view->log, (std::vector<std::string>{"exit"}));
}

// Hiding has two paths: during the intro the portrait vanishes at once, and later talkOut() slides
// it away. The step counts come from 60 steps a second, so 0.2 s is 12 steps and 0.6 s is 36.
TEST_F(OverlayTest, PortraitSlidesAndHidesAtOnceDuringItsIntro) {
    step();
    ov->setPortraitVisibility(true);
    EXPECT_TRUE(visible("portrait"));
    // No step has run since the call, so the portrait must be put at its hidden place at once and
    // not on the next frame.
    EXPECT_EQ(ov->part2d("portrait")->get_position().x, overlay::ControlsLayout::PORTRAIT_HIDDEN_X);
    step(5);
    ov->setPortraitVisibility(false);  // during "talkIntro": hidden at once
    EXPECT_FALSE(visible("portrait"));

    ov->setPortraitVisibility(true);
    step(30);  // the intro ended
    ov->talkIn();
    dynamic_cast<eng::Label*>(ov->part("choice2/label"))->set_text("\tLeave him.");
    // 0.6 s is 36 steps and 0.2 s is 12, so the choices appear on step 36 - 12 = 24. Step 23 is
    // the last one without them.
    step(23);  // 0.6 s - 0.2 s - one step: nothing shown yet
    EXPECT_FALSE(visible("choice1"));
    step(1);
    EXPECT_TRUE(visible("choice1"));
    EXPECT_TRUE(visible("choice2"));
    // These are the remaining 12 of the 36 steps, after which the slide rests exactly on its end
    // values.
    step(12);
    EXPECT_EQ(ov->part2d("portrait")->get_position().x, overlay::ControlsLayout::PORTRAIT_REST_X);
    EXPECT_EQ(ov->part2d("choice1")->get_position().x, overlay::ControlsLayout::CHOICE_REST_X);
    // The resting height is measured from the bottom of the view: 825 - 235 = 590 here.
    EXPECT_EQ(ov->part2d("portrait")->get_position().y, 825 - 235);
    ov->talkOut();
    step(12);
    EXPECT_FALSE(visible("portrait"));
    EXPECT_EQ(ov->part2d("choice1")->get_position().x, overlay::ControlsLayout::CHOICE_TUCKED_X);
}

// Here the test does not call talkIn() itself: showing the portrait must bring the choices out
// without further help once the intro is over.
TEST_F(OverlayTest, ChoiceButtonsComeOutWithThePortraitAndGoBackWithIt) {
    step();
    dynamic_cast<eng::Label*>(ov->part("choice2/label"))->set_text("\tLeave him.");
    ov->setPortraitVisibility(true);
    // -1 means not seen yet. The loop ends on the first step that shows both choices, or gives up
    // after 60 steps, one second, and the ASSERT then reports it.
    int shownAfter = -1;
    for (int i = 1; i <= 60 && shownAfter < 0; ++i) {
        step();
        if (visible("choice1") && visible("choice2")) shownAfter = i;
    }
    ASSERT_GT(shownAfter, 0) << "the choices never came out";
    step(12);
    EXPECT_EQ(ov->part2d("portrait")->get_position().x, overlay::ControlsLayout::PORTRAIT_REST_X);
    EXPECT_EQ(ov->part2d("choice1")->get_position().x, overlay::ControlsLayout::CHOICE_REST_X);
    // The intro is over by now, so this call sends the portrait and the choices back by sliding,
    // unlike the immediate hiding during the intro.
    ov->setPortraitVisibility(false);
    step(20);
    EXPECT_FALSE(visible("portrait"));
    EXPECT_EQ(ov->part2d("choice1")->get_position().x, overlay::ControlsLayout::CHOICE_TUCKED_X);
}

TEST_F(OverlayTest, ItemActionThrowCancelDropAndSpectralCallTheirOwners) {
    step();
    // The buttons are shown by hand and tapped with no step between, so the overlay gets no frame
    // in which to change their visibility or place.
    for (const char* n : {"item", "actionButton", "throw", "cancel", "drop", "spectralBtn"}) ov->part2d(n)->visible = true;
    tap("item");
    tap("actionButton");
    tap("throw");
    tap("cancel");
    tap("drop");
    tap("spectralBtn");
    // A name that was not noted reads as 0 from the map, so a tap that missed shows up as 0
    // against 1.
    EXPECT_EQ(level->calls["useItem"], 1);
    EXPECT_EQ(level->calls["actionButton"], 1);
    EXPECT_EQ(level->calls["throwItem"], 1);
    EXPECT_EQ(level->calls["exitAimMode"], 1);
    EXPECT_EQ(level->calls["dropItem"], 1);
    EXPECT_EQ(player->spectralEntries, 1);
    // Spectral form keeps the item.
    player->spectral = true;
    tap("item");
    EXPECT_EQ(level->calls["useItem"], 1);
    // Paused: the action button and the item slot are disabled.
    player->spectral = false;
    ov->pausePressed();
    ov->itemPressed();  // direct calls still reach the level; the touch does not
    tap("actionButton");
    EXPECT_EQ(level->calls["actionButton"], 1);
}

// Each outline is a separate node that copies its button's visibility during a step, which is why
// steps run before the checks. The item's outline stays hidden since its button was not shown.
TEST_F(OverlayTest, OutlinesFollowTheirButtons) {
    step();
    ov->part2d("actionButton")->visible = true;
    step(2);
    EXPECT_TRUE(visible("actionButtonLine"));
    EXPECT_FALSE(visible("itemButtonLine"));
    ov->part2d("actionButton")->visible = false;
    step();
    EXPECT_FALSE(visible("actionButtonLine"));
}

// Aim mode swaps the joystick and the spectral button for the aim bar. Pressing the knob activates
// the turret, and releasing it deactivates the turret and puts the knob back.
TEST_F(OverlayTest, AimBarKnobDrivesTheTurret) {
    auto* turret = rootNode->make_child<FakeTurret>();
    level->aimer = turret;
    step();
    ov->enterAimerMode();
    EXPECT_FALSE(visible("Joystick"));
    EXPECT_FALSE(visible("spectralBtn"));
    EXPECT_TRUE(visible("aimer"));
    auto* knob = btn("aimer/aimerBtn");
    // The centre is taken once, before the knob moves. The release below uses this same point
    // although the knob now sits at x = 30, and it must still end the press.
    eng::Vec2 at = knob->viewRect().center();
    eng::Input::get().inject_touch(0, at, true);
    EXPECT_TRUE(ov->aimBtnDown());
    EXPECT_EQ(turret->on, 1);
    knob->set_position({30, knob->get_position().y});  // the player drags it
    eng::Input::get().inject_touch(0, at, false);
    EXPECT_FALSE(ov->aimBtnDown());
    EXPECT_EQ(turret->off, 1);
    EXPECT_EQ(knob->get_position().x, overlay::Overlay::AIM_KNOB_REST_X);
    // Without a turret only the knob and the bar change.
    level->aimer.reset();
    ov->aimerDown();
    ov->aimerUp();
    // The turret node is still in the tree, so an unchanged count shows that the overlay goes
    // through level->aimer and keeps no pointer of its own.
    EXPECT_EQ(turret->on, 1);
    ov->exitAimerModer();
    EXPECT_TRUE(visible("Joystick"));
    EXPECT_TRUE(visible("spectralBtn"));
    EXPECT_FALSE(visible("aimer"));
}

// The state is first made dirty by hand and through the overlay's own calls. No step runs between
// reset() and the checks, so reset() has to do the clearing itself.
TEST_F(OverlayTest, ResetClearsTheTransientState) {
    step();
    for (const char* n : {"aimer", "actionButton", "hello", "talk", "portrait"}) ov->part2d(n)->visible = true;
    ov->incCombo(3);
    ov->effects().setFaceFade(0.5);
    ov->playerSpeak("A thought.", 1.0);
    ov->preventPlayerDialogue(true);
    ov->reset();
    for (const char* n : {"aimer", "actionButton", "hello", "talk", "portrait", "combo", "comboLbl", "flash/msg2"})
        EXPECT_FALSE(visible(n)) << n;
    // -1 stands for no countdown running; 0 or more would be time left on the combo pop.
    EXPECT_EQ(ov->effects().hideComboIn(), -1.0);
    EXPECT_FALSE(ov->remarks().queued());
    EXPECT_FALSE(ov->remarks().playerDialoguePrevented());
    EXPECT_EQ(ov->effects().faceFade(), 0.0);
    EXPECT_EQ(ov->part2d("flash")->self_modulate, (eng::Color{1, 1, 1, 0}));
}

// Parts are looked up by path strings, so a renamed node would give null at run time and no build
// error. EXPECT with the name printed lists every missing part in one run.
TEST_F(OverlayTest, LevelPartsAreThere) {
    for (const char* n : {"deathScreen", "deathScreen/zavazad", "deathScreen/vozozid", "victoryScreen",
                          "victoryScreen/conquered", "doorlocked", "item/Label", "item/count", "throw/label",
                          "actionButton/label", "sanity", "sanityRed", "sanityOuter", "sanityLabel", "hourglass",
                          "hourglass/sand", "eye", "flash/msg2", "confetti", "dots", "kill", "faces", "combo",
                          "comboLbl", "msg", "dust", "fps", "pause", "dim", "pausePanel/lightquality",
                          "pausePanel/debug", "pausePanel/playTime", "choice1/label", "choice3/label", "talk",
                          "exitTalk", "hello/label", "dialogue/box", "spectralBtn/highlight", "aimer/aimerBtn",
                          "actionButtonLine", "itemButtonLine", "cancelButtonLine", "Joystick", "portrait",
                          "AnimationPlayer", "PauseAnimationPlayer", "PortraitAnimationPlayer"})
        EXPECT_NE(ov->part(n), nullptr) << n;
}

TEST_F(OverlayTest, SpectralHighlightShowsOnlyInItsTutorial) {
    step();
    ov->part2d("spectralBtn")->visible = true;
    step();
    EXPECT_FALSE(visible("spectralBtn/highlight"));
    // The chapter is changed while the overlay is already running, so it has to be read again on
    // later frames and not just once at the start.
    fake.state.chapter = "specterTutorial";
    step(60);
    EXPECT_TRUE(visible("spectralBtn/highlight"));
    // 60 steps at 1/60 rad each add up to 1 rad, with a small tolerance for rounding. The steps
    // before the tutorial must not have turned it.
    EXPECT_NEAR(ov->part2d("spectralBtn/highlight")->get_rotation(), 1.0, 1e-9);  // 1 rad a second
}

TEST_F(OverlayTest, GrainOfTheRootJittersEveryFrameSwitch) {
    auto* grain = rootNode->make_child<eng::Node2D>("grain");
    step(6);
    ASSERT_TRUE(grain->material);
    // The fallback of -1 lies outside the allowed range, so a parameter that was not set fails the
    // checks below. Valid values run from 0 up to but not including grain_bounce.
    double x = grain->material->get_double("randx", -1), y = grain->material->get_double("randy", -1);
    EXPECT_GE(x, 0.0);
    EXPECT_LT(x, overlay::OverlayEffects::grain_bounce);
    EXPECT_GE(y, 0.0);
    EXPECT_LT(y, overlay::OverlayEffects::grain_bounce);
}
