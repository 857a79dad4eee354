// The lab's flashbacks: the opening before the chapter begins, the exit
// countdown with its one bedroom reveal and one covering, and the leave to
// the main menu that glitches out without a reveal.
#include "engine/animation_player.hpp"
#include "engine/audio_player.hpp"
#include "game/overlay_api.hpp"
#include "game/types.hpp"
#include "story/lab.hpp"
#include "story_fixture.hpp"

namespace storytest {
namespace {

// Steps the lab scene one frame at a time and checks the two countdowns it runs on: startIn, which
// ends the opening, and exitIn, which ends the scene. The tests put the story at a lab entry
// through openAt, trigger an ending with end, doneSpeaking or exit, then read the scene's flags
// and nodes. Where timing matters they stop one step short of a threshold, check that nothing has
// happened, and take the last step alone. Sixty steps make a second.
class LabTest : public StoryTest {
protected:
    story::Lab* openAt(const std::string& chapter) {
        // The story position has to be set before opening, since open("lab") itself carries no
        // chapter.
        at(entryOf(tables(), "lab", chapter));
        game->open("lab");
        auto* lab = game->scene<story::Lab>();
        // ASSERT_NE can't be used here: it returns void, and this function returns a pointer.
        EXPECT_NE(lab, nullptr);
        return lab;
    }
    static bool shown(story::Lab* lab, const char* n) { return lab->get_node_as<eng::Node2D>(n)->visible; }
};

TEST_F(LabTest, TheChapterBeginsWhenTheOpeningEnds) {
    struct Case {
        const char* chapter;
        double opening;
    };
    for (Case c : {Case{"flashback1", 2.0}, Case{"flashback3", 4.0}, Case{"flashback5", 2.0}}) {
        SCOPED_TRACE(c.chapter);
        // Set again on each round because opening the lab clears it; otherwise the check below
        // would prove nothing after the first chapter.
        game->game().queueDreamSequence = true;
        story::Lab* lab = openAt(c.chapter);
        EXPECT_FALSE(game->game().queueDreamSequence) << "the dream is being had";
        EXPECT_EQ(lab->startIn(), c.opening);
        // For 2.0 s this is 119 steps with the chapter still waiting; the single step after it is
        // the 120th.
        game->steps(framesFor(c.opening) - 1);
        EXPECT_FALSE(lab->started());
        game->tree->step();
        EXPECT_TRUE(lab->started());
    }
}

TEST_F(LabTest, StagingByChapter) {
    story::Lab* lab = openAt("flashback3");
    for (const char* gone : {"doctor", "doctor2", "soldier", "prisoner1", "prisoner8", "destroyed", "bed2"})
        EXPECT_FALSE(shown(lab, gone)) << gone;
    EXPECT_TRUE(shown(lab, "prisoner4"));
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(lab->get_node_as<eng::Node2D>("bed")->get_position(), (eng::Vec2{113, 528}));
    lab = openAt("flashback2");
    EXPECT_TRUE(shown(lab, "prisoner1"));
    EXPECT_FALSE(shown(lab, "prisoner6"));
    EXPECT_EQ(lab->get_node_as<eng::Node2D>("doctor2")->get_position(), (eng::Vec2{183.67, 457.25}));
}

TEST_F(LabTest, AnEndRevealsTheBedroomOnceCoversOnceAndLeadsOnAfterTenSeconds) {
    story::Lab* lab = openAt("flashback1");
    // The raw pointer can't tell whether the scene still exists, so the reference is what gets
    // tested once the countdown runs out.
    eng::NodeRef<story::Lab> ref(lab);
    // Half a second past flashback1's 2.0 s opening, so the end is called on a chapter already
    // under way.
    game->steps(framesFor(2.5));
    const int before = game->game().scriptPointer;
    auto* overlay = game::api<game::OverlayApi>(lab->get_node("static"));
    lab->end();
    EXPECT_EQ(lab->exitIn(), 10.0);
    game->steps(framesFor(2.0) - 1);
    EXPECT_FALSE(lab->revealed()) << "two seconds of glitches first";
    game->tree->step();
    EXPECT_TRUE(lab->revealed());
    EXPECT_TRUE(shown(lab, "bedroom"));
    EXPECT_FALSE(shown(lab, "bedroom2"));
    EXPECT_TRUE(lab->get_node_as<eng::AudioPlayer>("heart")->is_playing());
    EXPECT_FALSE(lab->get_node_as<eng::AudioPlayer>("ambient")->is_playing());
    // Hidden by hand so that a second reveal would show itself by turning the flag back on.
    lab->get_node_as<eng::Node2D>("bedroom")->visible = false;
    // With the 2 s already gone, 6 more bring the countdown from 10 to 2, less one step.
    game->steps(framesFor(6.0) - 1);
    EXPECT_FALSE(shown(lab, "bedroom")) << "revealed once only";
    EXPECT_FALSE(lab->showedDots());
    game->tree->step();
    EXPECT_TRUE(lab->showedDots()) << "covering at 2 s left";
    EXPECT_TRUE(overlay->dotsShowing());
    game->steps(framesFor(2.0) - 1);
    ASSERT_TRUE(ref);
    game->tree->step();
    EXPECT_FALSE(ref);
    expectAdvancedFrom(before);
}

TEST_F(LabTest, TheMatesWhisperEndsInTwelveSecondsAndTheSecondBedroomServesTheLaterDreams) {
    story::Lab* lab = openAt("flashback3");
    lab->doneSpeaking();
    EXPECT_EQ(lab->exitIn(), 12.0);
    // 12 less 4 leaves 8 s, the same remainder at which the ten-second exit reveals its bedroom.
    game->steps(framesFor(4.0));
    EXPECT_TRUE(lab->revealed());
    lab = openAt("flashback5");
    lab->doneSpeaking();
    EXPECT_EQ(lab->exitIn(), 0.0) << "flashback5 leaves after the destruction's talk, not before";
    // Called directly to skip the animation; from here the same doneSpeaking that left exitIn at 0
    // starts the ten seconds.
    lab->flashFB52();
    EXPECT_TRUE(shown(lab, "destroyed"));
    EXPECT_FALSE(shown(lab, "bed"));
    lab->doneSpeaking();
    EXPECT_EQ(lab->exitIn(), 10.0);
    game->steps(framesFor(2.0));
    EXPECT_TRUE(shown(lab, "bedroom2"));
}

// The last dream's animation breaks the lab apart from its own key and
// hands the talk to the second doctor, whose end leads out.
TEST_F(LabTest, TheLastFlashbacksAnimationDestroysTheLabAndItsTalkLeadsOut) {
    story::Lab* lab = openAt("flashback5");
    game->steps(framesFor(2.0));
    ASSERT_TRUE(lab->started());
    lab->callTag("flashback5");
    auto* anim = lab->get_node_as<eng::AnimationPlayer>("anim");
    EXPECT_EQ(anim->current_animation(), "flashback5");
    // Thirteen seconds is only an upper limit for the wait, not the expected moment.
    ASSERT_GT(game->stepsUntil([&] { return shown(lab, "destroyed"); }, framesFor(13.0)), 0);
    EXPECT_EQ(anim->current_animation(), "destruction");
    EXPECT_FALSE(shown(lab, "doctor"));
    lab->doneSpeaking();
    EXPECT_EQ(lab->exitIn(), 10.0);
}

TEST_F(LabTest, TheLeaveTurnsANormalEndIntoAGlitchingExitToTheMainMenu) {
    story::Lab* lab = openAt("flashback2");
    lab->end();
    game->steps(framesFor(1.0));
    game->tree->set_paused(true);
    lab->exit();
    EXPECT_FALSE(game->tree->is_paused()) << "the lab lifts the pause itself";
    // Replaces the roughly 9 s left of the normal end instead of waiting them out.
    EXPECT_EQ(lab->exitIn(), 2.0);
    game->tree->step();
    EXPECT_TRUE(lab->showedDots()) << "covers at once";
    // One step was taken above, so these 118 make 119 and the step below is the 120th, where the
    // scene changes.
    game->steps(framesFor(2.0) - 2);
    EXPECT_FALSE(lab->revealed()) << "no bedroom on the way out";
    EXPECT_NE(game->sceneName(), "mainmenu");
    game->tree->step();
    EXPECT_EQ(game->sceneName(), "mainmenu");
}

}  // namespace
}  // namespace storytest
