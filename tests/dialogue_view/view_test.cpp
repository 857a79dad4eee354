// The dialogue view in a small scene, stepped at 60 Hz: box sizes and their
// exact steps, slides, typed text, tags, choices through the overlay,
// action lines, passive advance and the end of a talk.
#include <algorithm>

#include "dialogue_view/speech_effects.hpp"
#include "dialogue_view/dialogue_box.hpp"
#include "engine/view_scaler.hpp"
#include "engine/font.hpp"
#include "engine/log.hpp"
#include "view_fixture.hpp"

namespace viewtest {
namespace {

// The first line fits on one row of the box and the second needs three, which gives the size tests
// a step up and a step down.
const std::string kTalk =
    "### door\n"
    "Keep your voice down.\n"
    "The thing behind this door has heard every name I ever had.\n"
    "Go.\n";

TEST_F(ViewTest, TheBoxKeepsToTheBottomOfATallerView) {
    loadText(kTalk, "door");
    view->talk();
    // A negative target height means that the box has reached its size. The tests use it as the
    // sign that growth is over.
    stepsUntil([&] { return view->targetHeight() < 0; });
    const double atBase = view->offset.y;
    EXPECT_DOUBLE_EQ(atBase, 825 - 150 - 16);
    eng::view_scaler().set_window_size(800, 1000);
    step();
    EXPECT_DOUBLE_EQ(view->offset.y, 1000 - 150 - 16) << "it follows the view, not the base layout";
    // The scaler is shared by the whole program, so the base size is put back for the tests that
    // follow.
    eng::view_scaler().set_window_size(416, 825);
}

TEST_F(ViewTest, BoxSizesAndGrowthSteps) {
    loadText(kTalk, "door");
    view->talk();
    EXPECT_EQ(view->targetHeight(), 32) << "one line";
    // The line has 21 characters of 9.7 px each, with 5 px added: 208.7.
    EXPECT_DOUBLE_EQ(view->targetWidth(), 21 * 9.7 + 5);
    int ready = stepsUntil([&] { return view->targetHeight() < 0; });
    EXPECT_EQ(ready, 15) << "growth from nothing takes a quarter of a second";
    EXPECT_EQ(view->boxHeight(), 32);
    typedLine();
    view->talk(true);
    // The target is already the new line's while the old box is still shrinking, so shrinking()
    // has to be asked separately.
    EXPECT_EQ(view->targetHeight(), 64) << "three lines";
    EXPECT_TRUE(view->shrinking()) << "the old line's box shrinks first";
    int shrunk = stepsUntil([&] { return !view->shrinking(); });
    EXPECT_EQ(shrunk, 7) << "32 px at 64 x 4 px a second";
    ready = stepsUntil([&] { return view->targetHeight() < 0; });
    EXPECT_EQ(ready, 16);
    EXPECT_EQ(view->boxHeight(), 64);
    typedLine();
    view->talk(true);
    EXPECT_EQ(view->targetHeight(), 32);
    shrunk = stepsUntil([&] { return !view->shrinking(); });
    // Both shrink counts fit a rate of four times the new height: here 64 px at 32 x 4 = 128 px a
    // second is close to 30 steps, and before it 32 px at 256 was close to 7.5.
    EXPECT_EQ(shrunk, 29) << "from three lines to one the shrink takes about half a second";
}

// However many lines a box holds, the last of them stands inside its rim,
// with the text about as far from the bottom as from the top.
TEST_F(ViewTest, EveryLineOfATallBoxStandsInsideIt) {
    const std::string words[] = {"The", "cage", "was", "never", "locked,", "you", "know.", "I", "stayed", "because",
                                 "the", "dark", "out", "there", "is", "worse", "than", "the", "dark", "in", "here."};
    const int fontHeight = eng::FontLibrary::get().metrics(dlg_view::DialogueView::FONT_SIZE).height;
    std::string text;
    int lastLines = 0;
    for (const std::string& w : words) {
        // Each round says the whole text so far, so the line count climbs as words are added.
        text += (text.empty() ? "" : " ") + w;
        view->say(text);
        view->talk(true);
        // Both conditions are needed: the target height alone says nothing about the old box,
        // which has to finish shrinking first.
        stepsUntil([&] { return !view->shrinking() && view->targetHeight() < 0; });
        typedLine();
        eng::Label* label = view->engine()->label();
        const int lines = label->get_line_count();
        // Measures once for each new line count and skips the rounds in which the added word still
        // fitted.
        if (lines == lastLines) continue;
        lastLines = lines;
        const double top = view->engine()->get_position().y;
        // From the first line's top, down the line steps to the last line, and then one font
        // height to its lower edge.
        const double bottom = top + (lines - 1) * label->get_line_height() + fontHeight;
        SCOPED_TRACE(std::to_string(lines) + " lines: \"" + text + "\"");
        // Two lines give 45, three 64 and four 83. One line does not follow the formula, which
        // would give 26.
        EXPECT_EQ(view->boxHeight(), lines == 1 ? 32 : 19 * lines + 7);
        EXPECT_GE(top, 1.0) << "the first line sits on the rim";
        EXPECT_LE(bottom, view->boxHeight() - 1.0) << "the last line sits on the rim";
        if (lines > 1) {
            EXPECT_LE(std::abs(top - (view->boxHeight() - bottom)), 1.0) << "not centred";
        }
    }
    // Makes sure that the loop reached tall boxes and did not pass on short ones alone.
    EXPECT_GE(lastLines, 4);
}

// A runaway word, shown whole, breaks at the box's width, the box stays in
// the view, and only what fits in the box is laid out for drawing each frame.
TEST_F(ViewTest, ARunawayWordStaysInsideABoxInsideTheView) {
    const std::string word(200000, 'A');
    view->say(word + " end");
    view->talk(true);
    stepsUntil([&] { return !view->shrinking() && view->targetHeight() < 0; });
    // The second press shows the whole word at once; typing 200,000 letters would take far too
    // many steps.
    view->talk(true);
    stepsUntil([&] { return !view->typing; });
    step(120);  // every reveal transition has ended

    const eng::Vec2 vs = eng::view_scaler().view_size_f();
    const std::optional<eng::Rect2> box = view->boxOnScreen();
    ASSERT_TRUE(box);
    EXPECT_GE(box->position.x, 0);
    EXPECT_GE(box->position.y, 0);
    EXPECT_LE(box->position.x + box->size.x, vs.x);
    EXPECT_LE(box->position.y + box->size.y, vs.y);

    eng::Label* label = view->engine()->label();
    const int adv = eng::FontLibrary::get().advance(U'A', dlg_view::DialogueView::FONT_SIZE);
    const double left = view->engine()->get_position().x, top = view->engine()->get_position().y;
    // Whole columns times rows, with one more row for a line that is cut by the box's lower edge.
    const int fits = int((box->size.x - left) / adv) * int((box->size.y - top) / label->get_line_height() + 1);
    eng::DrawList list;
    label->draw(list);
    size_t drawn = 0;
    for (const eng::DrawCommand& c : list.commands()) {
        drawn += c.text.size();
        EXPECT_LE(left + c.xform.origin.x + double(c.text.size()) * adv, box->size.x);
        EXPECT_LE(top + c.xform.origin.y, box->size.y);
    }
    // Without this, drawing nothing at all would satisfy the upper limit below.
    EXPECT_GT(drawn, 0u);
    EXPECT_LE(drawn, size_t(fits));
    int shown = 0;
    // Counts glyphs flagged visible, which is apart from what was drawn: a long hidden tail must
    // not stay flagged.
    for (const eng::GlyphRecord& g : label->glyphs()) shown += g.visible;
    EXPECT_LE(shown, fits) << "effects and the reveal run over what the box shows";
}

// A tag the owner has no use for is said once for each file, chapter and
// tag, whoever owns the view; "#next" is the model's own and never said.
TEST_F(ViewTest, TagsTheOwnerHasNoUseForAreSaidOnce) {
    std::vector<std::string> lines;
    // The memory of what was already said is shared, so messages from earlier tests would
    // otherwise silence these.
    eng::log_reset_once();
    eng::set_log_sink([&](const std::string& l) { lines.push_back(l); });
    owner->usesTags = false;
    loadText("### a\n#moonwalk One.\n#moonwalk Two.\n#next Three.\n### b\n#moonwalk Four.\n", "a");
    for (int i = 0; i < 3; ++i) {
        view->talk(true);
        stepsUntil([&] { return !view->shrinking() && view->targetHeight() < 0; });
        // The first press of the round starts the line, and this one completes it.
        view->talk(true);
        typedLine();
    }
    ASSERT_TRUE(view->loadChapter("b"));
    view->talk(true);
    stepsUntil([&] { return !view->typing; });
    owner->usesTags = true;
    view->callTag("dance");
    // The sink holds a reference to the local list, so it has to be taken out before the list
    // goes.
    eng::set_log_sink(nullptr);
    EXPECT_EQ(owner->tags, (std::vector<std::string>{"moonwalk", "moonwalk", "next", "moonwalk", "dance"}))
        << "the owner still hears every tag";
    // "One." and "Two." share file, chapter and tag, so they make one message. Chapter "b" makes
    // the second. "#next" makes none, and neither does "dance", which the owner accepts by then.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"#moonwalk\" in chapter \"a\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"#moonwalk\" in chapter \"b\""), std::string::npos) << lines[1];
}

TEST_F(ViewTest, SlidesInFromTheLeftOverHalfASecond) {
    loadText(kTalk, "door");
    EXPECT_TRUE(view->offscreen());
    view->talk();
    EXPECT_FALSE(view->offscreen());
    step();
    // The way from -250 to 150 is 400 px in 30 steps, about 13.33 px each, so the first step ends
    // near -236.67.
    EXPECT_DOUBLE_EQ(view->layerX(), -250 + 400.0 / 30);
    // That makes 29 steps, one short of the end. The next must land on 150 exactly, with no
    // rounding left over.
    step(28);
    EXPECT_LT(view->layerX(), 150);
    step();
    EXPECT_DOUBLE_EQ(view->layerX(), 150);
    // The box stays centred 150 px above the bottom of the view.
    EXPECT_DOUBLE_EQ(view->offset.y, 825 - 150 - 16);
    EXPECT_TRUE(overlay->visible("talk")) << "the slide-in's end shows the overlay's talk button";
    // Counted once, although 30 steps have run since the talk began.
    EXPECT_EQ(player->freezes, 1);
}

TEST_F(ViewTest, TypesTheVisibleTextAndTagsFireBeforeTheFirstGlyph) {
    loadText("### t\n#shiver Cold +hands,+ @0.3 warm _blood._\n", "t");
    view->talk();
    // Stops at the very step in which the owner hears the tag, so the check for empty text looks
    // at that moment.
    stepsUntil([&] { return !owner->tags.empty(); });
    EXPECT_EQ(owner->tags, std::vector<std::string>{"shiver"});
    EXPECT_EQ(view->shownText(), "") << "the tag came before any glyph";
    // The speed marks, the silence and the tag leave nothing behind, not even a double space.
    EXPECT_EQ(typedLine(), "Cold hands, warm blood.");
}

TEST_F(ViewTest, APressCompletesTheLineThenMovesOn) {
    loadText(kTalk, "door");
    view->talk();
    // Letters appear once the box has its size, so three more steps leave the line partly typed.
    stepsUntil([&] { return view->targetHeight() < 0; });
    step(3);
    EXPECT_LT(view->engine()->revealed(), view->engine()->glyph_count());
    view->talk(true);
    EXPECT_EQ(view->engine()->revealed(), view->engine()->glyph_count()) << "the first press shows it whole";
    EXPECT_EQ(std::count(fake.sounds.begin(), fake.sounds.end(), "wetclick"), 0) << "no click while typing";
    // The press reveals the glyphs at once but typing may end later, and a press before that would
    // not count as moving on.
    stepsUntil([&] { return !view->typing; });
    view->talk(true);
    EXPECT_EQ(fake.sounds.back(), "wetclick");
    EXPECT_TRUE(view->shrinking());
}

TEST_F(ViewTest, APressDuringTheShrinkStartsTheNextLineAtOnce) {
    loadText(kTalk, "door");
    view->talk();
    typedLine();
    view->talk(true);
    // Less than half of the seven steps this shrink takes, so the press below surely comes in the
    // middle of it.
    step(3);
    ASSERT_TRUE(view->shrinking());
    view->talk(true);
    EXPECT_FALSE(view->shrinking());
    // The press skips the rest of the shrink and the whole growth. The letters then start within
    // two steps.
    EXPECT_EQ(view->boxHeight(), 64) << "at its full box height";
    step(2);
    EXPECT_GT(view->engine()->revealed(), 0);
}

TEST_F(ViewTest, ChoicesGoThroughTheOverlay) {
    // The first character of a choice sets its colour: * gives red and $ gives green. In the first
    // two slots that mark is taken off, while the tab before it stays.
    loadText("### c\nWill you open it?\n\t*Break it\n\t\tThen break it quietly.\n\t$Leave it\n\t\tgoto coward\n\t~Wait\n"
             "It is open now.\n### coward\nCoward. It will remember.\n",
             "c");
    view->talk();
    typedLine();
    view->talk(true);
    EXPECT_TRUE(overlay->portraitOn) << "the choice portrait shows";
    EXPECT_FALSE(overlay->visible("talk"));
    EXPECT_EQ(overlay->label(1)->get_text(), "\tBreak it");
    EXPECT_EQ(overlay->label(1)->get_color(), (eng::Color{1, 0, 0, 1}));
    EXPECT_EQ(overlay->label(2)->get_text(), "\tLeave it");
    EXPECT_EQ(overlay->label(2)->get_color(), (eng::Color{0, 1, 0.5f, 1}));
    EXPECT_EQ(overlay->label(3)->get_text(), "\t~Wait") << "slot 3 keeps its marker";
    // Setting a slot's text does not show the slot.
    EXPECT_FALSE(overlay->visible("choice3"));
    // The overlay is told which view is asking, so the pick can go back to it.
    EXPECT_EQ(overlay->handler.get(), view);

    view->choose(0);
    // The answer is prepared as soon as the choice is made, before its letters are typed.
    EXPECT_EQ(view->preparedText(), "Then break it quietly.");
    EXPECT_EQ(typedLine(), "Then break it quietly.");
    view->talk(true);
    // After the answer the chapter goes on with the line below the choices, not with the other
    // answers.
    EXPECT_EQ(typedLine(), "It is open now.");
    view->talk(true);
    EXPECT_FALSE(view->active) << "the end of the chapter ends the talk";
    EXPECT_TRUE(owner->done());
}

TEST_F(ViewTest, AChoiceCanJumpToAnotherChapter) {
    loadText("### c\n\tStay\n\tRun\n\t\tgoto coward\nIt is open now.\n### coward\nCoward. It will remember.\n", "c");
    view->talk();
    // The chapter opens with its choice, so the first talk() brings it up with no line typed
    // before it.
    EXPECT_TRUE(overlay->portraitOn);
    view->choose(1);
    EXPECT_EQ(typedLine(), "Coward. It will remember.");
    view->talk(true);
    EXPECT_EQ(owner->doneSpeakingCalls, 1) << "the rest of the first chapter was dropped";
}

TEST_F(ViewTest, ActionLinesWaitForTheirOwner) {
    loadText("### a\nStand back.\n#light\nThere. Now you see it.\n", "a");
    view->talk();
    typedLine();
    view->talk(true);
    // The flag is set by the press itself, while the tag reaches the owner some steps later. A
    // wait for the tag has to follow.
    EXPECT_TRUE(view->actionQueued());
    stepsUntil([&] { return !owner->tags.empty(); });
    EXPECT_EQ(owner->tags, std::vector<std::string>{"light"});
    // Two seconds, far longer than the slide-out, so the end of the slide is not what resumes the
    // talk.
    step(120);
    EXPECT_TRUE(view->actionQueued()) << "it waits as long as the owner takes";
    // Resuming takes both calls in this order: the flag is cleared, then talk() moves to the next
    // line.
    view->setActionQueued(false);
    view->talk();
    EXPECT_EQ(typedLine(), "There. Now you see it.");
}

TEST_F(ViewTest, AnActionNobodyResumesGoesOnByItself) {
    // answersTag() now says no, so waiting for the owner would hold the talk forever.
    owner->knowsTags = false;
    loadText("### a\n#mystery\nAfter.\n", "a");
    view->talk();
    EXPECT_TRUE(view->actionQueued());
    int n = stepsUntil([&] { return !view->actionQueued(); }, 120);
    EXPECT_GT(n, 0) << "an unknown command resumes";
    EXPECT_EQ(typedLine(), "After.");
}

TEST_F(ViewTest, PassiveSpeakersAdvanceAfterTheirTime) {
    // The false makes the speaker passive: the two flags checked below go off, and lines then
    // advance by time, not by a press.
    view->say("Eleven char", false);
    view->say("Next.", false);
    EXPECT_FALSE(view->activeTalker);
    EXPECT_FALSE(view->usesDedicatedTalkButton);
    view->talk();
    stepsUntil([&] { return view->autoAdvanceSteps() > 0; });
    // The time follows the length of the text: 11 characters at 7 a second are 1.571 s, or 94.29
    // steps of 1/60 s, rounded up.
    EXPECT_EQ(view->autoAdvanceSteps(), 95) << "11 / 7 s is 94.3 steps: it fires at the 95th";
    int n = stepsUntil([&] { return view->preparedText() == std::optional<std::string>("Next."); });
    // The same 95 counted from outside: the next line is prepared exactly when the count runs out.
    EXPECT_EQ(n, 95);
    EXPECT_EQ(player->freezes, 0) << "a passive speaker never freezes the player";
}

TEST_F(ViewTest, ExitRestoresTheOverlayAndReports) {
    overlay->parts["item"]->visible = true;
    overlay->parts["actionButton"]->visible = true;
    // setUp() must come after the parts are shown, since it notes which ones to bring back at the
    // end of the talk.
    view->setUp(true);
    loadText(kTalk, "door");
    view->talk();
    EXPECT_TRUE(overlay->visible("exitTalk"));
    EXPECT_FALSE(overlay->visible("item"));
    view->exit();
    EXPECT_TRUE(owner->done());
    // One talk, one report: the owner hears of the end once, and the player gets his controls back
    // once.
    EXPECT_EQ(owner->doneSpeakingCalls, 1);
    EXPECT_EQ(player->unfreezes, 1);
    EXPECT_TRUE(overlay->visible("item"));
    EXPECT_TRUE(overlay->visible("actionButton"));
    EXPECT_FALSE(overlay->visible("exitTalk"));
    EXPECT_FALSE(overlay->prevented);
    // A talk started without setUp or say leaves them hidden at its end.
    loadText(kTalk, "door");
    // Both parts are visible at this point, restored by the first exit. This talk hides them with
    // nothing noted for their return.
    view->talk();
    view->exit();
    EXPECT_FALSE(overlay->visible("item"));
    EXPECT_FALSE(overlay->visible("actionButton"));
}

TEST_F(ViewTest, AffinityAndWidth) {
    fake.state.cultistsSlaughtered = 2;
    // Two slaughtered cultists lower the affinity to -2. This has to be set before the text is
    // loaded, because conditions are decided as the chapter is queued.
    EXPECT_EQ(view->getAffinity(), -2);
    loadText("### c\n<0:You smell of them.\n>=0:You are clean.\n", "c");
    ASSERT_EQ(view->model().buffer().size(), 1u);
    EXPECT_EQ(view->model().buffer()[0].lines[0].text, "You smell of them.");
    // Too wide a box is held at 250 for the text, while a narrower width goes through unchanged.
    view->setWidth(325);
    EXPECT_EQ(view->model().width, 250);
    view->setWidth(120);
    EXPECT_EQ(view->model().width, 120);
}

TEST_F(ViewTest, PortraitGlitchesAfterAChangeAndSlams) {
    loadText(kTalk, "door");
    view->talk();
    view->setPortrait("Assets/Portraits/joe.png");
    step();
    EXPECT_TRUE(view->portraitShift());
    // With the step above this makes 12 steps, exactly 0.2 s.
    step(11);
    EXPECT_FALSE(view->portraitShift()) << "0.2 s of glitch";
    double y = view->portraitSprite()->get_position().y;
    view->slam();
    // y grows downward, so a smaller value means that the portrait has moved up. Half a second
    // covers the slam: 15 steps up and 15 back.
    step(15);
    EXPECT_LT(view->portraitSprite()->get_position().y, y - 15) << "up toward 20 px";
    step(15);
    // Compared with the height before the slam: a portrait that came back slightly off would drift
    // a little with each slam.
    EXPECT_DOUBLE_EQ(view->portraitSprite()->get_position().y, y);
    EXPECT_EQ(view->portraitSprite()->self_modulate, (eng::Color{1, 1, 1, 1}));
}

TEST(Glow, KeepsEachWordsFirstLetterAndHidesItsVowels) {
    eng::GlyphEffect glow = dlg_view::makeGlow();
    eng::Span span;
    span.name = "glow";
    span.start = 0;
    span.end = 5;
    const std::u32string word = U"hello";
    // The drawn signs may change with time, so the rule is tested at several moments and not for
    // one fixed picture.
    for (double t : {0.0, 0.37, 1.9, 12.5}) {
        std::u32string drawn;
        for (int i = 0; i < 5; ++i) {
            eng::GlyphRecord g;
            // Both characters start from the plain letter each time, so a sign drawn at an earlier
            // moment cannot carry over.
            g.ch = g.draw_ch = word[size_t(i)];
            g.index = i;
            glow(g, t, span);
            drawn.push_back(g.draw_ch);
        }
        EXPECT_EQ(drawn[0], U'h') << t;
        // Letters 1 and 4 of "hello" are its vowels, and each must be one of the seven signs. The
        // two l's are left unchecked.
        EXPECT_EQ(std::u32string(U"&$!@*#%").find(drawn[1]) != std::u32string::npos, true) << t;
        EXPECT_EQ(std::u32string(U"&$!@*#%").find(drawn[4]) != std::u32string::npos, true) << t;
    }
}

}  // namespace
}  // namespace viewtest

#include <SDL.h>

#include "engine/texture_cache.hpp"

namespace viewtest {
namespace {

TEST_F(ViewTest, MissingPortraitsGetAStandInOfTheirOwnSpeaker) {
    // The speakers of one vision, and characters without a picture at all.
    const std::vector<std::string> who{"Assets/Maps/forest/collector.png", "Assets/Maps/forest/granny.png",
                                       "Assets/Maps/library/kid.png",      "Assets/Maps/library/bully_01.png",
                                       "Assets/Maps/library/bully_02.png", "Assets/Maps/library/bully_03.png",
                                       "Assets/NPCs/homeless_man/hobo_chat.png", "Assets/NPCs/personas/robber.png",
                                       "Assets/NPCs/personas/woman.png",   "Assets/NPCs/personas/assistant.png",
                                       "Assets/NPCs/personas/ceo.png",     "Character/joe",
                                       "Prisoner/npc",                     "Cultist/npc"};
    std::vector<dlg_view::PortraitStandIn::Look> looks;
    for (const auto& w : who) {
        auto l = dlg_view::PortraitStandIn::lookFor(w);
        // Compares each new look with those before it, so the 14 paths are checked in all 91
        // pairs.
        for (size_t i = 0; i < looks.size(); ++i) EXPECT_FALSE(looks[i] == l) << w << " looks like " << who[i];
        looks.push_back(l);
    }
    loadText(kTalk, "door");
    view->talk();
    view->setPortrait("Assets/NPCs/personas/robber.png");
    // A portrait set during a talk is checked after a step, once the view has had its turn to load
    // it.
    step();
    EXPECT_FALSE(view->portraitHasArt());
    EXPECT_TRUE(view->portraitStandIn()->figure) << "an absent file is drawn as the speaker's stand-in";
    // Index 7 is the robber and 8 the woman in the list above, so a change to that list's order
    // must be followed here.
    EXPECT_TRUE(view->portraitStandIn()->look() == looks[7]);
    view->setPortrait("Assets/NPCs/personas/woman.png");
    step();
    EXPECT_TRUE(view->portraitStandIn()->look() == looks[8]);
    // Puts a picture into the shared texture cache under a made-up path, so the test needs no file
    // on disk.
    eng::textures().put_surface("test/portrait_real.png", SDL_CreateRGBSurfaceWithFormat(0, 166, 271, 32, SDL_PIXELFORMAT_RGBA32));
    view->setPortrait("test/portrait_real.png");
    step();
    EXPECT_TRUE(view->portraitHasArt());
    // Real art switches the drawn figure off again, even right after two portraits that needed it.
    EXPECT_FALSE(view->portraitStandIn()->figure);
}

TEST_F(ViewTest, LargePortraitsStandFurtherLeftAndLower) {
    eng::textures().put_surface("test/portrait_small.png", SDL_CreateRGBSurfaceWithFormat(0, 166, 271, 32, SDL_PIXELFORMAT_RGBA32));
    // 34 px wider and 29 px higher than the small one, enough to count as large.
    eng::textures().put_surface("test/portrait_big.png", SDL_CreateRGBSurfaceWithFormat(0, 200, 300, 32, SDL_PIXELFORMAT_RGBA32));
    loadText(kTalk, "door");
    view->talk();
    view->setPortrait("test/portrait_small.png");
    step();
    eng::Vec2 small = view->portraitSprite()->get_position();
    eng::Vec2 backSmall = view->backdrop()->get_position();
    view->setPortrait("test/portrait_big.png");
    step();
    eng::Vec2 big = view->portraitSprite()->get_position();
    EXPECT_DOUBLE_EQ(small.x - big.x, 17);
    EXPECT_DOUBLE_EQ(big.y - small.y, 7);
    EXPECT_DOUBLE_EQ(view->backdrop()->get_position().y, backSmall.y) << "the backdrop does not follow the shift down";
    EXPECT_DOUBLE_EQ(small.x, -385);
    // That is 71. The three values here pin the small portrait's place, from which the large one's
    // shifts are measured.
    EXPECT_DOUBLE_EQ(small.y, 195 - (140 - 16));
}

}  // namespace
}  // namespace viewtest

#include "dialogue_view/typing_adapter.hpp"

namespace viewtest {
namespace {

TEST_F(ViewTest, AnAnswerThatShowsNothingGoesOnAfterTheChoice) {
    loadText("### c\n\tSay nothing\n\t\t#next\n\tSpeak\n\t\tThen speak.\nSilence, then. Good.\n", "c");
    view->talk();
    ASSERT_TRUE(overlay->portraitOn);
    view->choose(0);
    // The answer holds nothing but "#next", so the look-ahead passes over it to the line after the
    // choices.
    EXPECT_EQ(view->preparedText(), "Silence, then. Good.");
    // -1 means that no pick is waiting any more. A leftover 0 could answer a later choice.
    EXPECT_EQ(view->choiceIndex(), -1) << "the choice was made while looking ahead";
    EXPECT_EQ(typedLine(), "Silence, then. Good.");
    view->talk(true);
    EXPECT_FALSE(view->active) << "the choice is not offered again";
}

TEST(SymbolConversion, BytesBecomeTheGlyphsTheyStandFor) {
    struct Case {
        std::string bytes, utf8;
        // visible counts the input bytes that are not hidden codes, glyphs the characters drawn.
        // An accented letter of two bytes adds 2 to the first and 1 to the second, and the percent
        // signs of "%wave%" add to neither.
        int visible, glyphs;
    };
    const Case cases[] = {
        {"plain", "plain", 5, 5},
        {"caf\xc3\xa9", "caf\xc3\xa9", 5, 4},                      // UTF-8 e acute: one glyph
        {"a\xe2\x80\x94z", "a\xe2\x80\x94z", 5, 3},                // em dash
        {"\xc2\xabquote", "\xc3\x82\xc2\xabquote", 6, 6},          // the lead byte is a hidden code; the guillemet shows
        {"\xff", "\xc3\xbf", 1, 1},                                // a stray high byte is its Latin-1 letter
        {"\x81", "\xef\xbf\xbd", 1, 1},                            // a control byte shows the replacement glyph
        {"\xe2\x80", "\xc3\xa2\xef\xbf\xbd", 2, 2},                // a cut sequence never crashes
        {"%wave%", "%wave%", 4, 4},
    };
    for (const Case& c : cases) {
        // Fresh counters for each case, since the call reports through them.
        int vis = 0, gl = 0;
        EXPECT_EQ(dlg_view::bytesToUtf8(c.bytes, &vis, &gl), c.utf8);
        EXPECT_EQ(vis, c.visible);
        EXPECT_EQ(gl, c.glyphs);
    }
}

TEST_F(ViewTest, PausesLandOnGlyphsAfterConvertedSymbols) {
    view->model().width = 0;
    view->say("Caf\xc3\xa9. Now!");
    view->talk();
    stepsUntil([&] { return view->targetHeight() < 0; });
    // "Café. Now!": the dot is glyph 4 and the "!" glyph 9, not bytes 5 and 10.
    int before = 0;
    // revealed() is a count, so 5 means that glyphs 0 to 4 stand, the dot being the last. The
    // limit of 600 steps lets a stalled line fail instead of hanging the test.
    for (int i = 0; i < 600 && view->engine()->revealed() <= 4; ++i) step();
    before = view->engine()->revealed();
    EXPECT_EQ(before, 5);
    int held = 0;
    // Counts the steps in which nothing new appears, which is the length of the pause.
    while (view->engine()->revealed() == 5 && held < 600) {
        step();
        ++held;
    }
    // One step of slack, because the pause need not begin or end exactly on a step.
    EXPECT_GE(held, int(view->engine()->pauseTime * 60) - 1) << "the pause after the dot held";
}

}  // namespace
}  // namespace viewtest

#include "dialogue_view/talk_button.hpp"
#include "outline/button_outline.hpp"

namespace viewtest {
namespace {

TEST_F(ViewTest, TheOwnTalkButtonPressResetsItsOutlinesAndTalks) {
    // A second view under the same owner, made without the fixture's view taking part, so the
    // press can concern nobody else's talk.
    auto* other = owner->make_child<dlg_view::DialogueView>();
    auto* button = dynamic_cast<dlg_view::TalkButton*>(other->talkButton());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->outlineCount(), 3);
    other->model().parse(kTalk);
    other->loadChapter("door");
    other->talk();
    // The line must be typed whole first; a press during typing would complete it and not move on.
    stepsUntil([&] { return button->visible && !other->typing; });
    ASSERT_TRUE(button->visible);
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::Touch;
    e.pressed = true;
    // The button's place is relative to its view, so the view's transform turns it into a position
    // on the screen. The 10 px put the touch inside the button and not on its corner.
    e.position = other->get_transform().xform(button->get_position() + eng::Vec2{10, 10});
    std::vector<outline::ButtonOutline*> outlines;
    for (const auto& c : button->children())
        if (auto* o = dynamic_cast<outline::ButtonOutline*>(c.get())) outlines.push_back(o);
    ASSERT_EQ(outlines.size(), 3u);
    for (auto* o : outlines) o->currentActionPointer = 5;  // each mid-drawing
    // Sent through the tree, as a real touch would be, so the button's own hit test is part of
    // what is checked.
    tree.input_event(e);
    for (auto* o : outlines) EXPECT_EQ(o->currentActionPointer, 0) << "the press starts each frame afresh";
    EXPECT_TRUE(other->shrinking()) << "the press moved on to the next line";
}

}  // namespace
}  // namespace viewtest

namespace viewtest {
namespace {

TEST_F(ViewTest, AQueuedPortraitBringsTheBoxStraightBack) {
    eng::textures().put_surface("test/second_face.png", SDL_CreateRGBSurfaceWithFormat(0, 166, 271, 32, SDL_PIXELFORMAT_RGBA32));
    loadText(kTalk, "door");
    view->talk();
    // More than the 30 steps of a slide-in, so the box stands still when the talk ends.
    step(40);
    view->exit();
    view->queuedPortrait = "test/second_face.png";
    // One step before the slide-out's end: 150 less 29 steps of 13.33 px is the same place as one
    // step in from the left.
    step(29);
    EXPECT_TRUE(view->box()->visible);
    EXPECT_DOUBLE_EQ(view->layerX(), -250 + 400.0 / 30);
    // The thirtieth step would hide the box, but the waiting portrait turns it round.
    step();
    EXPECT_FALSE(view->offscreen()) << "straight back, counting as on screen";
    // The picture is not changed while the old one could still be seen leaving.
    EXPECT_EQ(view->portraitSprite()->texture, "") << "loaded at the slide-in's first step";
    step();
    EXPECT_EQ(view->portraitSprite()->texture, "test/second_face.png");
    // Must be emptied on loading, or the box would come back again after the next slide-out.
    EXPECT_TRUE(view->queuedPortrait.empty());
    step();
    EXPECT_TRUE(view->portraitShift()) << "with its glitch";
}

TEST_F(ViewTest, ACentredBoxDoesNotSlide) {
    view->centerBox = true;
    loadText(kTalk, "door");
    view->talk();
    step();
    const double x = view->layerX();
    // Half the view's 416 px, less the box's own place in the layer, less half the box's width of
    // 208.7.
    EXPECT_DOUBLE_EQ(x, 416.0 / 2 - view->box()->get_position().x - (21 * 9.7 + 5) / 2);
    step(10);
    EXPECT_DOUBLE_EQ(view->layerX(), x);
}

}  // namespace
}  // namespace viewtest

namespace viewtest {
namespace {

TEST_F(ViewTest, TalkingEndsThePlayersRemarkAndBlocksNewOnes) {
    auto* remarks = overlay->make_child<dlg_view::DialogueView>();
    remarks->killPlayerDialogue = false;
    // This is what the overlay's remarksView() hands out, so the view under test finds the remark
    // box through it.
    overlay->remarkView = remarks;
    remarks->say("Something moved.", false);
    remarks->talk();
    ASSERT_TRUE(remarks->talking());
    loadText(kTalk, "door");
    view->talk();
    EXPECT_FALSE(remarks->talking()) << "the remark box ends";
    // Set for as long as the talk lasts, and taken back by exit().
    EXPECT_TRUE(overlay->prevented);
    view->exit();
    EXPECT_FALSE(overlay->prevented);
}

TEST_F(ViewTest, ABoxAboveThePlayer) {
    // A negative height asks for a place above the player and not at the bottom of the view.
    view->yHeight = -1;
    player->set_position({200, 500});
    loadText(kTalk, "door");
    view->talk();
    stepsUntil([&] { return view->targetHeight() < 0; });
    step();
    // 403 here. The box grows upward: a taller one would start higher and keep its lower edge 65
    // px above the player.
    EXPECT_DOUBLE_EQ(view->offset.y, 500 - 32 - 65) << "the player's height less the box and 65 px";
}

}  // namespace
}  // namespace viewtest
