// Wall walkers: the wall search, the walk along the wall, reversing at
// doors, freezing under slow time, and the legs stepping.
#include <gtest/gtest.h>

#include <cmath>

#include "legs/spider_arm.hpp"
#include "monster_fixture.hpp"

namespace {

const char* kSpider = "Scenes/monsters/Spider";

// A spider that searches toward its left (local -x) from where it stands.
monsters::MonsterSettings leftSearcher() {
    monsters::MonsterSettings s = *monsters::findKind(kSpider);
    s.findRandomWall = false;
    return s;
}

// The room is 12 x 16 open cells; the left wall is column -1.
TEST(WallSearch, FindsTheWallAndRestsItsAnchorOnIt) {
    mfix::MonsterRoom r(12, 16);
    monsters::Monster* m = r.place(leftSearcher(), room::Room::cell(5, 8), 0.0, nullptr, false);
    m->findWall();
    ASSERT_TRUE(m->wallWalker().foundWall());
    // Its +x faces away from the wall (the wall's normal, +x here) and its side rests on x = 0.
    EXPECT_NEAR(m->get_rotation(), 0.0, 1e-6);
    EXPECT_NEAR(m->get_position().x, m->settings().bodyRadius, 1e-6);
    EXPECT_NEAR(m->get_position().y, room::Room::cell(5, 8).y, 1e-6);
    // The reset goes back to the wall spot, not the first placement.
    EXPECT_EQ(m->ogpos(), m->get_position());
    m->set_position(room::Room::cell(6, 3));
    m->reset();
    EXPECT_NEAR(m->get_position().x, m->settings().bodyRadius, 1e-6);
}

TEST(WallSearch, RefusesCornersDoorsAndBlackCells) {
    // The first try meets the left wall at row 8; the cells that must be
    // regular wall there are changed to what the search has to refuse.
    struct Case {
        const char* what;
        int tile;          // tile written into the left wall at rows 7..9
        bool nubOnly;      // only row 8 is wall: the wall ends on both sides
    } cases[] = {
        {"rounded corner tile", 7, false},
        {"door tile", 12, false},
        {"black fill", 13, false},
        {"a one-cell stub (the wall ends)", 0, true},
    };
    for (const Case& c : cases) {
        mfix::MonsterRoom r(12, 16);
        if (c.nubOnly) {
            // Carve the left wall away round row 8 and stand a one-cell stub out of it.
            for (int y = 5; y <= 11; ++y) r.level->walls->set_cell(-1, y, -1);
            for (int y = 5; y <= 11; ++y) r.wall(-2, y, 13);
            r.wall(-1, 8);
        } else {
            for (int y = 7; y <= 9; ++y) r.wall(-1, y, c.tile);
        }
        monsters::Monster* m = r.place(leftSearcher(), room::Room::cell(5, 8), 0.0, nullptr, false);
        m->findWall();
        // Turning 20 degrees a try, it finds regular wall elsewhere or nothing,
        // but never this spot.
        if (m->wallWalker().foundWall()) {
            EXPECT_FALSE(std::fabs(m->get_position().y - room::Room::cell(5, 8).y) < 40.0 && m->get_position().x < 40.0)
                << c.what << " at " << m->get_position().x << "," << m->get_position().y;
        }
        auto* probe = dynamic_cast<eng::RayCast2D*>(m->get_node("ray4"));
        ASSERT_NE(probe, nullptr);
        if (!m->wallWalker().foundWall()) {
            EXPECT_NEAR(m->get_rotation(), 0.0, 1e-9) << c.what;
        }
    }
}

TEST(WallSearch, NoWallAlongTheProbeKeepsItsStartingRotation) {
    mfix::MonsterRoom r(12, 16);
    // A room with no wall at all: the search meets nothing.
    for (int x = -1; x <= 12; ++x) {
        r.level->walls->set_cell(x, -1, -1);
        r.level->walls->set_cell(x, 16, -1);
    }
    for (int y = 0; y < 16; ++y) {
        r.level->walls->set_cell(-1, y, -1);
        r.level->walls->set_cell(12, y, -1);
    }
    gen::PlacedObject o;
    o.set("randomRot", 1.25);
    monsters::Monster* m = r.place(kSpider, room::Room::cell(5, 8), 0.0, nullptr, false);
    m->applyPlacement(o);
    m->findWall();
    EXPECT_FALSE(m->wallWalker().foundWall());
    EXPECT_DOUBLE_EQ(m->get_rotation(), 1.25);  // the placed draw, not a new one
}

TEST(WallWalk, WalksAlongTheWallAndStepsItsLegs) {
    mfix::MonsterRoom r(12, 16);
    monsters::Monster* m = r.place(leftSearcher(), room::Room::cell(5, 8), 0.0);
    ASSERT_TRUE(m->wallWalker().foundWall());
    r.player->set_position(room::Room::cell(10, 8));
    const eng::Vec2 start = m->get_position();
    r.steps(60);
    EXPECT_GT(m->get_position().distance_to(start), 20.0);
    EXPECT_NEAR(m->get_position().x, m->settings().bodyRadius, 2.0);  // still on the wall
    EXPECT_GE(m->wallWalker().legSteps(), monsters::MonsterWallWalk::kFreshSteps);
    // The legs reach the wall: every front hand is near the wall surface.
    auto* front = m->get_node("FrontLegs");
    ASSERT_NE(front, nullptr);
    for (const auto& c : front->children())
        if (auto* leg = dynamic_cast<legs::SpiderArm*>(c.get())) {
            EXPECT_LT(leg->goal_pos.x, 4.0);
        }
}

TEST(WallWalk, ReversesAtADoorButNotTwiceWithinThreeSeconds) {
    mfix::MonsterRoom r(12, 16);
    r.level->doorTile = 12;
    // A long door in the left wall below the spider, down to the room's floor.
    for (int y = 10; y <= 15; ++y) r.wall(-1, y, 12);
    monsters::Monster* m = r.place(leftSearcher(), room::Room::cell(5, 6), 0.0);
    ASSERT_TRUE(m->wallWalker().foundWall());
    r.player->set_position(room::Room::cell(10, 8));
    m->wallWalker().timeSpentWalkOnWallModeMax(100.0);
    r.step();  // the fresh start draws its speed
    m->wallWalker().pace(true, 0.8);  // toward the door (+y)
    const int reversedAt = r.stepUntil(600, [&] { return !m->wallWalker().walkingSouth(); });
    ASSERT_GT(reversedAt, 0);
    EXPECT_GT(m->get_position().y, room::Room::cell(0, 9).y);
    // Sent straight back at the door, it keeps going for 3 s before it may turn again.
    m->wallWalker().pace(true, 0.8);
    const int again = r.stepUntil(400, [&] { return !m->wallWalker().walkingSouth(); });
    EXPECT_EQ(again, 181);  // the first step past 3 s, still on the door
}

TEST(WallWalk, FreezesUnderSlowTimeWhileItsDirectionClockRuns) {
    mfix::MonsterRoom r(12, 16);
    monsters::Monster* m = r.place(leftSearcher(), room::Room::cell(5, 8), 0.0);
    r.player->set_position(room::Room::cell(10, 8));
    r.steps(5);
    r.fake.scale = 0.5;
    const eng::Vec2 at = m->get_position();
    const double clock = m->wallWalker().timeSpentWalkOnWallMode();
    r.steps(30);
    EXPECT_EQ(m->get_position(), at);
    EXPECT_GT(m->wallWalker().timeSpentWalkOnWallMode(), clock);
}

TEST(WallWalk, SpittingPausesTheWalkUntilGooDone) {
    mfix::MonsterRoom r(12, 16);
    monsters::Monster* m = r.place(leftSearcher(), room::Room::cell(5, 8), 0.0);
    r.player->set_position(room::Room::cell(10, 8));
    r.steps(5);
    m->wallWalker().walkingOnWallActive(false);
    const eng::Vec2 at = m->get_position();
    r.steps(20);
    EXPECT_EQ(m->get_position(), at);
    m->gooDone();
    r.steps(20);
    EXPECT_NE(m->get_position(), at);
}

}  // namespace

namespace {

TEST(WallWalk, LegsWithoutAFootholdSkipOneTurnThenReachIntoTheAir) {
    mfix::MonsterRoom r(12, 16);
    monsters::Monster* m = r.place(leftSearcher(), room::Room::cell(5, 8), 0.0, nullptr, false);
    m->findWall();
    ASSERT_TRUE(m->wallWalker().foundWall());
    // Off the wall: the foothold rays meet nothing.
    m->set_position(room::Room::cell(6, 8));
    r.step();
    for (const char* c : {"front_check", "back_check"})
        if (auto* ray = dynamic_cast<eng::RayCast2D*>(m->get_node(c))) {
            ray->force_raycast_update();
            ASSERT_FALSE(ray->is_colliding()) << c;
        }
    const int legs = 2 * m->settings().legsPerGroup;
    // A forced step without a foothold makes no step.
    for (int i = 0; i < legs; ++i) m->wallWalker().stepLeg(true);
    EXPECT_EQ(m->wallWalker().legSteps(), 0);
    // Each leg skips its first turn, then steps to a point in the air.
    for (int i = 0; i < legs; ++i) m->wallWalker().stepLeg(false);
    EXPECT_EQ(m->wallWalker().legSteps(), 0);
    for (int i = 0; i < legs; ++i) m->wallWalker().stepLeg(false);
    EXPECT_EQ(m->wallWalker().legSteps(), legs);
}

}  // namespace
