// The blade's memories: opened by a level's intro, living scenery (cars on
// the road, mocking bullies), and the return to the same story entry.
#include <algorithm>

#include "engine/animated_sprite.hpp"
#include "engine/camera.hpp"
#include "level/level.hpp"
#include "story/vision.hpp"
#include "story_fixture.hpp"

namespace storytest {
namespace {

// Plays the vision scenes and the ways in and out of them. A level's intro can open one as a side
// trip that leaves scriptPointer alone, and a vision that ends sets comingBackFromBladeback, which
// the level opened next clears again; leaving through exit goes to the main menu without setting
// it. openVision skips the level and opens a vision directly at a given entry, while level finds
// the running level in the tree. The remaining tests watch what moves inside: cars, bullies and
// the camera.
class VisionTest : public StoryTest {
protected:
    story::Vision* openVision(const std::string& name, int entry) {
        at(entry);
        game->open(name);
        auto* v = game->scene<story::Vision>();
        EXPECT_NE(v, nullptr);
        return v;
    }
    // Gives null while no level is running, which lets the tests use it as a condition to wait on.
    lvl::Level* level() {
        // A level queued for deletion can still hang under the root, so it is passed over in
        // favour of the one that stays.
        for (const auto& c : game->tree->root()->children())
            if (auto* l = dynamic_cast<lvl::Level*>(c.get()); l && !l->is_queued_for_deletion()) return l;
        return nullptr;
    }
};

// Entry 17's level ends its intro by opening the subway; the vision's end
// takes the player back into the same entry, which plays its return.
TEST_F(VisionTest, ALevelsIntroOpensItsVisionAndTheVisionLeadsBackToTheSameEntry) {
    const int entry = 17;
    at(entry);
    game->game().forcedLevelSeed = 9;
    game->open(state::nextLevel(game->game(), tables()));
    // The opened scene isn't a level at once, so the test steps until one appears under the root.
    ASSERT_GT(game->stepsUntil([&] { return level() != nullptr; }, framesFor(10.0)), 0);
    ASSERT_GT(game->stepsUntil([&] { return game->sceneName() == "subway"; }, framesFor(15.0)), 0);
    auto* v = game->scene<story::Vision>();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(game->game().scriptPointer, entry) << "a side trip keeps the pointer";
    EXPECT_EQ(game->game().chapter, "subway") << "the entry names no chapter, so the vision's is current";

    eng::NodeRef<story::Vision> ref(v);
    game->steps(framesFor(1.0));
    v->end();
    int steps = game->stepsUntil([&] { return !ref; }, framesFor(4.0));
    // A lower bound with two steps of slack: the vision must not vanish before the covering has
    // had its time.
    ASSERT_GT(steps, kCoverSteps - 2) << "after the covering";
    EXPECT_EQ(game->game().scriptPointer, entry);
    EXPECT_EQ(game->sceneName(), state::nextLevel(game->game(), tables()));
    ASSERT_GT(game->stepsUntil([&] { return level() != nullptr; }, framesFor(10.0)), 0);
    // Tied to this one level, so the check after 8 s would also fail if it had been replaced by a
    // fresh one.
    eng::NodeRef<lvl::Level> back(level());
    game->steps(framesFor(8.0));
    EXPECT_TRUE(back) << "the level plays on, without opening the vision again";
    EXPECT_NE(game->sceneName(), "subway");
    EXPECT_FALSE(game->game().comingBackFromBladeback) << "the level took its return from the vision";
}

TEST_F(VisionTest, CarsDriveTheRoadShowingOnlyBetweenItsEdgesAndParkAtTheFarEnd) {
    story::Vision* v = openVision("subway", 17);
    EXPECT_EQ(v->inActiveCars().size(), 10u);
    // 59 steps with an empty road; the first car joins on the 60th.
    game->steps(framesFor(1.0) - 1);
    EXPECT_TRUE(v->activeCars().empty());
    game->tree->step();
    ASSERT_EQ(v->activeCars().size(), 1u) << "the first car joins after 1 s";
    EXPECT_GE(v->timeUntilNextCar(), 3.0);
    EXPECT_LT(v->timeUntilNextCar(), 10.0);
    bool parked = false;
    for (int i = 0; i < framesFor(40.0); ++i) {
        // A copy, because the step may change the list; a car in the copy but no longer in the
        // list has just left the road.
        std::vector<int> before = v->activeCars();
        game->tree->step();
        for (int c = 1; c <= 10; ++c) {
            auto* car = v->get_node_as<eng::Node2D>("cars/car" + std::to_string(c));
            const bool onRoad = std::count(v->activeCars().begin(), v->activeCars().end(), c) > 0;
            if (onRoad) {
                // Compared as equals, so it fails both for a car seen outside the edges and for
                // one hidden between them. At x = 0 or x = 420 exactly, a car is hidden.
                ASSERT_EQ(car->visible, car->get_position().x > 0.0 && car->get_position().x < 420.0) << c;
            }
            if (!onRoad && std::count(before.begin(), before.end(), c)) {
                parked = true;
                // Cars 1 to 5 park past the left edge and 6 to 10 past the right; -24 and 440 both
                // lie outside 0 to 420, so a parked car is hidden.
                EXPECT_EQ(car->get_position(), c <= 5 ? (eng::Vec2{-24, 32}) : (eng::Vec2{440, 55})) << c;
                EXPECT_FALSE(car->visible);
            }
        }
        // A car moves from one list to the other, so the sizes must add up to ten after every
        // step, as in 1 + 9 once the first has joined.
        ASSERT_EQ(v->activeCars().size() + v->inActiveCars().size(), 10u);
    }
    // Without this the loop could pass with the parking checks never reached.
    EXPECT_TRUE(parked) << "a car crossed the whole road in 40 s";

}

TEST_F(VisionTest, ABullyAlreadyMockingDoesNotStartOver) {
    story::Vision* v = openVision("library", 92);
    auto* bully = v->get_node_as<eng::AnimatedSprite>("bully2");
    EXPECT_EQ(bully->get_animation(), "default");
    v->switchedPersona("bully2");
    EXPECT_EQ(bully->get_animation(), "mock");
    // Lets the animation get past frame 0; a restart would put it back there, and only then does
    // the comparison below tell the two apart.
    game->steps(20);
    const int frame = bully->get_frame();
    ASSERT_GT(frame, 0);
    v->switchedPersona("bully2");
    EXPECT_EQ(bully->get_frame(), frame);
    v->switchedPersona("kid");  // not a bully: nothing
    EXPECT_EQ(v->get_node_as<eng::AnimatedSprite>("kid")->get_animation(), "default");
    ASSERT_GT(game->stepsUntil([&] { return bully->get_animation() == "default"; }, framesFor(2.0)), 0)
        << "back to default when the mock ends";
}

TEST_F(VisionTest, TheStruggleZoomsInAndItsEndLeavesTheVision) {
    story::Vision* v = openVision("forest", 34);
    eng::NodeRef<story::Vision> ref(v);
    v->callTag("struggle");
    ASSERT_TRUE(v->zoomIn().has_value());
    auto* cam = v->get_node_as<eng::Camera2D>("camera");
    // One second in, the zoom must be strictly between 1.0 and 0.6, which shows a glide under way
    // and not a jump.
    game->steps(framesFor(1.0));
    EXPECT_LT(cam->get_zoom().x, 1.0);
    EXPECT_GT(cam->get_zoom().x, 0.6);
    // Nothing calls end here: the struggle closes the vision by itself.
    ASSERT_GT(game->stepsUntil([&] { return !ref; }, framesFor(8.0)), 0);
    EXPECT_TRUE(game->game().comingBackFromBladeback);
    EXPECT_EQ(game->game().scriptPointer, 34);
}

TEST_F(VisionTest, TheLeaveFromThePauseMenuGoesToTheMainMenu) {
    story::Vision* v = openVision("office", 104);
    // The test never lifts the pause, so the leave has to run to its end from a paused tree.
    game->tree->set_paused(true);
    v->exit();
    ASSERT_GT(game->stepsUntil([&] { return game->sceneName() == "mainmenu"; }, framesFor(3.0)), 0);
    // The flag belongs to the return into the story, which this way out doesn't take.
    EXPECT_FALSE(game->game().comingBackFromBladeback);
}

}  // namespace
}  // namespace storytest
