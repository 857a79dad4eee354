// The hub and the bedroom: the hub's crowd by chapter, its opening zoom,
// its door and the side trip to the bedroom and back; the bedroom's sleep,
// with and without a dream queued, and its darts.
#include "characters/character.hpp"
#include "engine/animation_player.hpp"
#include "engine/audio_player.hpp"
#include "engine/timer.hpp"
#include "engine/label.hpp"
#include "engine/sprite.hpp"
#include "game/camera_api.hpp"
#include "game/services.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/types.hpp"
#include "monsters/soul.hpp"
#include "player/hub_camera.hpp"
#include "player/hub_player.hpp"
#include "story/bedroom.hpp"
#include "story/hub.hpp"
#include "story_fixture.hpp"

namespace storytest {
namespace {

// Drives the hub and the bedroom from a shared story entry. openBedroom sets no entry of its own,
// because the bedroom is a side trip, so a test puts the pointer on a hub entry first.
class HubTest : public StoryTest {
protected:
    // The hub in a chapter of its own story entry.
    story::Hub* openHub(const std::string& chapter) {
        at(entryOf(tables(), "hub", chapter));
        game->open("hub");
        return game->scene<story::Hub>();
    }
    story::Bedroom* openBedroom() {
        game->open("bedroom");
        return game->scene<story::Bedroom>();
    }
    game::OverlayApi* overlay(eng::Node* root) { return game::api<game::OverlayApi>(root->get_node("static")); }
    // Puts the walker on a node's place, one step away first so that its area sees him come in.
    void walkInto(eng::Node* root, const std::string& place) {
        auto* p = root->get_node_as<eng::Node2D>("Player");
        // Each of the two moves needs its own step, since two jumps within one step would show the
        // area only the last place. This lets a second walk into the same spot count again, as at
        // the hub's door.
        p->set_global_position({-2000, -2000});
        game->tree->step();
        p->set_global_position(root->get_node_as<eng::Node2D>(place)->get_global_position());
        game->tree->step();
    }
    bool shown(eng::Node* root, const std::string& n) { return root->get_node_as<eng::Node2D>(n)->visible; }
    // Gives null when the node is missing or is not a Character.
    characters::Character* talker(eng::Node* root, const std::string& n) {
        return dynamic_cast<characters::Character*>(root->get_node(n));
    }
};

// ---- the hub -------------------------------------------------------------------------------------

TEST_F(HubTest, TheCrowdFollowsTheChapterAndTheSecondVisitsCountAsTheirBase) {
    struct Case {
        // The list gone holds nodes freed from the tree, shown those that are visible, and hidden
        // those still in the tree but not visible. A node left out of all three is not checked.
        const char* chapter;
        std::vector<std::string> gone, shown, hidden;
    };
    const std::vector<std::string> soldiers = {"soldier",  "soldier2", "soldier3", "soldier4", "soldier5",
                                               "soldier6", "soldier7", "soldier8", "soldier9"};
    const Case cases[] = {
        {"foundartifact", soldiers, {}, {}},
        {"foundartifact2", soldiers, {}, {}},
        {"afterboss1", {"sittingNPC2", "soldier3", "soldier4", "soldier6", "soldier9"}, {"soldier5", "walkingNPC"},
         {"soldier", "soldier2"}},
        {"afterboss2", {"walkingNPC", "sittingNPC1", "soldier3", "soldier8"}, {"soldier4", "soldier5", "soldier6"}, {"soldier"}},
        {"afterslaughter2", {"walkingNPC", "walkingNPC2", "sittingNPC3", "standingNPC", "soldier9"},
         {"soldier3", "soldier8", "walkingNPC3", "standingNPC3"}, {"soldier2"}},
        {"finalartifact2", {"walkingNPC2", "sittingNPC1", "standingNPC3"}, {"soldier3", "soldier9", "standingNPC2"}, {}},
        {"mothertransform", {"walkingNPC3", "sittingNPC2", "standingNPC2", "soldier3", "soldier9"},
         {"soldier", "soldier2"}, {}},
        {"noSuchChapter", {}, {"walkingNPC", "sittingNPC1"}, soldiers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        at(entryOf(tables(), "hub"));
        // The chapter is set after at(), which clears it, and before the open, which reads it.
        // Writing it by hand lets the table use a made-up chapter such as "noSuchChapter", where
        // the soldiers are hidden but not freed.
        game->game().chapter = c.chapter;
        game->open("hub");
        auto* hub = game->scene<story::Hub>();
        ASSERT_NE(hub, nullptr);
        game->tree->step();
        for (const auto& n : c.gone) EXPECT_EQ(hub->get_node(n), nullptr) << n << " is still there";
        for (const auto& n : c.shown) EXPECT_TRUE(hub->get_node(n) && shown(hub, n)) << n;
        for (const auto& n : c.hidden) EXPECT_TRUE(hub->get_node(n) && !shown(hub, n)) << n;
    }
    // In the transformation only the two soldiers of the crowd are left.
    game->game().chapter = "mothertransform";
    game->open("hub");
    game->tree->step();
    auto* hub = game->scene<story::Hub>();
    int crowd = 0;
    for (const auto& child : hub->children()) {
        const std::string& n = child->name();
        // The condition adds 1 or 0 for each child. Counting by name prefix also catches people
        // the table does not list, so an extra member of the crowd left standing takes the count
        // past 2.
        crowd += n.starts_with("soldier") || n.starts_with("walkingNPC") || n.starts_with("sittingNPC") ||
                 n.starts_with("standingNPC");
    }
    EXPECT_EQ(crowd, 2);
}

TEST_F(HubTest, TheFirstVisitZoomsInFromTwiceTheViewOverEightSeconds) {
    story::Hub* hub = openHub("foundartifact");
    ASSERT_NE(hub, nullptr);
    game::CameraApi* cam = game::services().camera();
    ASSERT_NE(cam, nullptr);
    auto* joystick = overlay(hub)->levelPart(game::LevelPart::Joystick);
    ASSERT_FALSE(recordExists());
    game->tree->step();
    // Eight seconds are 480 steps, and the zoom falls from 2 to 1 by 1/480 a step.
    EXPECT_NEAR(cam->defaultZoom(), 2.0 - 1.0 / 480.0, 1e-9);
    // The record is written once the first frame is up, naming the hub.
    game->tree->step();
    ASSERT_TRUE(recordExists());
    EXPECT_EQ(readRecord().lastLoadedScene, std::optional<std::string>("hub"));
    EXPECT_FALSE(joystick->visible);
    // Halfway, 4 s in: 1.5.
    game->steps(framesFor(4.0) - 2);
    // Two steps ran earlier and 238 just now, which makes 240, and 2 - 240/480 is 1.5.
    EXPECT_NEAR(cam->currentZoom(), 1.5, 1e-9);
    EXPECT_TRUE(hub->entering() == false) << "the 2 s uncovering ended long ago";
    // These 239 steps make 479 in all, which leaves the zoom 1/480 above 1; the single step after
    // the checks is number 480 and ends it.
    game->steps(framesFor(4.0) - 1);
    EXPECT_GT(cam->currentZoom(), 1.0) << "ended before 8 s";
    EXPECT_FALSE(joystick->visible);
    game->tree->step();
    EXPECT_EQ(cam->currentZoom(), 1.0);
    EXPECT_EQ(cam->defaultZoom(), 1.0);
    // A cameraZoom of 0 means no opening zoom is running. The joystick stays hidden until then and
    // comes back with the same step.
    EXPECT_EQ(hub->cameraZoom(), 0.0);
    EXPECT_TRUE(joystick->visible);
    EXPECT_EQ(hub->get_node_as<eng::Node2D>("Fog")->modulate.a, 1.0f);
}

TEST_F(HubTest, AnEndDuringTheOpeningZoomLeavesOnceTheScreenIsCovered) {
    story::Hub* hub = openHub("foundartifact");
    ASSERT_NE(hub, nullptr);
    eng::NodeRef<story::Hub> ref(hub);
    const int before = game->game().scriptPointer;
    game->steps(framesFor(1.0));
    hub->end();
    EXPECT_GT(hub->cameraZoom(), 2.0);
    // The change falls on the first step after the full covering, and the running zoom neither
    // delays it nor brings it forward. The limit is one step longer than the expected count, so
    // that a change one step late shows up as a wrong number.
    ASSERT_EQ(game->stepsUntil([&] { return !ref; }, kCoverSteps + 2), kCoverSteps + 1);
    expectAdvancedFrom(before);
}

TEST_F(HubTest, TheDoorLetsHimOutOnlyOnceItIsOpenAndTheStoryMovesOn) {
    story::Hub* hub = openHub("afterboss1");
    ASSERT_NE(hub, nullptr);
    eng::NodeRef<story::Hub> ref(hub);
    const int before = game->game().scriptPointer;
    // Closed: walking into the way out does nothing, and never opens a generated level.
    walkInto(hub, "exit");
    game->steps(framesFor(3.0));
    ASSERT_TRUE(ref);
    EXPECT_FALSE(hub->exiting());
    EXPECT_EQ(game->game().scriptPointer, before);

    hub->openDoor();
    EXPECT_TRUE(hub->doorOpen());
    EXPECT_TRUE(shown(hub, "doorGlow"));
    EXPECT_TRUE(shown(hub, "doorEffect"));
    walkInto(hub, "exit");
    EXPECT_TRUE(hub->exiting());
    EXPECT_TRUE(overlay(hub)->dotsShowing());
    EXPECT_FALSE(game::api<game::HubPlayerApi>(hub->get_node("Player"))->canMove());
    ASSERT_GT(game->stepsUntil([&] { return !ref; }, kCoverSteps + 2), 0);
    expectAdvancedFrom(before);
    EXPECT_EQ(game->sceneName(), "map");
}

TEST_F(HubTest, TheBedroomTripKeepsThePointerTheTalksAndTheStoryEntry) {
    story::Hub* hub = openHub("foundartifact");
    ASSERT_NE(hub, nullptr);
    const int entry = game->game().scriptPointer;
    game->steps(kCoverSteps + 1);
    // The mother has talked; both markers show.
    talker(hub, "mother")->setDone(true);
    hub->point("caretaker");
    hub->point("bedroom");
    game->game().queueDreamSequence = false;
    walkInto(hub, "bedroom");
    EXPECT_TRUE(hub->goingtoBedroom());
    eng::NodeRef<story::Hub> ref(hub);
    ASSERT_GT(game->stepsUntil([&] { return !ref; }, kCoverSteps + 2), 0);
    ASSERT_EQ(game->sceneName(), "bedroom");
    // The game state outlives the scenes, so this reference stays good across both changes, while
    // the hub and bedroom pointers have to be fetched anew after each one.
    state::GameState& g = game->game();
    EXPECT_EQ(g.pointer, "bedroom") << "the bed wins over the caretaker";
    // The talks are carried across in the game state: the mother's finished talk becomes a flag
    // here, and the hub built on the way back turns the flag into her done state and clears it.
    EXPECT_TRUE(g.motherDoneTalking);
    EXPECT_FALSE(g.caretakerDoneTalking);
    EXPECT_EQ(g.scriptPointer, entry);

    // Back through the bedroom's door after 1.5 s.
    g.queueDreamSequence = false;
    story::Bedroom* bedroom = game->scene<story::Bedroom>();
    eng::NodeRef<story::Bedroom> bref(bedroom);
    walkInto(bedroom, "exit");
    EXPECT_TRUE(g.comingFromBedroom);
    ASSERT_GT(game->stepsUntil([&] { return !bref; }, framesFor(1.5) + 2), 0);
    ASSERT_EQ(game->sceneName(), "hub");
    hub = game->scene<story::Hub>();
    EXPECT_EQ(g.scriptPointer, entry);
    EXPECT_TRUE(shown(hub, "bedroom"));
    EXPECT_FALSE(shown(hub, "caretaker"));
    // The flag was cleared in the bedroom, so only the returning hub can have set it.
    EXPECT_TRUE(g.queueDreamSequence) << "the pointer queues the dream again";
    EXPECT_TRUE(g.pointer.empty());
    EXPECT_TRUE(talker(hub, "mother")->done());
    EXPECT_EQ(talker(hub, "mother")->doneChapter, "foundartifact");
    EXPECT_FALSE(talker(hub, "caretakerNPC")->done());
    EXPECT_FALSE(g.motherDoneTalking);
    EXPECT_EQ(hub->cameraZoom(), 0.0) << "no opening zoom on the way back";
    auto* p = hub->get_node_as<eng::Node2D>("Player");
    EXPECT_EQ(p->get_global_position(), hub->get_node_as<eng::Node2D>("comingOut")->get_global_position());
    EXPECT_DOUBLE_EQ(p->get_rotation(), eng::deg2rad(-45.0));
    game->steps(kCoverSteps + 1);
    // By the end of the uncovering the flag is cleared, so a later opening of the hub counts as a
    // fresh visit.
    EXPECT_FALSE(g.comingFromBedroom);
    EXPECT_TRUE(game::api<game::HubPlayerApi>(p)->canMove());
}

TEST_F(HubTest, ComingBackInTheFirstArenasChapterOpensTheDoorWithoutAShakeOrAGreeting) {
    // The flag is set before the open, because the hub decides from it whether this is a first
    // visit.
    game->game().comingFromBedroom = true;
    story::Hub* hub = openHub("afterboss1");
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(hub->doorOpen());
    EXPECT_TRUE(shown(hub, "doorGlow"));
    auto* cam = dynamic_cast<player::HubCamera*>(hub->get_node("Player/camera"));
    ASSERT_NE(cam, nullptr);
    EXPECT_FALSE(cam->shakeState.running());
    EXPECT_FALSE(talker(hub, "mother")->loaded) << "the mother greets only on the first visit";
    // A first visit greets, and his input stays frozen while she talks.
    game->game().comingFromBedroom = false;
    // The new hub replaces the old one, so the pointer is taken again, and cam from above must no
    // longer be used.
    hub = openHub("afterboss1");
    game->steps(kCoverSteps + 2);
    EXPECT_TRUE(talker(hub, "mother")->loaded);
    EXPECT_FALSE(hub->doorOpen());
    // The uncovering is over by now, so it is the mother's talk that still holds him.
    EXPECT_FALSE(game::api<game::HubPlayerApi>(hub->get_node("Player"))->canMove());
}

TEST_F(HubTest, PresentingTheArtifactSendsFiftySoulsToTheMotherAndTheTransformationRaisesThePitch) {
    story::Hub* hub = openHub("finalartifact");
    ASSERT_NE(hub, nullptr);
    auto* timer = hub->get_node_as<eng::Timer>("timer");
    hub->callTag("present");
    EXPECT_FALSE(timer->is_stopped());
    EXPECT_EQ(hub->get_node_as<eng::AnimationPlayer>("mother/AnimationPlayer")->current_animation(), "touch");
    const int wait = framesFor(timer->wait_time);
    game->steps(wait - 1);
    EXPECT_TRUE(hub->poolSet().souls().empty()) << "released before the timer";
    game->tree->step();
    // The list is held by reference: the count of 60 further down is read from it after more souls
    // were added. A copy would still say 50.
    const auto& souls = hub->poolSet().souls();
    ASSERT_EQ(souls.size(), 50u);
    const eng::Vec2 mother = hub->get_node_as<eng::Node2D>("mother")->get_global_position();
    for (const auto& ref : souls) {
        auto* soul = dynamic_cast<monsters::Soul*>(ref.get());
        ASSERT_NE(soul, nullptr);
        EXPECT_FALSE(soul->playSound());
        ASSERT_TRUE(soul->seeking);
        EXPECT_EQ(*soul->seeking, mother);
    }
    // A smaller gift keeps to its limit.
    hub->addSouls(30, {0, 0}, 10);
    // The last argument caps the gift: 30 are asked for, 10 are let in, and 50 + 10 is 60.
    EXPECT_EQ(souls.size(), 60u);

    hub->callTag("transformation");
    auto* anim = hub->get_node_as<eng::AnimationPlayer>("anim");
    EXPECT_EQ(anim->current_animation(), "transform");
    ASSERT_GT(game->stepsUntil([&] {
        return hub->get_node_as<eng::AudioPlayer>("music")->get_stream() == "Assets/Sounds/highpitch2.wav";
    }, framesFor(4.0)), 0);
    EXPECT_EQ(hub->get_node_as<eng::AudioPlayer>("music")->get_volume_db(), 5.0);
    hub->callTag("nothing");  // any other tag does nothing
}

// ---- the bedroom -------------------------------------------------------------------------------------

class BedroomTest : public HubTest {
protected:
    story::Bedroom* b = nullptr;
    // The base SetUp builds the tree, the entry comes next, and the room then opens without the
    // trip through the hub. A failed ASSERT in SetUp keeps the test body from running, so the
    // tests can use b unchecked.
    void SetUp() override {
        HubTest::SetUp();
        at(entryOf(tables(), "hub", "foundartifact"));
        b = openBedroom();
        ASSERT_NE(b, nullptr);
        game->steps(2);
    }
    auto* fade() { return b->get_node_as<eng::AnimationPlayer>("anim"); }
    // Steps until the fade has passed its black point (or the limit).
    void untilMode(const std::string& mode, int limit = 600) {
        ASSERT_GT(game->stepsUntil([&] { return b->interactionMode() == mode; }, limit), 0)
            << "never reached " << mode << ", at " << b->interactionMode();
    }
    // The mode tells what the button does: "DARTS" while he stands on the spot, "CANCELDARTS" once
    // the fade has led into the game. A failed check in here ends only this helper, not the test
    // that called it.
    void startDarts() {
        walkInto(b, "dartPos");
        ASSERT_EQ(b->interactionMode(), "DARTS");
        b->interactPressed();
        untilMode("CANCELDARTS");
        ASSERT_TRUE(b->playingDarts());
    }
    std::string comboText() { return dynamic_cast<eng::Label*>(b->get_node("static/combo"))->get_text(); }
    bool comboShown() { return dynamic_cast<eng::Node2D*>(b->get_node("static/combo"))->visible; }
    // Throws at a point below him and waits for the release frame.
    void throwToward(eng::Vec2 offset) {
        auto* p = b->get_node_as<eng::Node2D>("Player");
        // The offset is an aim, not a landing place: the throw follows the line from him through
        // that point until it strikes. The 0.6 s cover both the release and the flight.
        b->throwAt(p->get_global_position() + offset);
        game->steps(framesFor(0.6));
    }
};

TEST_F(BedroomTest, SleepWithoutADreamFadesTwiceWakesHimAndKeepsTheStory) {
    const int entry = game->game().scriptPointer;
    walkInto(b, "bedSpot");
    ASSERT_EQ(b->interactionMode(), "SLEEP");
    EXPECT_TRUE(shown(b, "ui/interact"));
    b->interactPressed();
    EXPECT_FALSE(shown(b, "ui/interact"));
    EXPECT_EQ(fade()->current_animation(), "fade");
    ASSERT_GT(game->stepsUntil([&] { return shown(b, "sleepingPlayer"); }, 120), 0);
    EXPECT_FALSE(shown(b, "Player"));
    untilMode("SLEEPDONE");
    // The first fade swaps him for the sleeping figure at its black point, and the second swaps
    // him back at its own. "SLEEPDONE" is set before that second swap, so the mode alone does not
    // mean he is up.
    EXPECT_TRUE(fade()->is_playing()) << "the second fade";
    ASSERT_GT(game->stepsUntil([&] { return shown(b, "Player"); }, 120), 0);
    EXPECT_FALSE(shown(b, "sleepingPlayer"));
    game->steps(framesFor(3.0));
    EXPECT_EQ(game->sceneName(), "bedroom");
    EXPECT_EQ(game->game().scriptPointer, entry);
}

TEST_F(BedroomTest, SleepWithADreamQueuedLeadsIntoItOneAndAHalfSecondsAfterHeLiesDown) {
    const int entry = game->game().scriptPointer;
    game->game().queueDreamSequence = true;
    walkInto(b, "bedSpot");
    b->interactPressed();
    untilMode("NEXTSCENE");
    EXPECT_TRUE(b->dreaming());
    EXPECT_FALSE(game->game().queueDreamSequence) << "this sleep spent the dream";
    EXPECT_FALSE(game::api<game::HubPlayerApi>(b->get_node("Player"))->canMove());
    eng::NodeRef<story::Bedroom> ref(b);
    // At 60 steps a second, 1.5 s is 90 steps, all of which must find the bedroom still there; the
    // change falls on step 91.
    for (int i = 0; i < framesFor(1.5); ++i) {
        game->tree->step();
        ASSERT_TRUE(ref) << "left " << i + 1 << " steps in";
    }
    game->tree->step();
    EXPECT_FALSE(ref);
    expectAdvancedFrom(entry);
}

// This runs on HubTest, because the SetUp of BedroomTest opens the bedroom in one fixed chapter
// before the body starts.
TEST_F(HubTest, AfterTheSecondArenaTheBladeSpeaksFirstInTheBedroom) {
    for (const char* chapter : {"afterboss2", "foundartifact"}) {
        SCOPED_TRACE(chapter);
        at(entryOf(tables(), "hub", chapter));
        story::Bedroom* b = openBedroom();
        ASSERT_NE(b, nullptr);
        game->tree->step();
        characters::Character* blade = talker(b, "blade");
        const bool waits = std::string(chapter) == "afterboss2";
        // In the waiting chapter the blade is loaded and already counts as done, in the other it
        // is neither. Being done in "afterboss2" is what makes chooseChapter answer with the
        // "-done" talk.
        EXPECT_EQ(blade->loaded, waits);
        EXPECT_EQ(blade->done(), waits);
        if (waits) {
            EXPECT_EQ(blade->doneChapter, "afterboss2");
            EXPECT_EQ(blade->chooseChapter(), "afterboss2-done") << "its after-talk, with the choice of sides";
        }
    }
}

// dartScore works on a bare point, so no tree is needed. The x bands run from 206 to 208 for 20
// and from 196 to 218 for 10: 207 gives 20, 206 falls to 10, 217.9 still gives 10 and 218 falls to
// 5. At x 230 the height decides between 5 and 0.
TEST(DartScore, TheBullTheRingTheFaceAndTheWall) {
    struct Case {
        eng::Vec2 hit;
        int score;
    };
    // The bounds are exclusive.
    const Case cases[] = {{{207, 1005}, 20}, {{206, 1005}, 10}, {{208, 1005}, 10}, {{197, 1005}, 10},
                          {{217.9, 1012}, 10}, {{196, 1005}, 5}, {{218, 1005}, 5}, {{230, 1004}, 5},
                          {{230, 1010}, 0}, {{230, 1012}, 0}};
    for (const Case& c : cases) EXPECT_EQ(story::dartScore(c.hit), c.score) << c.hit.x << ", " << c.hit.y;
}

TEST_F(BedroomTest, DartsScoreWhereTheyStrikeAndAtMostThreeStayOnTheBoard) {
    startDarts();
    auto* p = b->get_node_as<eng::Node2D>("Player");
    EXPECT_EQ(p->get_global_position(), b->get_node_as<eng::Node2D>("dartPos")->get_global_position());
    EXPECT_FALSE(shown(b, "backdrop/darts"));
    EXPECT_TRUE(shown(b, "ui/interact/hint"));
    // Straight down at the bull: 20 at once, the dart still in flight.
    b->throwAt(p->get_global_position() + eng::Vec2{0, 10});
    ASSERT_GT(game->stepsUntil([&] { return b->dartsOnBoard() == 1; }, 60), 0);
    EXPECT_EQ(comboText(), "20");
    // Darts are indexed from the oldest, so this is the one the fourth throw will remove. It is
    // still flying here, hence the wait before its position is read.
    eng::Sprite* first = b->dart(0);
    game->steps(framesFor(0.6));
    EXPECT_NEAR(first->get_position().x, 207, 1e-6);
    EXPECT_NEAR(first->get_position().y, 1004 - story::Bedroom::DART_LIFT, 1e-6);
    // The board's edge, then the wall beside it.
    throwToward({23, 74});
    EXPECT_EQ(comboText(), "5");
    throwToward({60, 86});
    EXPECT_EQ(comboText(), "0");
    EXPECT_EQ(b->dartsOnBoard(), 3u);
    eng::NodeRef<eng::Sprite> oldest(first);
    // He throws from x 207, where the straight dart landed. An aim of 5 to the left stays within
    // the band from 196 to 218 and scores 10, while the 23 to the right above went past it.
    throwToward({-5, 74});
    EXPECT_EQ(comboText(), "10");
    EXPECT_EQ(b->dartsOnBoard(), 3u);
    EXPECT_FALSE(oldest) << "the fourth dart took the first off the board";

    // Up at the ceiling: the ray meets nothing low enough, so no dart and no score.
    auto* combo = dynamic_cast<eng::Label*>(b->get_node("static/combo"));
    // The text is emptied so that any score written by this throw would show; the old "10" would
    // hide one equal to it.
    combo->set_text("");
    throwToward({0, -10});
    EXPECT_EQ(b->dartsOnBoard(), 3u);
    EXPECT_EQ(comboText(), "");

    // Walking off the spot does not end the game; "STOP" does, and clears the board.
    walkInto(b, "bedSpot");
    EXPECT_EQ(b->interactionMode(), "CANCELDARTS");
    b->interactPressed();
    EXPECT_FALSE(b->playingDarts());
    // The game ends with the press, but the mode empties only some steps later, so the board is
    // counted after that.
    untilMode("");
    EXPECT_EQ(b->dartsOnBoard(), 0u);
    EXPECT_TRUE(shown(b, "backdrop/darts"));
}

TEST_F(BedroomTest, ASwipeThrowsOnlyWhenItsReleaseComesAStepAfterItsPress) {
    startDarts();
    const eng::Vec2 from{208, 300};
    game->touch(from, true);
    game->touch(from + eng::Vec2{0, 40}, false);
    game->steps(framesFor(0.6));
    EXPECT_EQ(b->dartsOnBoard(), 0u) << "a press and release in one step";
    game->touch(from, true);
    game->tree->step();
    game->touch(from + eng::Vec2{0, 40}, false);
    game->steps(framesFor(0.6));
    EXPECT_EQ(b->dartsOnBoard(), 1u);
    // The swipe runs 40 straight down and its direction is the aim, so it scores like the straight
    // throw at the bull.
    EXPECT_EQ(comboText(), "20");
}

TEST_F(BedroomTest, TheOtherSpotsSpeakFlushAndTheDoorGoesHome) {
    walkInto(b, "toiletSpot");
    ASSERT_EQ(b->interactionMode(), "TOLIET");
    EXPECT_EQ(b->get_node_as<eng::Label>("ui/interact/caption")->get_text(), "FLUSH");
    b->interactPressed();
    EXPECT_TRUE(shown(b, "ui/interact")) << "the button stays for another flush";
    walkInto(b, "deskSpot");
    EXPECT_EQ(b->interactionMode(), "LETTERS");
    b->interactPressed();
    EXPECT_FALSE(shown(b, "ui/interact"));

    game->tree->set_paused(true);
    b->exit();
    ASSERT_GT(game->stepsUntil([&] { return game->sceneName() == "mainmenu"; }, framesFor(1.5) + 2), 0);
    // Going home is not the trip back to the hub, so the flag that the bedroom's exit sets must
    // stay off; otherwise the next hub would open as a return, without its first-visit greeting.
    EXPECT_FALSE(game->game().comingFromBedroom);
}

}  // namespace
}  // namespace storytest
