// What every story scene shares: the three ways of leaving, which all run
// to their scene change while the game is paused; pointers; and a change to
// a scene that does not exist, which leads on instead of going black.
#include "engine/animation_player.hpp"
#include "engine/scene_file.hpp"
#include "engine/timer.hpp"
#include "game/kinds.hpp"
#include "game/monster_api.hpp"
#include "game/overlay_api.hpp"
#include "game/types.hpp"
#include "level/level.hpp"
#include "level/level_scene.hpp"
#include "story/nightmare.hpp"
#include "story/story_scene.hpp"
#include "story_fixture.hpp"

namespace storytest {
namespace {

// A bare story scene: the overlay, a pointer marker, nothing else.
class Probe : public story::StoryScene {
public:
    Probe() : StoryScene("probelevel") {}
};

// The overlay is what the leaves draw their covering on, and the hidden marker with its looping
// animation is what point("bedroom") shows and plays. Both small test scenes in this file load
// this text.
const char* kProbe = R"({"nodes": [
  {"name": "static", "kind": "Scenes/static"},
  {"name": "bedroom", "kind": "Node2D", "visible": false,
   "children": [{"name": "bob", "kind": "AnimationPlayer", "animations": {"default": {"length": 1, "loop": true}}}]}]})";

// Opens a scene with nothing but the shared parts, so that a failure points at StoryScene and not
// at one particular room.
class FrameTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        eng::SceneRegistry::get().add("probe", [] {
            auto p = std::make_unique<Probe>();
            // The loader fills a node that already exists. On success ownership moves out as a
            // base-class pointer; on a failed load the result is null and p destroys the node.
            return eng::load_scene_text(kProbe, "probe.json", *p, *p) ? std::unique_ptr<eng::Node>(std::move(p)) : nullptr;
        });
    }
    Probe* openProbe() {
        game->open("probe");
        return game->scene<Probe>();
    }
    game::OverlayApi* overlay(eng::Node* root) { return game::api<game::OverlayApi>(root->get_node("static")); }
};

TEST_F(FrameTest, APolledLeaveChangesOnlyOnceTheCoveringIsCompleteEvenWhilePaused) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        // The entry is set again in each round, because the leave of the round before moved the
        // story on.
        at(entryOf(tables(), "map"));
        Probe* p = openProbe();
        eng::NodeRef<Probe> ref(p);
        // The pause has to follow the open, as a change of scene lifts it; the last check of the
        // round relies on that too.
        game->tree->set_paused(paused);
        int before = game->game().scriptPointer;
        p->leavePolled(false);
        EXPECT_TRUE(overlay(p)->dotsShowing());
        for (int i = 0; i < kCoverSteps; ++i) {
            game->tree->step();
            ASSERT_TRUE(ref) << "changed " << i + 1 << " steps in, before the 2 s covering ended";
        }
        // The loop's kCoverSteps steps must all leave the scene in place; the change comes on the
        // very next one.
        game->tree->step();
        EXPECT_FALSE(ref);
        expectAdvancedFrom(before);
        EXPECT_FALSE(game->tree->is_paused());
    }
}

TEST_F(FrameTest, ACountdownLeaveCoversAtOnceAndChangesAfterOneAndAHalfSecondsEvenWhilePaused) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        Probe* p = openProbe();
        eng::NodeRef<Probe> ref(p);
        game->tree->set_paused(paused);
        p->leaveByCountdown(true);
        game->tree->step();
        EXPECT_TRUE(overlay(p)->dotsShowing()) << "covering from the first step";
        // 1.5 s runs down over 90 steps; the step after it reaches 0 makes the change.
        for (int i = 1; i < 90; ++i) {
            game->tree->step();
            ASSERT_TRUE(ref) << "changed after " << i + 1 << " steps";
        }
        // The first step ran above and the loop made steps 2 to 90, so this is step 91.
        game->tree->step();
        EXPECT_FALSE(ref);
        EXPECT_EQ(game->sceneName(), "mainmenu");
    }
}

TEST_F(FrameTest, PointingAtTheBedroomQueuesTheDreamEvenWhenItsMarkerShows) {
    Probe* p = openProbe();
    auto* marker = p->get_node_as<eng::Node2D>("bedroom");
    p->point("bedroom");
    EXPECT_TRUE(marker->visible);
    EXPECT_EQ(p->get_node_as<eng::AnimationPlayer>("bedroom/bob")->current_animation(), "default");
    // The flag is cleared while the marker is still shown, so only the second call can set it
    // again. This rules out a point that does its work on a hidden marker alone.
    game->game().queueDreamSequence = false;
    p->point("bedroom");
    EXPECT_TRUE(game->game().queueDreamSequence);
    p->hidePointer("bedroom");
    EXPECT_FALSE(marker->visible);
    p->point("nothere");  // an unknown marker is skipped
}

TEST_F(FrameTest, EverySceneFileOpens) {
    for (const char* scene : {"map", "comic", "nightmare", "triggerroom", "culthub", "lab", "subway", "forest",
                              "library", "office"}) {
        // The scenes are built but not entered into the tree, so this catches one that fails to
        // load and says nothing about how it starts.
        std::unique_ptr<eng::Node> n = eng::SceneRegistry::get().instance(scene);
        EXPECT_NE(n, nullptr) << scene;
    }
}

// ---- the nightmare ----------------------------------------------------------------------------

TEST_F(FrameTest, TheNightmaresTimerMovesTheStoryOn) {
    at(entryOf(tables(), "nightmare"));
    game->tree->set_paused(true);
    game->open("nightmare");
    auto* n = game->scene<story::Nightmare>();
    ASSERT_NE(n, nullptr);
    EXPECT_FALSE(game->tree->is_paused());
    for (const char* m : {"Monster", "Monster2", "Monster3"})
        EXPECT_TRUE(game::api<game::MonsterApi>(n->get_node(m))->active()) << m;
    // Keep the hunters off him: this is the timer's test.
    auto* player = n->get_node_as<eng::Node2D>("Player");
    eng::NodeRef<story::Nightmare> ref(n);
    auto* timer = n->get_node_as<eng::Timer>("timer");
    // The count comes from the scene's own wait time, so a different time there needs no change
    // here.
    const int steps = framesFor(timer->wait_time);
    int before = game->game().scriptPointer;
    for (int i = 1; i < steps; ++i) {
        // He is moved back before each step, because being caught starts the nightmare over, as
        // the next test shows, and would empty the reference early.
        player->set_position({-5000, -5000});
        game->tree->step();
        ASSERT_TRUE(ref) << "left after " << i << " steps";
    }
    game->tree->step();
    EXPECT_FALSE(ref);
    expectAdvancedFrom(before);
}

TEST_F(FrameTest, ACaughtDreamerStartsTheNightmareOverAndTheLeaveGoesHome) {
    const int entry = entryOf(tables(), "nightmare");
    at(entry);
    game->open("nightmare");
    auto* n = game->scene<story::Nightmare>();
    eng::NodeRef<story::Nightmare> ref(n);
    n->get_node_as<eng::Node2D>("Player")->set_position(n->get_node_as<eng::Node2D>("Monster2")->get_position());
    game->tree->step();
    EXPECT_FALSE(ref);
    auto* again = game->scene<story::Nightmare>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(game->game().scriptPointer, entry) << "the same dream again";
    // A full timer shows that the scene was built anew, not just that he was moved back.
    EXPECT_EQ(again->get_node_as<eng::Timer>("timer")->get_time_left(), again->get_node_as<eng::Timer>("timer")->wait_time);

    game->tree->set_paused(true);
    again->exit();
    // One step is enough here: this leave has no covering, unlike the polled one.
    game->tree->step();
    EXPECT_EQ(game->sceneName(), "mainmenu");
}

}  // namespace
}  // namespace storytest

namespace storytest {
namespace {

// The using-declaration makes leadIntoDream public, so the test can ask directly what a sleep
// would do.
class Sleeper : public story::StoryScene {
public:
    Sleeper() : StoryScene("sleeplevel") {}
    using StoryScene::leadIntoDream;
};

TEST_F(FrameTest, ADreamSpendsItsQueueSoTheNextSleepIsPlain) {
    eng::SceneRegistry::get().add("sleeper", [] {
        auto p = std::make_unique<Sleeper>();
        return eng::load_scene_text(kProbe, "sleeper.json", *p, *p) ? std::unique_ptr<eng::Node>(std::move(p)) : nullptr;
    });
    at(entryOf(tables(), "map"));
    game->open("sleeper");
    auto* s = game->scene<Sleeper>();
    EXPECT_FALSE(s->leadIntoDream()) << "nothing queued: he wakes";
    s->point("bedroom");
    int before = game->game().scriptPointer;
    // A true result means the scene change has been asked for as well, and one step later the
    // story has moved on. The flag is cleared by the call itself, before the change.
    EXPECT_TRUE(s->leadIntoDream());
    EXPECT_FALSE(game->game().queueDreamSequence);
    game->tree->step();
    expectAdvancedFrom(before);
}

// ---- the trigger room -------------------------------------------------------------------------

TEST_F(FrameTest, TheTriggerRoomRemembersWhereThePlayerCrossedIt) {
    at(entryOf(tables(), "map"));
    game->open("triggerroom");
    auto* room = game->scene<story::StoryScene>();
    ASSERT_NE(room, nullptr);
    eng::NodeRef<story::StoryScene> ref(room);
    auto* player = room->get_node_as<eng::Node2D>("Player");
    game->steps(2);
    EXPECT_EQ(room->winScreen(), story::StoryScene::IDLE) << "an entry without a stored position leaves the trigger on";
    // He walks up the corridor into the doorway's light.
    int crossed = game->stepsUntil([&] {
        // The condition also does the walking: he moves up 4 units each time it is asked, so the
        // limit of 400 gives him about 1600 units to reach the trigger.
        player->set_position({player->get_position().x, player->get_position().y - 4.0});
        return room->winScreen() != story::StoryScene::IDLE;
    }, 400);
    ASSERT_GT(crossed, 0);
    ASSERT_TRUE(game->game().playerPositionInTriggerRoom.has_value());
    // The position is copied now, because the next visit uses up the stored one.
    eng::Vec2 where = *game->game().playerPositionInTriggerRoom;
    int before = game->game().scriptPointer;
    game->stepsUntil([&] { return !ref; }, framesFor(2.0));
    ASSERT_FALSE(ref);
    expectAdvancedFrom(before);

    // The next visit starts him there, and walking does not trigger again.
    at(before);
    // The leave moved the story on, so the entry was put back first; that clears the chapter but
    // not the stored position.
    game->open("triggerroom");
    room = game->scene<story::StoryScene>();
    player = room->get_node_as<eng::Node2D>("Player");
    EXPECT_EQ(player->get_global_position(), where);
    EXPECT_FALSE(game->game().playerPositionInTriggerRoom.has_value());
    for (int i = 0; i < 60; ++i) {
        // He walks 30 steps down and 30 back up at 3 units each, 90 units either way, and so ends
        // where he began, on the place that set the trigger off before.
        player->set_position({player->get_position().x, player->get_position().y + (i < 30 ? 3.0 : -3.0)});
        game->tree->step();
    }
    EXPECT_EQ(room->winScreen(), story::StoryScene::IDLE);
}

}  // namespace
}  // namespace storytest
