// The cult hub: its gates and market by chapter, sleeping into a dream or
// up again, and the cultist's confession and execution in "wakeup".
#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/audio_player.hpp"
#include "engine/collision_shape.hpp"
#include "game/level_api.hpp"
#include "game/player_api.hpp"
#include "game/types.hpp"
#include "story/cult_hub.hpp"
#include "story_fixture.hpp"

namespace storytest {
namespace {

// The tests open the hub at a story entry, then step the tree and drive it by calling its methods
// or moving nodes. The node paths used here have to match the names in the scene.
class CultHubTest : public StoryTest {
protected:
    // The story entry has to be set before the scene opens, since the hub sets up its gates and
    // market from the chapter. The check is an EXPECT because the ASSERT macros cannot stand in a
    // function that returns a value.
    story::CultHub* openAt(const std::string& chapter) {
        at(entryOf(tables(), "culthub", chapter));
        game->open("culthub");
        auto* hub = game->scene<story::CultHub>();
        EXPECT_NE(hub, nullptr);
        return hub;
    }
    static game::EndGateApi* gate(story::CultHub* hub, const char* path) {
        return game::api<game::EndGateApi>(hub->get_node(path));
    }
    static eng::AnimatedSprite* sleeper(story::CultHub* hub) {
        return hub->get_node_as<eng::AnimatedSprite>("sleepingPlayer");
    }
    static eng::Node2D* player(story::CultHub* hub) { return hub->get_node_as<eng::Node2D>("Player"); }
    // Walks him onto his mat, where the button shows.
    void lieDown(story::CultHub* hub) {
        // He is put on the mat directly and the tree is stepped, as the button appears only once
        // the hub has noticed him there. The press is then made on the hub itself, not through
        // input.
        player(hub)->set_global_position(hub->get_node_as<eng::Node2D>("sleepSpot")->get_global_position());
        game->steps(2);
        ASSERT_TRUE(hub->get_node_as<eng::Node2D>("ui/interact")->visible);
        hub->interactPressed();
    }
};

TEST_F(CultHubTest, BeforeTheSlaughterTheFirstGateStandsOpenAndLeadsOnWhileTheSecondStaysShut) {
    story::CultHub* hub = openAt("beforeslaughter");
    // The reference goes empty when the hub is freed, which is how the tests see a scene change.
    // After that the plain hub pointer must not be used.
    eng::NodeRef<story::CultHub> ref(hub);
    ASSERT_TRUE(gate(hub, "container/end")->isOpen()) << "open at once, not after the gate's delay";
    EXPECT_FALSE(gate(hub, "container/end2")->isOpen());
    EXPECT_FALSE(hub->get_node_as<eng::Node2D>("npc")->visible);
    game->tree->step();
    // These nodes are gone from the tree, so the lookup gives null; the ones in the next loop are
    // only hidden and can still be looked up.
    for (const char* freed : {"merchant1", "merchant6", "grandmother", "storykid2", "container/shopper"})
        EXPECT_EQ(hub->get_node(freed), nullptr) << freed;
    for (const char* kneeler : {"pray1", "pray5", "sleeper2"})
        EXPECT_FALSE(hub->get_node_as<eng::Node2D>(kneeler)->visible) << kneeler;
    EXPECT_TRUE(hub->get_node_as<eng::CollisionShape2D>("walls/sleep1")->is_disabled());
    EXPECT_FALSE(hub->get_node_as<eng::AudioPlayer>("chants")->is_playing());

    // The closed gate keeps him in; the open one takes him on, after the covering.
    const int before = game->game().scriptPointer;
    player(hub)->set_global_position(hub->get_node_as<eng::Node2D>("container/end2")->get_global_position());
    // Three seconds outlast the two-second covering, so a leave begun by this gate would have
    // finished and emptied the reference.
    game->steps(framesFor(3.0));
    ASSERT_TRUE(ref) << "the second gate is shut";
    player(hub)->set_global_position(hub->get_node_as<eng::Node2D>("container/end")->get_global_position());
    game->tree->step();
    EXPECT_TRUE(hub->exiting());
    // One step already ran after he reached the gate. Asking for more than kCoverSteps - 2 further
    // steps means at least kCoverSteps in all, so the hub cannot vanish before the screen is
    // covered.
    ASSERT_GT(game->stepsUntil([&] { return !ref; }, framesFor(3.0)), kCoverSteps - 2);
    expectAdvancedFrom(before);
}

TEST_F(CultHubTest, ClearingTheMarketSkipsWhatIsAlreadyGone) {
    story::CultHub* hub = openAt("afterboss1");
    ASSERT_NE(hub->get_node("merchant3"), nullptr) << "the market stands in its ordinary chapters";
    EXPECT_EQ(hub->get_node_as<eng::AnimationPlayer>("shoppers")->current_animation(), "shop");
    // One node is taken away by hand first, so that clearHub meets a name that no longer leads
    // anywhere.
    hub->get_node("merchant3")->queue_free();
    game->tree->step();
    hub->clearHub();
    hub->clearHub();  // twice in one step: every node is looked up again
    game->tree->step();
    EXPECT_EQ(hub->get_node("merchant1"), nullptr);
    EXPECT_EQ(hub->get_node("container/shopper2"), nullptr);
    hub->clearHub();
}

TEST_F(CultHubTest, SleepingWithNoDreamQueuedFadesTwiceAndWakesHimWhereHeWas) {
    story::CultHub* hub = openAt("afterboss1");
    eng::NodeRef<story::CultHub> ref(hub);
    const int entry = game->game().scriptPointer;
    auto* fade = hub->get_node_as<eng::AnimationPlayer>("anim");
    lieDown(hub);
    EXPECT_EQ(hub->interactionMode(), "SLEEP");
    EXPECT_FALSE(hub->get_node_as<eng::Node2D>("ui/interact")->visible);
    int fades = 1;  // the one the button started
    // The signal is connected after the button has started the first fade, hence the count that
    // begins at 1. The comparison adds 1 for "fade" and 0 for other animations, so the 2 expected
    // below is one fade to lie down and one to get up.
    fade->animation_started.connect([&](const std::string& a) { fades += a == "fade"; }, hub);
    ASSERT_GT(game->stepsUntil([&] { return sleeper(hub)->visible; }, framesFor(2.0)), 0) << "lies down at black";
    EXPECT_FALSE(player(hub)->visible);
    EXPECT_EQ(sleeper(hub)->get_animation(), "default");
    ASSERT_GT(game->stepsUntil([&] { return player(hub)->visible; }, framesFor(6.0)), 0) << "and gets up again";
    EXPECT_EQ(fades, 2);
    EXPECT_EQ(hub->interactionMode(), "SLEEPDONE");
    EXPECT_FALSE(sleeper(hub)->visible);
    EXPECT_TRUE(game::api<game::HubPlayerApi>(player(hub))->canMove());
    game->steps(framesFor(2.0));
    EXPECT_TRUE(ref);
    EXPECT_EQ(game->game().scriptPointer, entry);
}

TEST_F(CultHubTest, SleepingWithADreamQueuedGoesIntoItAtTheSecondBlackPoint) {
    story::CultHub* hub = openAt("afterboss1");
    eng::NodeRef<story::CultHub> ref(hub);
    const int before = game->game().scriptPointer;
    hub->point("bedroom");  // the cultist's "#point:bedroom"
    ASSERT_TRUE(hub->get_node_as<eng::Node2D>("bedroom")->visible);
    lieDown(hub);
    ASSERT_GT(game->stepsUntil([&] { return sleeper(hub)->visible; }, framesFor(2.0)), 0);
    EXPECT_FALSE(hub->get_node_as<eng::Node2D>("bedroom")->visible) << "the marker goes as he lies down";
    ASSERT_GT(game->stepsUntil([&] { return hub->interactionMode() == "NEXTSCENE"; }, framesFor(6.0)), 0);
    // The change comes at the black point itself, with no covering.
    int steps = game->stepsUntil([&] { return !ref; }, framesFor(3.0));
    ASSERT_GT(steps, 0);
    // Counting began at the step that showed "NEXTSCENE", so the second fade takes exactly one
    // second from there to black. A covering would add its own two seconds.
    EXPECT_EQ(steps, framesFor(1.0)) << "the black point of the fade";
    EXPECT_FALSE(game->game().queueDreamSequence) << "the dream is spent";
    expectAdvancedFrom(before);
    EXPECT_EQ(game->sceneName(), "nightmare");
}

TEST_F(CultHubTest, WakeUpStartsAsleepWithTheButtonDeadAndRunsOnTheCultistsTags) {
    story::CultHub* hub = openAt("wakeup");
    eng::NodeRef<story::CultHub> ref(hub);
    EXPECT_FALSE(hub->interactEnabled());
    auto* button = hub->get_node_as<eng::Node2D>("ui/interact");
    EXPECT_EQ(button->modulate.a, 0.0f);
    EXPECT_TRUE(sleeper(hub)->visible);
    EXPECT_EQ(sleeper(hub)->get_animation(), "idle");
    EXPECT_FALSE(player(hub)->visible);
    EXPECT_EQ(hub->get_node_as<eng::AudioPlayer>("music")->get_volume_db(), -15.0);
    game->tree->step();
    EXPECT_EQ(hub->get_node("merchant1"), nullptr);

    // The music comes up although he lies there: sleep ducking leaves "wakeup" alone.
    game->steps(framesFor(2.5));
    EXPECT_EQ(hub->get_node_as<eng::AudioPlayer>("music")->get_volume_db(), 0.0);
    // Standing on the mat and pressing does nothing.
    button->visible = true;
    hub->interactPressed();
    EXPECT_EQ(hub->interactionMode(), "");
    // The press is tried both as a direct call and as a tap at the button's place, so that both
    // ways in are covered. Either has to leave the mode empty.
    game->tap(button->get_position());
    EXPECT_EQ(hub->interactionMode(), "");

    hub->callTag("getup");
    EXPECT_EQ(sleeper(hub)->get_animation(), "getup");
    ASSERT_GT(game->stepsUntil([&] { return sleeper(hub)->get_animation() == "stand"; }, framesFor(4.0)), 0);
    auto* head = hub->get_node_as<eng::Node2D>("sleepingPlayer/head");
    EXPECT_TRUE(head->visible);
    // The head goes on moving after the body stands; two seconds let it settle at -41 degrees,
    // about -0.716 radians.
    game->steps(framesFor(2.0));
    EXPECT_NEAR(head->get_rotation(), -41.0 * eng::PI / 180.0, 1e-9);
    EXPECT_NEAR(head->get_position().x, -5.38, 1e-9);

    auto* npc = hub->get_node_as<eng::Node2D>("npc");
    // The turn is measured from the rotation before the execution, so the quarter turn holds
    // whatever angle the scene gives him.
    const double turned = npc->get_rotation();
    hub->callTag("execute");
    ASSERT_GT(game->stepsUntil([&] { return sleeper(hub)->get_animation() == "execute2"; }, framesFor(3.0)), 0);
    EXPECT_EQ(sleeper(hub)->offset, (eng::Vec2{-8, 0}));
    game->steps(framesFor(2.0));
    EXPECT_NEAR(npc->get_rotation(), turned + eng::PI / 2, 1e-9) << "the execution's key killed him";
    hub->callTag("fadeout");
    const int before = game->game().scriptPointer;
    hub->end();
    ASSERT_GT(game->stepsUntil([&] { return !ref; }, framesFor(3.0)), 0);
    expectAdvancedFrom(before);
}

TEST_F(CultHubTest, TheLeaveFromThePauseMenuGoesHomeEvenWhilePaused) {
    story::CultHub* hub = openAt("mothertruth");
    game->tree->step();
    EXPECT_EQ(hub->get_node("merchant2"), nullptr);
    game->tree->set_paused(true);
    // The pause is set first, so the leave has to run its covering with the tree paused. This call
    // picks the main menu, and the later end must neither replace that target nor shorten the
    // covering; the step count below checks the latter.
    hub->exit();
    hub->end(0.25, false);  // a gate's call after the leave changes nothing
    ASSERT_GT(game->stepsUntil([&] { return game->sceneName() == "mainmenu"; }, framesFor(3.0)), kCoverSteps - 2);
}

}  // namespace
}  // namespace storytest
