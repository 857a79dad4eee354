// Placement, patrol, turning at obstacles, sleep and the frozen shiver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/collision_shape.hpp"
#include "engine/static_body.hpp"
#include "monster_fixture.hpp"

namespace {

using mfix::MonsterRoom;

// The generator's draws come from the room's own generation stream inside place(), so neither
// stream of the fake game may move while the monster is built, enters and runs its first two
// steps. A draw made by the monster itself would shift the later results of a seeded run.
TEST(MonsterPatrol, PlacementReadsTheGeneratorsDrawsAndDrawsNothing) {
    MonsterRoom r;
    uint64_t before = r.fake.gameplayRng.draws() + r.fake.generation.draws();
    auto* m = r.place(mfix::kPlain, room::Room::cell(6, 6));
    r.steps(2);
    EXPECT_EQ(r.fake.gameplayRng.draws() + r.fake.generation.draws(), before);
    // A placed speed of 40 jitters within 35 to 44. The walk time before a change of turning side
    // follows from the jittered value, so 40 px/s gives 280 / 40 = 7 s.
    EXPECT_GE(m->speed(), 35.0);
    EXPECT_LE(m->speed(), 44.0);
    EXPECT_DOUBLE_EQ(m->patroller().timeUntilSwitchTurn(), 280.0 / m->speed());
    EXPECT_GE(m->vision(0)->toggle, 0);
    EXPECT_EQ(m->get_class(), "Monster");
}

TEST(MonsterPatrol, WalksForwardAtItsSpeed) {
    struct Case {
        bool alerted;
        double mult;
    } cases[] = {{false, 1.0}, {true, 2.5}};
    // Rotation 0 faces +y, so a straight walk leaves x untouched. Sixty steps are one second: 40
    // px at the held speed, 40 * 2.5 = 100 px once alerted.
    for (const Case& c : cases) {
        MonsterRoom r;
        auto* m = r.place(mfix::kPlain, room::Room::cell(6, 2));
        // Without this the jitter drawn at placement would put the distance anywhere from 35 to 44
        // px.
        MonsterRoom::holdSpeed(m, 40.0);
        if (c.alerted) m->alert();
        double y0 = m->get_position().y;
        r.steps(60);
        EXPECT_NEAR(m->get_position().y - y0, 40.0 * c.mult, 1.0) << c.alerted;
        EXPECT_NEAR(m->get_position().x, room::Room::cell(6, 2).x, 1e-6);
    }
}

TEST(MonsterPatrol, AsleepUntilWoken) {
    MonsterRoom r;
    // The last argument leaves it as placed, asleep. Its cone is off as well, and activate() has
    // to bring back both the walk and the cone.
    auto* m = r.place(mfix::kPlain, room::Room::cell(6, 2), 0.0, nullptr, false);
    double y0 = m->get_position().y;
    r.steps(30);
    EXPECT_EQ(m->get_position().y, y0);
    EXPECT_FALSE(m->vision(0)->active);
    m->activate();
    r.steps(30);
    EXPECT_GT(m->get_position().y, y0);
    EXPECT_TRUE(m->vision(0)->active);
}

// Steps until the monster turns at the wall ahead; answers the side turned.
int turnAtWall(MonsterRoom& r, monsters::Monster* m) {
    // The caller must place the monster within 400 steps of a wall, about 266 px at 40 px/s. The
    // extra step after turning begins makes sure that the rotation has moved before it is
    // compared.
    double before = m->get_rotation();
    r.stepUntil(400, [&] { return m->patroller().patrolRotating(); });
    r.step();
    return m->get_rotation() < before ? -1 : 1;
}

TEST(MonsterPatrol, KeepsTurningOneWayAndSwitchesAfterLongWalks) {
    // At 40 px/s the switch time is 280 / 40 = 7 s. A clock of 1.0 at the next bump is short of it
    // and keeps the side; 7.5 is past it and flips the side.
    struct Case {
        const char* name;
        double clockAtBump;  // the turn clock when it meets the next wall
        bool switches;
    } cases[] = {
        {"bumps again soon", 1.0, false},
        {"bumps after a long walk", 7.5, true},
    };
    for (const Case& c : cases) {
        MonsterRoom r;
        auto* m = r.place(mfix::kPlain, room::Room::cell(6, 16));
        MonsterRoom::holdSpeed(m, 40.0);
        int first = turnAtWall(r, m);
        // Pressed on, it keeps turning to the same side.
        double mid = m->get_rotation();
        // The turn may already be over after five steps, so the side is compared only while it is
        // still rotating.
        r.steps(5);
        if (m->patroller().patrolRotating()) {
            EXPECT_EQ(m->get_rotation() < mid ? -1 : 1, first) << c.name;
        }
        // Turn it back at the wall with the clock as the case says.
        r.stepUntil(200, [&] { return !m->patroller().patrolRotating(); });
        // The finished turn left it facing away; rotation 0 points it at the same wall again. The
        // clock is set after the turn has ended, just before the second approach, so that the
        // case's value decides the side.
        m->set_rotation(0.0);
        m->patroller().sinceTurn(c.clockAtBump);
        int second = turnAtWall(r, m);
        EXPECT_EQ(second != first, c.switches) << c.name;
    }
}

TEST(MonsterPatrol, ASpectralPlayerDoesNotHideAWall) {
    MonsterRoom r;
    auto* m = r.place(mfix::kPlain, room::Room::cell(6, 19));  // its bumper already on the wall
    MonsterRoom::holdSpeed(m, 40.0);
    r.player->spectral = true;
    // His body stands right in the bumper, beside the wall it also touches.
    auto* body = r.player->make_child<eng::StaticBody2D>("ghost");
    body->add_shape(eng::Shape2D::circle(8.0));
    // The body belongs to the player, so a contact with it counts as a contact with him, and he is
    // spectral. The bumper must ignore that contact and still report the wall behind it.
    body->set_owner(r.player);
    r.player->set_position(m->get_position() + eng::Vec2{0.0, 20.0});
    int steps = r.stepUntil(60, [&] { return m->patroller().patrolRotating(); });
    EXPECT_GT(steps, 0);
}

TEST(MonsterPatrol, SleepersSleepAndWakeOnTheirStep) {
    MonsterRoom r;
    monsters::MonsterSettings s = *monsters::findKind(mfix::kPlain);
    s.sleeps = true;
    s.sleepFor = 5.0;
    auto* m = r.place(s, room::Room::cell(6, 6));
    // Starting the clock from zero makes the count exact. Five seconds are 300 steps and the limit
    // must be passed, not met, so the change comes on step 301, both falling asleep and waking.
    m->patroller().sleepTime(0.0);
    int asleep = r.stepUntil(400, [&] { return m->patroller().sleeping(); });
    EXPECT_EQ(asleep, 301);  // past 5 s of whole steps
    EXPECT_FALSE(m->vision(0)->active);
    int awake = r.stepUntil(400, [&] { return !m->patroller().sleeping(); });
    EXPECT_EQ(awake, 301);
    EXPECT_TRUE(m->vision(0)->active);
}

TEST(MonsterPatrol, AFrozenMonsterShiversEveryTwentyMilliseconds) {
    MonsterRoom r;
    auto* m = r.place(mfix::kPlain, room::Room::cell(6, 6));
    m->inFlash(true);
    int shivers = 0;
    for (int i = 0; i < 60; ++i) {
        r.step();
        if (m->body()->offset.x != 0.0 || m->body()->offset.y != 0.0) ++shivers;
    }
    // Twenty milliseconds are 1.2 steps at 60 steps a second, so 60 / 1.2 = 50 steps show an
    // offset and the other ten show none.
    EXPECT_EQ(shivers, 50);  // a second of frame time
}

TEST(MonsterPatrol, ResetPutsItBackAsPlaced) {
    MonsterRoom r;
    auto* m = r.place(mfix::kPlain, room::Room::cell(6, 6));
    eng::Vec2 at = m->get_position();
    r.steps(60);
    m->alert();
    r.steps(30);
    // The 90 steps before this put it past the 0.3 s grace, so the blow counts and reset() has a
    // real death to undo, along with the walk and the alert.
    m->die(game::Kill::by(nullptr));
    m->reset();
    EXPECT_FALSE(m->dead());
    EXPECT_FALSE(m->alerted());
    EXPECT_FALSE(m->active());
    EXPECT_EQ(m->get_position(), at);
    EXPECT_EQ(m->hits().hp(), m->ogHP());
    // Death clears this layer to 0, so reset() has to set it again for the hit area to be found.
    EXPECT_EQ(m->hitArea()->collision_layer(), 2u);
}

}  // namespace

namespace {

TEST(MonsterPatrol, SawComesOncePerMonsterAcrossResets) {
    MonsterRoom r;
    auto* m = r.place(mfix::kPlain, room::Room::cell(6, 6));
    MonsterRoom::holdSpeed(m, 0.0);
    // He stands straight ahead but unseen, so the event must come from his distance alone.
    r.player->invisible = true;
    r.player->set_position(room::Room::cell(6, 18));  // 384 px: inside 400
    r.steps(2);
    // reset() leaves the monster asleep, hence the activate(). The mark that the event was sent
    // must outlive the reset, or the second pair of steps would send it again.
    m->reset();
    m->activate();
    r.steps(2);
    EXPECT_EQ(std::count(r.fake.events.begin(), r.fake.events.end(), "saw"), 1);
}

}  // namespace

namespace {

TEST(MonsterPatrol, StunnedItStandsButStillTurnsAtAWall) {
    MonsterRoom r;
    auto* open = r.place(mfix::kTwoHit, room::Room::cell(3, 6));
    auto* atWall = r.place(mfix::kTwoHit, room::Room::cell(10, 19));  // its bumper on the wall
    for (auto* m : {open, atWall}) MonsterRoom::holdSpeed(m, 40.0);
    // Past the grace, a blow takes one of the two hit points and starts the 60-step stun; the ten
    // steps checked below lie well inside it.
    r.steps(30);
    for (auto* m : {open, atWall}) {
        m->die(game::Kill::by(nullptr));
        ASSERT_TRUE(monsters::Monster::running(m->hits().hitting()));
    }
    eng::Vec2 at = open->get_position();
    double rot = atWall->get_rotation();
    r.steps(10);
    EXPECT_EQ(open->get_position(), at);
    EXPECT_NE(atWall->get_rotation(), rot);
}

TEST(MonsterPatrol, PlacedTintIsItsOwn) {
    MonsterRoom r;
    // Never added to the room, so applyPlacement() alone must carry the tint to both the body and
    // the monster's settings.
    auto m = monsters::MonsterScene::build(*monsters::findKind(mfix::kPlain));
    gen::PlacedObject o;
    o.set("selfModulate", eng::Color{0.35f, 0.35f, 0.35f, 1.0f});
    m->applyPlacement(o);
    EXPECT_EQ(m->bodyTint().r, 0.35f);
    EXPECT_EQ(m->settings().selfModulate.g, 0.35f);
}

}  // namespace

namespace {

// Registered as the slime kind so that the test can recognise the blobs a monster lays and check
// which monster each was given.
class Blob : public eng::Node2D, public game::SlimeBlobApi {
public:
    Blob() : eng::Node2D("blob") {}
    void monster(eng::NodeRef<eng::Node> m) override { monster_ = m; }
    eng::NodeRef<eng::Node> monster_;
};

TEST(MonsterPatrol, SlimeTrailEveryEleventhStepAtMostTwentyFourShown) {
    // Six blobs fit in 60 steps when the first falls early, as on steps 1, 12, 23, 34, 45 and 56.
    // In 330 steps thirty would be laid, but the pool stops at 24 and reuses them.
    struct Case {
        const char* name;
        double timeScale;
        int steps;
        int trail;
    } cases[] = {
        {"a second", 1.0, 60, 6},
        {"long enough to reuse the pool", 1.0, 330, 24},
        {"under slow time", 0.01, 60, 0},
    };
    for (const Case& c : cases) {
        MonsterRoom r;
        game::registerKind("Scenes/slime", [] { return std::make_unique<Blob>(); });
        monsters::MonsterSettings s = *monsters::findKind(mfix::kPlain);
        s.slimes = true;
        auto* m = r.place(s, room::Room::cell(6, 6));
        MonsterRoom::holdSpeed(m, 0.0);  // on the spot: every blob in one place
        r.fake.scale = c.timeScale;
        double slimeClock = m->timeSinceSlime();
        r.steps(c.steps);
        EXPECT_EQ(m->slimeTrail().length(), c.trail) << c.name;
        if (c.timeScale != 1.0) {
            // The clock must stand still, not merely run slowly: a scaled clock would have gained
            // 0.01 s over these 60 steps.
            EXPECT_EQ(m->timeSinceSlime(), slimeClock) << c.name;
        }
        int shown = 0;
        // Blobs are children of the level, not of the monster, so they stay where they were laid.
        // Only visible ones count.
        for (const auto& n : r.level->children())
            if (auto* b = dynamic_cast<Blob*>(n.get()); b && b->visible) {
                ++shown;
                EXPECT_EQ(b->monster_.get(), m);
            }
        EXPECT_EQ(shown, c.trail) << c.name;
    }
}

}  // namespace

namespace {

TEST(MonsterPatrol, TheRideAreaOpensOnlyBehindIt) {
    struct Case {
        double dy;  // the player's offset along its facing
        // Facing +y, an offset of -80 is behind it and 80 is in front. Level with it, at 0, still
        // counts as open.
        bool open;
    } cases[] = {{-80.0, true}, {80.0, false}, {0.0, true}};
    for (const Case& c : cases) {
        MonsterRoom r;
        monsters::MonsterSettings s = *monsters::findKind(mfix::kPlain);
        s.rideable = true;
        auto* m = r.place(s, room::Room::cell(6, 6));
        MonsterRoom::holdSpeed(m, 0.0);
        r.player->invisible = true;
        r.player->set_position(m->get_position() + eng::Vec2{60.0, c.dy});
        r.steps(2);
        auto* shape = dynamic_cast<eng::CollisionShape2D*>(m->rideZone()->get_node("shape"));
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(!shape->is_disabled(), c.open) << c.dy;
        // The layer is the same open or closed; only the shape's disabled flag opens the area.
        EXPECT_EQ(m->rideZone()->collision_layer(), 294944u);
    }
}

}  // namespace

namespace {

// Only a rideable kind has a ride point; its body turns the rider.
TEST(MonsterPatrol, ARideableKindNamesItsRidePoint) {
    MonsterRoom r;
    monsters::MonsterSettings s = *monsters::findKind(mfix::kPlain);
    s.rideable = true;
    auto* ridden = r.place(s, room::Room::cell(6, 6));
    auto* plain = r.place(mfix::kPlain, room::Room::cell(2, 10));
    r.steps(1);
    std::optional<eng::Vec2> at = ridden->ridePoint();
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(*at, ridden->get_global_position());
    EXPECT_FALSE(plain->ridePoint().has_value());
    EXPECT_TRUE(ridden->bodyRotation().has_value());
}

TEST(MonsterPatrol, AnAlwaysActiveKindStaysActiveThroughReset) {
    MonsterRoom r;
    monsters::MonsterSettings s = *monsters::findKind(mfix::kPlain);
    s.alwaysActive = true;
    auto* m = r.place(s, room::Room::cell(6, 6), 0.0, nullptr, false);
    // place() deactivates every monster before adding it and here does not wake it, so being
    // active comes from the setting alone. An ordinary kind would be asleep here and after
    // reset().
    EXPECT_TRUE(m->active());
    r.steps(2);
    m->reset();
    EXPECT_TRUE(m->active());
}

}  // namespace

namespace {

TEST(MonsterPatrol, FootstepsFallOnTheirWalkFrames) {
    MonsterRoom r;
    auto* m = r.place(mfix::kPlain, room::Room::cell(6, 2));
    MonsterRoom::holdSpeed(m, 40.0);
    r.steps(60);  // "walk": 4 frames at 8 a second, steps on 2 of them
    // One second plays 8 frames, two rounds of the four-frame walk, with two footsteps in each
    // round.
    EXPECT_EQ(m->footstepCount(), 4);
    auto* asleep = r.place(mfix::kPlain, room::Room::cell(2, 10), 0.0, nullptr, false);
    r.steps(60);
    EXPECT_EQ(asleep->footstepCount(), 0);
}

}  // namespace
