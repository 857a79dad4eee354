// The second arena whole: its boss's intro, its hiding and rising, its
// hits, minions and rampages, and how the arena ends and restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "arena_scene_fixture.hpp"

#include "bosses/bohl.hpp"
#include "engine/animation_player.hpp"
#include "engine/exact_clock.hpp"
#include "monsters/monster.hpp"

namespace storytest {
namespace {

using bosses::Bohl;
using namespace bosses::bohl;

class Boss2ArenaTest : public ArenaSceneTest<Bohl> {
protected:
    // The grates go, so that no pattern burns the player mid-test.
    Bohl* openArena(bool seen) {
        ArenaSceneTest::openArena("boss2arena", &state::GameState::sawBohl, seen);
        for (const char* row : {"leftTrap", "rightTrap", "topTraps", "bottomTrap"})
            if (eng::Node* r = level()->get_node(row)) r->queue_free();
        game->steps(1);
        return boss();
    }
    // Active steps until it hides again; -1 when it does not within `limit`.
    int stepsUntilHiding(Bohl* b, int limit) {
        return game->stepsUntil([&] { return b->mainPlayer()->current_animation() == "hide"; }, limit);
    }
};

TEST_F(Boss2ArenaTest, AFirstMeetingPlaysTheIntroAndOnlyTheDialogueStartsTheFight) {
    Bohl* b = openArena(false);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->talking());
    EXPECT_TRUE(game->game().sawBohl);
    // The laugh comes on the first step past 5 s of the intro clock.
    game->stepsUntil([&] { return b->mainPlayer()->current_animation() == "laugh"; }, framesFor(6.0));
    EXPECT_TRUE(eng::timePast(b->introTime(), 5.0));
    EXPECT_FALSE(eng::timePast(b->introTime() - 1.0 / 60.0, 5.0));
    game->steps(framesFor(6.0));
    EXPECT_FALSE(b->active()) << "nothing fights during the intro or while it talks";
    EXPECT_DOUBLE_EQ(b->hp(), MAXHP);
    EXPECT_EQ(b->attackPlayer()->current_animation(), "idle");
    b->doneSpeaking();
    EXPECT_TRUE(b->active());
    EXPECT_FALSE(b->talking());
}

TEST_F(Boss2ArenaTest, ASecondMeetingWaitsForTheGateThenHidesAcrossTheMiddleAfterTenSeconds) {
    Bohl* b = openArena(true);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->talking());
    EXPECT_DOUBLE_EQ(b->introTime(), Bohl::SKIP_INTRO);
    ASSERT_GT(game->stepsUntil([&] { return b->active(); }, framesFor(10.0)), 0) << "the start gate wakes it";
    // It waits at hole 4 on the left; the player stands right of x = 184.
    ASSERT_GT(playerNode()->get_global_position().x, MIDDLE_X);
    ASSERT_LT(b->get_global_position().x, MIDDLE_X);
    // The step that woke it may already have counted; it hides on the first
    // step past 10 s of active time, not one before.
    const double woke = b->sinceLastHide();
    int expected = 0;
    while (!eng::timePast(woke + expected / 60.0, SIDE_CHANGE_AFTER)) ++expected;
    EXPECT_EQ(stepsUntilHiding(b, framesFor(12.0)), expected);
    EXPECT_FALSE(b->active());
    // It rises at the hole nearest the player.
    playerNode()->set_global_position({300, -150});
    game->stepsUntil([&] { return b->mainPlayer()->current_animation() == "rise"; }, framesFor(3.0));
    EXPECT_EQ(b->get_global_position(), b->holes()[1]);
    game->stepsUntil([&] { return b->active(); }, framesFor(3.0));
    EXPECT_TRUE(b->active());
}

// Its rising picks among the arena's own holes, whatever their number, and
// with none left it stays where it is.
TEST_F(Boss2ArenaTest, ShowingTheBossPicksAmongTheHolesThereAre) {
    Bohl* b = openArena(true);
    ASSERT_NE(b, nullptr);
    const std::vector<eng::Vec2> holes = b->holes();
    ASSERT_FALSE(holes.empty());
    std::set<std::pair<double, double>> seen;
    for (int i = 0; i < 60; ++i) {
        b->showBoss();
        const eng::Vec2 at = b->get_global_position();
        EXPECT_NE(std::find(holes.begin(), holes.end(), at), holes.end()) << at.x << "," << at.y;
        seen.insert({at.x, at.y});
    }
    EXPECT_GT(seen.size(), 1u) << "it rises at more than one hole";
    for (int i = 0; i < 16; ++i)
        if (eng::Node* m = level()->get_node("spawn" + std::to_string(i))) m->queue_free();
    game->steps(1);
    ASSERT_TRUE(b->holes().empty());
    const eng::Vec2 before = b->get_global_position();
    b->showBoss();
    EXPECT_EQ(b->get_global_position(), before);
}

TEST_F(Boss2ArenaTest, TheFightHoldsItsZoom) {
    ASSERT_NE(openArena(true), nullptr);
    EXPECT_TRUE(zoomRequestsAreIgnored());
}

TEST_F(Boss2ArenaTest, TheFirstHitSendsItFleeingAndAMinionRisesAtAnotherHole) {
    Bohl* b = openArena(true);
    ASSERT_GT(game->stepsUntil([&] { return b->active(); }, framesFor(10.0)), 0);
    game->steps(framesFor(2.0));
    EXPECT_EQ(b->monsterCount(), 0) << "no minion before the first hit";
    EXPECT_FALSE(b->reversed());
    b->hit(1.0);
    EXPECT_DOUBLE_EQ(b->hp(), 11.0);
    EXPECT_TRUE(b->reversed());
    EXPECT_EQ(b->mainPlayer()->current_animation(), "hit");
    game->steps(1);
    ASSERT_EQ(b->monsterCount(), 1);
    ASSERT_EQ(b->minions().size(), 1u);
    auto* flyer = dynamic_cast<eng::Node2D*>(b->minions()[0].get());
    ASSERT_NE(flyer, nullptr);
    const std::vector<eng::Vec2> holes = b->holes();
    auto at = nearestHole(holes, flyer->get_global_position());
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(holes[size_t(*at)], flyer->get_global_position());
    EXPECT_NE(*at, *nearestHole(holes, b->get_global_position())) << "never the hole the boss sits at";
    // It hunts at random, climbing out of the hole small and growing to full size.
    auto* m = dynamic_cast<monsters::Monster*>(flyer);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->patroller().patrol());
    EXPECT_TRUE(m->settings().turnRandomly);
    EXPECT_LT(flyer->get_scale().x, 1.0);
    game->steps(framesFor(0.5));
    EXPECT_DOUBLE_EQ(flyer->get_scale().x, 1.0);
    game->steps(framesFor(2.0));
    EXPECT_EQ(b->monsterCount(), 1) << "one alive is all 11 hit points allow";
    // Its death restarts the wait and frees a place.
    b->childDied(flyer);
    EXPECT_EQ(b->monsterCount(), 0);
}

TEST_F(Boss2ArenaTest, HitsAtNineSixThreeAndOneOpenRampagesAndTheOpeningCostsNothing) {
    Bohl* b = openArena(true);
    ASSERT_GT(game->stepsUntil([&] { return b->active(); }, framesFor(10.0)), 0);
    b->hit(3.0);
    EXPECT_DOUBLE_EQ(b->hp(), 9.0);
    EXPECT_TRUE(b->pinballOpening());
    EXPECT_FALSE(b->reversed());
    EXPECT_EQ(b->mainPlayer()->current_animation(), "pinball");
    b->hit(1.0);
    EXPECT_DOUBLE_EQ(b->hp(), 9.0) << "the opening cannot be hurt";
    ASSERT_GT(game->stepsUntil([&] { return b->pinballing(); }, framesFor(3.0)), 0);
    EXPECT_FALSE(b->pinballOpening());
    b->hit(1.0);
    EXPECT_DOUBLE_EQ(b->hp(), 9.0) << "nor the rampage";
    // Ten seconds at least, and then only at a hole.
    const eng::Vec2 start = b->get_global_position();
    int steps = game->stepsUntil([&] { return !b->pinballing(); }, framesFor(120.0));
    ASSERT_GT(steps, 600);
    EXPECT_NE(b->get_global_position(), start);
    const std::vector<eng::Vec2> holes = b->holes();
    EXPECT_LT(holes[size_t(*nearestHole(holes, b->get_global_position()))].distance_to(b->get_global_position()),
              PINBALL_HOLE_REACH);
    EXPECT_EQ(b->mainPlayer()->current_animation(), "hide");
}

TEST_F(Boss2ArenaTest, ADeathReloadsTheArenaWhole) {
    Bohl* b = openArena(true);
    ASSERT_GT(game->stepsUntil([&] { return b->active(); }, framesFor(10.0)), 0);
    game->steps(framesFor(1.5));
    b->hit(1.0);
    game->steps(2);
    ASSERT_EQ(b->monsterCount(), 1);
    eng::NodeRef<lvl::Level> died(level());
    died.get()->playerCaught();
    ASSERT_GT(game->stepsUntil([&] { return !died && boss() != nullptr; }, framesFor(12.0)), 0);
    EXPECT_EQ(game->sceneName(), "boss2arena");
    EXPECT_DOUBLE_EQ(boss()->hp(), MAXHP) << "a fresh fight, not the hurt boss";
    EXPECT_EQ(boss()->monsterCount(), 0);
    EXPECT_FALSE(boss()->reversed());
}

TEST_F(Boss2ArenaTest, ItsDeathEndsTheArenaAndTheStoryMovesOn) {
    Bohl* b = openArena(true);
    ASSERT_GT(game->stepsUntil([&] { return b->active(); }, framesFor(10.0)), 0);
    b->hit(MAXHP);
    EXPECT_TRUE(b->dead());
    EXPECT_FALSE(b->active());
    EXPECT_TRUE(level()->bossDying());
    eng::NodeRef<lvl::Level> arena(level());
    ASSERT_GT(game->stepsUntil([&] { return !arena; }, framesFor(20.0)), 0);
    expectAdvancedFrom(entry);
}

}  // namespace
}  // namespace storytest
