// A line that starts while the box is still sliding out: after the end of a
// talk (a new talk), after an action line (its owner resumes), after a choice
// (the player picks) and for a passive speaker (the overlay's remarks). The
// box must turn back and stay with its talk button, or the player, frozen
// for the talk, has nothing to tap.
#include <SDL.h>

#include "engine/texture_cache.hpp"
#include "view_fixture.hpp"

namespace viewtest {
namespace {

using dlg_view::DialogueView;

enum class Before { End, Action, Choice, Passive };

struct LeavingCase {
    const char* name;
    Before before;
    int stepsOut;  // steps of the slide-out taken when the new line starts
};
void PrintTo(const LeavingCase& c, std::ostream* os) { *os << c.name; }

class LineWhileLeaving : public ViewTest, public ::testing::WithParamInterface<LeavingCase> {
protected:
    int talksEnded = 0;  // conversations that should have reported by now

    bool passive() const { return GetParam().before == Before::Passive; }
    // The button the player goes on by: the overlay's for a dedicated view,
    // else the view's own; the view's own shows beside a dedicated one too.
    bool buttonShown() const {
        if (passive()) return view->talkButton()->visible;
        return overlay->visible("talk") && view->talkButton()->visible;
    }
    void waitForTyped() {
        ASSERT_GT(stepsUntil([&] { return !view->typing && view->targetHeight() < 0 && buttonShown(); }, 300), 0)
            << "the line never stood typed with its talk button";
    }

    // Runs the first part up to the moment its box starts sliding out.
    void leave() {
        switch (GetParam().before) {
            case Before::End:
                loadText("### a\nThat is all I know.\n", "a");
                view->talk();
                waitForTyped();
                view->talk(true);
                ASSERT_FALSE(view->active);
                ++talksEnded;
                owner->setDone(false);
                break;
            case Before::Action:
                loadText("### a\nStand back.\n#light\nThere. Now you see it.\nGo on.\n", "a");
                view->talk();
                waitForTyped();
                view->talk(true);
                ASSERT_TRUE(view->actionQueued());
                break;
            case Before::Choice:
                loadText("### c\nWill you open it?\n\tOpen it\n\t\tThere. Now you see it.\n\tLeave it\n\t\tCoward.\n"
                         "Go on.\n",
                         "c");
                view->talk();
                waitForTyped();
                view->talk(true);
                ASSERT_TRUE(overlay->portraitOn);
                break;
            case Before::Passive:
                view->say("Cold.", false);
                view->talk();
                ASSERT_GT(stepsUntil([&] { return !view->active; }, 600), 0) << "the remark never ended";
                ++talksEnded;
                owner->setDone(false);
                break;
        }
        ASSERT_TRUE(view->slidingOut());
    }

    // Starts the line that must show: "There. Now you see it." in each case.
    void startLine() {
        switch (GetParam().before) {
            case Before::End:
                loadText("### b\nThere. Now you see it.\nGo on.\n", "b");
                view->talk();
                break;
            case Before::Action:
                ASSERT_EQ(owner->tags, std::vector<std::string>{"light"});
                view->setActionQueued(false);
                view->talk();
                break;
            case Before::Choice:
                view->choose(0);
                break;
            case Before::Passive:
                view->say("There. Now you see it.", false);
                view->say("Go on.", false);
                view->talk();
                break;
        }
    }
};

TEST_P(LineWhileLeaving, TheBoxTurnsBackAndStaysWithItsTalkButton) {
    const LeavingCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(leave());
    step(c.stepsOut);
    const bool ended = !view->slidingOut();
    EXPECT_EQ(ended, c.stepsOut >= DialogueView::SLIDE_STEPS);
    EXPECT_EQ(view->box()->visible, !ended);
    const double leftAt = view->layerX();
    ASSERT_NO_FATAL_FAILURE(startLine());
    EXPECT_TRUE(view->box()->visible);
    EXPECT_FALSE(view->slidingOut()) << "the rest of the slide-out is dropped";
    EXPECT_FALSE(view->offscreen());

    // Back from where it stood: as many steps as it had gone out (one at the
    // least), or a whole slide-in once it was gone.
    int back = stepsUntil([&] { return view->layerX() == DialogueView::ON_SCREEN_X; }, 60);
    EXPECT_EQ(back, std::max(1, c.stepsOut));
    if (!ended && c.stepsOut > 1) {
        EXPECT_GT(view->layerX(), leftAt);
    }

    ASSERT_NO_FATAL_FAILURE(waitForTyped());
    EXPECT_EQ(view->shownText(), "There. Now you see it.");
    step(2 * DialogueView::SLIDE_STEPS);
    EXPECT_TRUE(view->box()->visible) << "the old slide-out's end hid the new line";
    EXPECT_TRUE(buttonShown()) << "the new line lost its talk button";
    EXPECT_EQ(view->layerX(), DialogueView::ON_SCREEN_X);
    EXPECT_EQ(owner->doneSpeakingCalls, talksEnded) << "reported an end before the talk ended";
    EXPECT_FALSE(owner->done());

    // The talk goes on to its end, and reports it once.
    if (passive()) {
        ASSERT_GT(stepsUntil([&] { return view->shownText() == "Go on."; }, 600), 0);
        ASSERT_GT(stepsUntil([&] { return !view->active; }, 600), 0);
    } else {
        view->talk(true);
        waitForTyped();
        EXPECT_EQ(view->shownText(), "Go on.");
        view->talk(true);
    }
    EXPECT_FALSE(view->active);
    EXPECT_TRUE(owner->done());
    EXPECT_EQ(owner->doneSpeakingCalls, talksEnded + 1);
    EXPECT_EQ(player->unfreezes, talksEnded + 1) << "each end gives the player back his controls";
    step(2 * DialogueView::SLIDE_STEPS);
    EXPECT_FALSE(view->box()->visible) << "this slide-out ends the talk";
    EXPECT_EQ(owner->doneSpeakingCalls, talksEnded + 1);
}

constexpr int kLast = DialogueView::SLIDE_STEPS - 1;
constexpr int kEnd = DialogueView::SLIDE_STEPS;

// An action line's tag fires at the slide-out's first step, so its owner
// resumes one step in at the earliest.
INSTANTIATE_TEST_SUITE_P(
    Moments, LineWhileLeaving,
    ::testing::Values(LeavingCase{"EndAtItsStart", Before::End, 0}, LeavingCase{"EndFirstStep", Before::End, 1},
                      LeavingCase{"EndMiddle", Before::End, 15}, LeavingCase{"EndLastStep", Before::End, kLast},
                      LeavingCase{"EndItsEnd", Before::End, kEnd},
                      LeavingCase{"ActionFirstStep", Before::Action, 1},
                      LeavingCase{"ActionMiddle", Before::Action, 15},
                      LeavingCase{"ActionLastStep", Before::Action, kLast},
                      LeavingCase{"ActionItsEnd", Before::Action, kEnd},
                      LeavingCase{"ChoiceAtItsStart", Before::Choice, 0},
                      LeavingCase{"ChoiceFirstStep", Before::Choice, 1},
                      LeavingCase{"ChoiceMiddle", Before::Choice, 15},
                      LeavingCase{"ChoiceLastStep", Before::Choice, kLast},
                      LeavingCase{"ChoiceItsEnd", Before::Choice, kEnd},
                      LeavingCase{"PassiveAtItsStart", Before::Passive, 0},
                      LeavingCase{"PassiveFirstStep", Before::Passive, 1},
                      LeavingCase{"PassiveMiddle", Before::Passive, 15},
                      LeavingCase{"PassiveLastStep", Before::Passive, kLast},
                      LeavingCase{"PassiveItsEnd", Before::Passive, kEnd}),
    [](const auto& info) { return std::string(info.param.name); });

constexpr double kSlideStep = 400.0 / DialogueView::SLIDE_STEPS;  // px a step

TEST_F(ViewTest, SlidesTurnBackFromWhereTheLayerStands) {
    loadText("### a\nStand back.\n", "a");
    view->talk();
    step(10);
    const double in = view->layerX();
    view->exit();
    step();
    EXPECT_NEAR(view->layerX(), in - kSlideStep, 1e-9) << "an end during the slide-in turns it back";
    EXPECT_EQ(stepsUntil([&] { return !view->box()->visible; }), 9) << "back out over the ten steps it came in";

    // Two action lines in a row: the second, resumed while the first one's
    // slide-out runs, lets it go on.
    loadText("### b\nStand back.\n#light\n#dark\nThere.\n", "b");
    view->talk();
    typedLine();
    view->talk(true);
    step(10);
    const double out = view->layerX();
    view->setActionQueued(false);
    view->talk();
    ASSERT_TRUE(view->actionQueued());
    step();
    EXPECT_NEAR(view->layerX(), out - kSlideStep, 1e-9) << "on from where it stood";
    EXPECT_EQ(stepsUntil([&] { return !view->box()->visible; }), 19);
    EXPECT_EQ(owner->tags, (std::vector<std::string>{"light", "dark"}));
}

// A pending choice asks for a slide-out when the box has long gone: the
// answer's box still slides in the whole way.
TEST_F(ViewTest, ASlideOutAskedOfAGoneBoxLeavesTheNextSlideInWhole) {
    loadText("### c\nWill you open it?\n\tOpen it\n\t\tThere. Now you see it.\n\tLeave it\n\t\tCoward.\n", "c");
    view->talk();
    typedLine();
    view->talk(true);
    ASSERT_TRUE(view->pendingChoice());
    step(DialogueView::SLIDE_STEPS);
    ASSERT_FALSE(view->box()->visible);
    view->talk(true);
    view->choose(0);
    EXPECT_EQ(stepsUntil([&] { return view->layerX() == DialogueView::ON_SCREEN_X; }, 60), DialogueView::SLIDE_STEPS);
    EXPECT_EQ(typedLine(), "There. Now you see it.");
}

// A portrait queued for the box's return loads when it turns back, as at any
// slide-in; left queued, it would bring the box back after the talk's end.
TEST_F(ViewTest, AQueuedPortraitLoadsWhenTheBoxTurnsBack) {
    eng::textures().put_surface("test/turned_face.png", SDL_CreateRGBSurfaceWithFormat(0, 166, 271, 32, SDL_PIXELFORMAT_RGBA32));
    loadText("### a\nStand back.\n#persona:kid\nThere.\n", "a");
    view->talk();
    typedLine();
    view->talk(true);
    step(10);
    view->queuedPortrait = "test/turned_face.png";
    view->setActionQueued(false);
    view->talk();
    step();
    EXPECT_EQ(view->portraitSprite()->texture, "test/turned_face.png");
    EXPECT_TRUE(view->queuedPortrait.empty());
    EXPECT_GT(view->changingPort, 0) << "with its glitch";
    EXPECT_EQ(typedLine(), "There.");
    view->talk(true);
    ASSERT_FALSE(view->active);
    step(3 * DialogueView::SLIDE_STEPS);
    EXPECT_FALSE(view->box()->visible);
}

}  // namespace
}  // namespace viewtest
