// Dashes, stuns, executions, deaths and the counts they lower.
#include <gtest/gtest.h>

#include "engine/camera.hpp"
#include "monster_fixture.hpp"

namespace {

using mfix::MonsterRoom;

// Dashes the player across the room at a height `dy` below the monster at cell (6, 6).
void dashAcross(MonsterRoom& r, double dy, bool leftToRight = true) {
    double y = room::Room::cell(6, 6).y + dy;
    r.player->set_position({leftToRight ? 20.0 : 420.0, y});
    r.step();
    r.player->dash({leftToRight ? 420.0 : 20.0, y});
    r.stepUntil(40, [&] { return !r.player->dashing; });
}

TEST(MonsterHits, ADashThroughTheConeThatStrikesItsOwnerIsNotSeen) {
    struct Case {
        const char* name;
        double dy;
        bool dies;
        int caught;
    } cases[] = {
        {"strikes the monster", 30.0, true, 0},
        {"passes through the cone and misses", 120.0, false, 1},
    };
    for (const Case& c : cases) {
        MonsterRoom r;
        auto* m = r.place(mfix::kPlain, room::Room::cell(6, 6));
        MonsterRoom::holdSpeed(m, 0.0);
        r.steps(30);  // past the grace of a monster just made
        dashAcross(r, c.dy);
        EXPECT_EQ(m->dead(), c.dies) << c.name;
        EXPECT_EQ(r.player->caught, c.caught) << c.name;
        EXPECT_FALSE(m->aboutToDie()) << c.name;  // the landing cleared the mark
    }
}

TEST(MonsterHits, TwoHitMonsterIsStunnedThenKilledByALaterDash) {
    MonsterRoom r;
    auto* m = r.place(mfix::kTwoHit, room::Room::cell(6, 6));
    MonsterRoom::holdSpeed(m, 0.0);
    r.steps(30);
    dashAcross(r, 30.0);
    EXPECT_EQ(m->hits().hp(), 1);
    EXPECT_FALSE(m->dead());
    EXPECT_TRUE(monsters::Monster::running(m->hits().hitting()));
    // Straight back through it inside the stun: nothing.
    dashAcross(r, 30.0, false);
    EXPECT_EQ(m->hits().hp(), 1);
    // The stun lasts exactly a second of frame steps from the blow.
    int left = r.stepUntil(120, [&] { return !monsters::Monster::running(m->hits().hitting()); });
    EXPECT_GT(left, 0);
    dashAcross(r, 30.0);
    EXPECT_TRUE(m->dead());
    EXPECT_EQ(r.player->caught, 0);
    EXPECT_EQ(r.level->removed, 1);
}

TEST(MonsterHits, StunCountsWholeSteps) {
    MonsterRoom r;
    auto* m = r.place(mfix::kTwoHit, room::Room::cell(6, 6));
    r.steps(30);
    m->die(game::Kill::by(nullptr));
    ASSERT_EQ(m->hits().hp(), 1);
    int steps = r.stepUntil(100, [&] { return !monsters::Monster::running(m->hits().hitting()); });
    EXPECT_EQ(steps, 60);
}

TEST(MonsterHits, BlowsInsideTheGraceCostNothing) {
    MonsterRoom r;
    auto* m = r.place(mfix::kTwoHit, room::Room::cell(6, 6));
    r.steps(18);  // 0.3 s exactly: not yet past the grace
    m->die(game::Kill::by(nullptr));
    EXPECT_EQ(m->hits().hp(), 2);
    r.step();
    m->die(game::Kill::by(nullptr));
    EXPECT_EQ(m->hits().hp(), 1);
}

TEST(MonsterHits, RoomCounts) {
    struct Case {
        const char* name;
        bool door;
        bool doNothingOnKill;
        int doorRemoved, levelRemoved;
    } cases[] = {
        {"with a door: only the door's count", true, false, 1, 0},
        {"without a door: the level's", false, false, 0, 1},
        {"a kill that pays nothing changes neither", true, true, 0, 0},
    };
    for (const Case& c : cases) {
        MonsterRoom r;
        auto* door = r.add(std::make_unique<room::FakeDoor>());
        monsters::MonsterSettings s = *monsters::findKind(mfix::kPlain);
        s.doNothingOnKill = c.doNothingOnKill;
        auto* m = r.place(s, room::Room::cell(6, 6), 0.0, c.door ? door : nullptr);
        r.steps(30);
        m->die(game::Kill::by(nullptr));
        EXPECT_TRUE(m->dead()) << c.name;
        EXPECT_EQ(door->removed, c.doorRemoved) << c.name;
        EXPECT_EQ(r.level->removed, c.levelRemoved) << c.name;
        EXPECT_EQ(r.level->died, 1) << c.name;
        EXPECT_EQ(r.player->kills, c.doNothingOnKill ? 0 : 1) << c.name;
        if (c.door) {
            EXPECT_EQ(door->locked(), c.doNothingOnKill) << c.name;
        }
    }
}

TEST(MonsterHits, ExecutionOfOneHitMonsters) {
    struct Case {
        const char* scene;
        double distance;
        bool dashing;
        int executes;
    } cases[] = {
        {mfix::kPlain, 60.0, false, 1},
        {mfix::kPlain, 90.0, false, 0},   // beyond 80 px
        {mfix::kPlain, 60.0, true, 0},    // a dashing player does not execute
        {mfix::kTwoHit, 60.0, false, 0},  // more than one hit point
    };
    for (const Case& c : cases) {
        MonsterRoom r;
        auto* m = r.place(c.scene, room::Room::cell(6, 6));
        MonsterRoom::holdSpeed(m, 0.0);
        r.player->set_position(m->get_position() + eng::Vec2{c.distance, 0.0});
        r.player->dashing = c.dashing;
        r.step();
        EXPECT_EQ(r.player->executes > 0 ? 1 : 0, c.executes) << c.scene << " " << c.distance;
        if (c.executes) {
            // The player's blow at the execute frame kills it outright.
            r.steps(20);
            m->die(game::Kill::by(r.player));
            EXPECT_TRUE(m->dead());
        }
    }
}

TEST(MonsterHits, KnockbackStopsShortOfAWall) {
    MonsterRoom r;
    auto* m = r.place(mfix::kPlain, room::Room::cell(6, 3));
    MonsterRoom::holdSpeed(m, 0.0);
    r.steps(30);
    // A dash ending above it turns its back to the wall and slides it there.
    r.player->set_position(room::Room::cell(6, 12));
    r.player->dash(room::Room::cell(6, 0));
    r.stepUntil(40, [&] { return m->dead(); });
    ASSERT_TRUE(m->dead());
    r.steps(30);
    eng::Vec2 body = m->body()->get_global_position();
    EXPECT_GE(body.y, 0.0);                      // never into the wall row
    EXPECT_LT(body.y, room::Room::cell(6, 3).y);  // but it did slide back
    EXPECT_FALSE(monsters::Monster::running(m->hits().knockBackTime()));
}

TEST(MonsterHits, GunBulletsStunThenKill) {
    MonsterRoom r;
    auto* m = r.place(mfix::kPlain, room::Room::cell(6, 6));
    r.steps(30);
    m->gunShot({});
    m->gunShot({});
    EXPECT_FALSE(m->dead());
    EXPECT_TRUE(monsters::Monster::running(m->hits().hitting()));
    m->gunShot({});
    EXPECT_TRUE(m->dead());
}

TEST(MonsterHits, HitClocksRunOffScreen) {
    MonsterRoom r;
    auto* m = r.place(mfix::kTwoHit, room::Room::cell(6, 6));
    m->onScreen(false);  // its frame step stops, its hit clocks do not
    r.steps(30);
    m->die(game::Kill::by(nullptr));
    EXPECT_EQ(m->hits().hp(), 1);
    r.steps(80);
    m->die(game::Kill::by(nullptr));
    EXPECT_TRUE(m->dead());
}

TEST(MonsterHits, TheEndOfADashReachesUnlistedMonsters) {
    MonsterRoom r;
    auto* m = r.place(mfix::kPlain, room::Room::cell(6, 6));
    MonsterRoom::holdSpeed(m, 0.0);
    r.level->monsters.clear();  // spawned, hatched or released: no list holds it
    r.player->set_position(m->get_position() + eng::Vec2{45.0, -200.0});
    r.steps(30);
    m->dashMonitor(true);
    m->vision(0)->handledDash = true;
    // Past its side: the look-ahead marks it, the strike never lands.
    r.player->dash(m->get_position() + eng::Vec2{45.0, 200.0});
    bool marked = false;
    r.stepUntil(60, [&] {
        marked = marked || m->aboutToDie();
        return !r.player->dashing;
    });
    EXPECT_TRUE(marked);
    EXPECT_FALSE(m->dead());
    EXPECT_FALSE(m->aboutToDie());
    EXPECT_FALSE(m->vision(0)->handledDash);
}

TEST(MonsterHits, AKillPaysSoulsAndTurnsTheBodyGrey) {
    MonsterRoom r;
    auto* m = r.place(mfix::kPlain, room::Room::cell(6, 6));
    r.steps(30);
    m->die(game::Kill::by(nullptr));
    ASSERT_EQ(r.level->soulCalls.size(), 1u);
    EXPECT_EQ(r.level->soulCalls[0].first, 1);
    EXPECT_FALSE(m->vision(0)->active);
    EXPECT_EQ(m->hitArea()->collision_layer(), 0u);
    // The corpse settles once its death animation ends.
    r.steps(40);
    EXPECT_EQ(m->z_index, -2);
}

}  // namespace

namespace {

TEST(MonsterHits, AKindThatNeedsAFirstHitIsKnockedDownThenKilled) {
    struct Case {
        const char* name;
        bool forced;
        bool sameRun;  // the finishing dash belongs to the run that knocked it down
        bool deadAfter;
    } cases[] = {
        {"a forced blow kills outright", true, false, true},
        {"the same run of dashes cannot finish it", false, true, false},
        {"a later dash kills it", false, false, true},
    };
    for (const Case& c : cases) {
        MonsterRoom r;
        monsters::MonsterSettings s = *monsters::findKind(mfix::kPlain);
        s.requiresInitHit = true;
        auto* m = r.place(s, room::Room::cell(6, 6));
        MonsterRoom::holdSpeed(m, 0.0);
        r.steps(30);
        if (c.forced) {
            m->die(game::Kill::by(nullptr));
            EXPECT_TRUE(m->dead()) << c.name;
            continue;
        }
        r.player->dash(room::Room::cell(12, 6));
        m->die();
        EXPECT_FALSE(m->dead()) << c.name;
        EXPECT_TRUE(m->is_fallen()) << c.name;
        EXPECT_FALSE(m->active()) << c.name;
        EXPECT_EQ(r.fake.sounds.back(), "drop") << c.name;
        r.steps(30);
        r.player->dash(room::Room::cell(1, 6), c.sameRun);
        m->die();
        EXPECT_EQ(m->dead(), c.deadAfter) << c.name;
    }
}

TEST(MonsterHits, KnockedDownItGetsUpAfterTenSeconds) {
    MonsterRoom r;
    monsters::MonsterSettings s = *monsters::findKind(mfix::kPlain);
    s.requiresInitHit = true;
    auto* m = r.place(s, room::Room::cell(6, 6));
    r.steps(30);
    r.player->dash(room::Room::cell(12, 6));
    m->die();
    r.player->land();
    int up = r.stepUntil(700, [&] { return m->active(); });
    EXPECT_EQ(up, 600);
}

}  // namespace

namespace {

TEST(MonsterHits, OffScreenOnlyTheHitClocksRun) {
    MonsterRoom r;
    auto* cam = r.level->make_child<eng::Camera2D>("view");
    cam->make_current();
    cam->set_position(room::Room::cell(6, 10));
    auto* near = r.place(mfix::kPlain, room::Room::cell(6, 10));
    auto* far = r.place(mfix::kPlain, room::Room::cell(6, 10) + eng::Vec2{0.0, 2000.0});
    eng::Vec2 farAt = far->get_position();
    r.steps(30);
    EXPECT_TRUE(near->onScreen());
    EXPECT_FALSE(far->onScreen());
    EXPECT_EQ(far->get_position(), farAt);
    EXPECT_GT(far->hits().timeSinceLastHit(), 0.4);
}

TEST(MonsterHits, AnUnseenMonsterNapsWithClocksThatKeepEveryStepItMissed) {
    MonsterRoom r;
    const eng::Vec2 at = room::Room::cell(6, 10);
    auto* near = r.place(mfix::kPlain, at);
    auto* far = r.place(mfix::kPlain, at + eng::Vec2{2000.0, 0.0});
    far->deactivate();
    auto* cam = r.level->make_child<eng::Camera2D>("view");
    cam->set_position(at);
    cam->make_current();
    r.steps(30);
    EXPECT_TRUE(far->is_sleeping());
    EXPECT_FALSE(near->is_sleeping());
    ASSERT_NE(far->body(), nullptr);
    EXPECT_TRUE(far->body()->is_dozing());  // asleep, its frames report to no one
    // Never hit, both count every step alike (exactly, read while it naps).
    EXPECT_EQ(far->hits().timeSinceLastHit(), near->hits().timeSinceLastHit());
    EXPECT_EQ(far->hits().hitting(), near->hits().hitting());
    r.tree.set_time_scale(0.5);
    r.steps(17);
    r.tree.set_time_scale(1.0);
    // The view coming to it wakes it in the same step.
    cam->set_position(far->get_position());
    r.steps(1);
    EXPECT_FALSE(far->is_sleeping());
    EXPECT_FALSE(far->body()->is_dozing());
    EXPECT_TRUE(far->onScreen());
    EXPECT_EQ(far->hits().timeSinceLastHit(), near->hits().timeSinceLastHit());
    // Woken, its steps would sound: the body plays on in the walk.
    cam->set_position(at);
    r.steps(2);
    ASSERT_TRUE(far->is_sleeping());
    far->activate();
    EXPECT_FALSE(far->body()->is_dozing());
}

}  // namespace
