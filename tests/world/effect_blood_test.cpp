// Blood bursts, droplets, gore chunks and the stains they leave on walls.
#include "world/props/blood_drop.hpp"
#include "world/props/gore_chunk.hpp"
#include "world/props/splatter.hpp"
#include "world/props/wall_stain.hpp"
#include "engine/camera.hpp"
#include "engine/view_scaler.hpp"
#include "props_fixture.hpp"

using namespace props_test;

namespace {

struct Blood : Room {
    // The step after adding lets the splatter take its place in the tree before a test drives it.
    world::Splatter* splat(eng::Vec2 at, double rotation = 0.0) {
        auto* s = make<world::Splatter>("Scenes/splatter", at);
        s->set_rotation(rotation);
        steps(1);
        return s;
    }
    // Stains are looked for among the direct children of the wall map, which is where paintWall
    // leaves them.
    std::vector<world::WallStain*> stains() {
        std::vector<world::WallStain*> out;
        for (const auto& c : level->walls->children())
            if (auto* s = dynamic_cast<world::WallStain*>(c.get())) out.push_back(s);
        return out;
    }
    // Matches by the cell a stain's position falls in, so a stain counts for the cell it lies on
    // and not for the one that was hit.
    int stainsAt(eng::Vec2i cell) {
        int n = 0;
        for (auto* s : stains())
            if (level->walls->world_to_map(s->get_position()) == cell) ++n;
        return n;
    }
};

// A burst has 32 sprites. At speed 4 they come 12 a step: 12, 24, then 32, as the last step stops
// at the total. At speed 1 they come 3 a step, so ten steps give 30 and the eleventh ends it.
TEST_F(Blood, BurstThrowsItsSpritesAtTheSpeedsPace) {
    struct Case {
        double speed;
        int perStep, stepsToEnd;
    };
    for (Case c : {Case{4.0, 12, 3}, Case{1.0, 3, 11}}) {
        auto* s = splat({150, 300});
        s->speed(c.speed);
        s->recalcSpeeds();
        EXPECT_EQ(s->splattersPerLoop, c.perStep);
        s->splatter(false);
        steps(1);
        EXPECT_EQ(s->c, c.perStep);
        // One step has been run already, so this stops one short of the end, at 24 or 30 sprites.
        steps(c.stepsToEnd - 2);
        EXPECT_LT(s->c, 32);
        steps(1);
        EXPECT_EQ(s->c, 32);
        // The removal is carried out by the step that follows, so the next case starts without
        // this splatter.
        s->queue_free();
        steps(1);
    }
}

TEST_F(Blood, TrailIntoAWallHidesAndCutsItsSprites) {
    // The right wall is 100 px away along the trail.
    auto* s = splat({284, 300});
    // The rotation is 0, so the trail runs along x and a sprite's own x is its distance from the
    // splatter.
    s->splatter();
    steps(3);
    ASSERT_EQ(s->c, 32);
    EXPECT_LT(s->maxX, 140.0);
    int hidden = 0;
    for (int n = 1; n <= 22; ++n) hidden += !s->sprite(n)->visible;
    EXPECT_GT(hidden, 0);
    // Later sprites land no farther than the cut plus their jitter: the
    // trail that would reach 308 px stops at the wall.
    steps(120);
    // The sprites must have landed before their places are judged; one still in flight could pass
    // the bound by being on its way.
    EXPECT_EQ(s->inFlight(), 0u);
    for (int n = 1; n <= 22; ++n) EXPECT_LT(s->sprite(n)->get_position().x, 150.0) << n;
}

TEST_F(Blood, StainsEachWallCellOnceWithItsNeighbours) {
    auto* s = splat({284, 300});
    s->splatter();
    steps(120);
    // A reference to the live list, so it grows with later bursts. That is why the size and a copy
    // are taken before the second one.
    const auto& listed = fake.state.wallTileBloodPositions;
    ASSERT_FALSE(listed.empty());
    for (const eng::Vec2i& w : listed) {
        EXPECT_EQ(w.x, kCols);
        EXPECT_GE(stainsAt(w), 1);
        // A hit also stains the cells above or below; one of the two is enough, since a neighbour
        // may not get one.
        EXPECT_GE(stainsAt({w.x, w.y - 1}) + stainsAt({w.x, w.y + 1}), 1);
    }
    size_t listedBefore = listed.size();
    size_t stainsBefore = stains().size();
    // A second burst into the same cells adds no centre stains there.
    s->resetImmediate();
    // The stains and the list outlast the effect's reset (and the level's).
    EXPECT_EQ(stains().size(), stainsBefore);
    EXPECT_EQ(listed.size(), listedBefore);
    std::vector<eng::Vec2i> keep = listed;
    s->splatter();
    steps(120);
    // The second burst may add new cells, but a cell that was already listed must not appear
    // again.
    for (const eng::Vec2i& w : keep) EXPECT_EQ(std::count(listed.begin(), listed.end(), w), 1);
    EXPECT_GE(listed.size(), listedBefore);
    EXPECT_GE(stains().size(), stainsBefore);
}

// The tile's kind decides which frames are allowed, its flips and transpose how far the stain is
// turned. Any frame of the set is accepted, as the test does not fix which one is picked.
TEST_F(Blood, StainFramesAndTurnsFollowTheTile) {
    eng::Node2D probe;
    level->add_child(std::make_unique<eng::Node2D>("probe"));
    auto* at = level->get_node_as<eng::Node2D>("probe");
    struct Case {
        eng::Vec2i cell;
        int tile;
        bool flipX, flipY, transpose;
        std::vector<int> frames;
        double rotation;
    };
    const std::vector<Case> cases = {
        {{-1, 5}, kWall, true, false, false, {0, 1, 6, 7, 12}, eng::PI},   // the left wall, mirrored
        {{kCols, 5}, kWall, false, false, false, {0, 1, 6, 7, 12}, 0.0},  // the right wall
        {{4, -1}, kWall, false, false, true, {0, 1, 6, 7, 12}, eng::PI / 2},
        {{6, kRows}, kWall, false, true, true, {0, 1, 6, 7, 12}, eng::PI * 1.5},
        {{3, 3}, kCornerUL, true, false, false, {2, 8, 13}, 0.0},  // a corner never takes the half turn
        {{3, 7}, kCornerUL, false, true, true, {2, 8, 13}, eng::PI / 2},
    };
    for (const Case& c : cases) {
        level->walls->set_cell(c.cell.x, c.cell.y, c.tile, c.flipX, c.flipY, c.transpose);
        // map_to_world gives the cell's corner; 16 px each way leads to its middle, clear of the
        // borders to other cells.
        at->set_position(level->walls->map_to_world(c.cell) + eng::Vec2{16, 16});
        world::paintWall(*at, {1, 0, 0, 1});
        world::WallStain* centre = nullptr;
        // Stains of earlier cases are still there, so the search goes by cell; if several lie on
        // it, the last one is used.
        for (auto* s : stains())
            if (level->walls->world_to_map(s->get_position()) == c.cell) centre = s;
        ASSERT_NE(centre, nullptr) << c.cell.x << "," << c.cell.y;
        EXPECT_NE(std::find(c.frames.begin(), c.frames.end(), centre->frame), c.frames.end());
        EXPECT_NEAR(centre->get_rotation(), c.rotation, 1e-9) << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(centre->z_index, 200);
        EXPECT_EQ(centre->name(), "blood");
    }
}

TEST_F(Blood, FloorDoorsAndBlackFillTakeNoStain) {
    level->add_child(std::make_unique<eng::Node2D>("probe"));
    auto* at = level->get_node_as<eng::Node2D>("probe");
    level->walls->set_cell(2, 2, kBlack);
    level->walls->set_cell(4, 2, 5);  // an inner corner
    // Cell 6,6 is left as the room made it and stands for the floor; the other two were set just
    // above.
    for (eng::Vec2i c : {eng::Vec2i{6, 6}, eng::Vec2i{2, 2}, eng::Vec2i{4, 2}}) {
        at->set_position(level->walls->map_to_world(c) + eng::Vec2{16, 16});
        world::paintWall(*at, {1, 1, 1, 1});
    }
    EXPECT_TRUE(stains().empty());
    EXPECT_TRUE(fake.state.wallTileBloodPositions.empty());
}

// A second call leaves the sprite count at 32 but throws another ten blobs, which the pool's list
// shows as 10 and then 20.
TEST_F(Blood, SecondSplatterOnlySparksAndThrowsMoreGore) {
    auto* s = splat({150, 300});
    s->splatter();
    steps(5);
    EXPECT_EQ(s->c, 32);
    EXPECT_EQ(fake.pooled[state::PoolKind::Blob].size(), 10u);
    s->splatter();
    steps(5);
    EXPECT_EQ(s->c, 32);
    EXPECT_EQ(fake.pooled[state::PoolKind::Blob].size(), 20u);
}

TEST_F(Blood, OffScreenItWaitsButThrowsGoreAtOnce) {
    auto* s = splat({150, 300});
    s->forceOnScreen = false;
    s->squirt();
    // A squirt asked for out of view is dropped, while a splatter is remembered: its gore flies at
    // once and its sprites wait.
    EXPECT_FALSE(s->squirting);
    s->splatter();
    EXPECT_EQ(fake.pooled[state::PoolKind::Blob].size(), 10u);
    steps(10);
    EXPECT_EQ(s->c, 0);
    s->forceOnScreen = true;
    // No second splatter call is made; coming into view is enough to release the waiting burst.
    steps(3);
    EXPECT_EQ(s->c, 32);
}

// A real camera the game's services hand out, as the level's is.
struct ViewCamera : eng::Camera2D, StubCamera {
    ViewCamera() : eng::Camera2D("camera") {}
    double currentZoom() const override { return get_zoom().x; }
    eng::Vec2 screenCenter() const override { return get_camera_screen_center(); }
};

// A sleeping splatter at `at`, bursting: half the base view and the margin
// away the camera leaves it waiting; one less and it bursts.
void burstsWhenTheViewReaches(eng::Camera2D& cam, world::Splatter& s, eng::Vec2 at) {
    const double reach = eng::kBaseViewSize.x * 0.5 + world::Splatter::kOnScreenMargin;
    cam.set_position(at - eng::Vec2{reach + 1.0, 0});
    s.get_tree()->step();
    EXPECT_EQ(s.c, 0);
    // Exactly at the reach counts as in view, and the burst has to begin within this single step,
    // without a step lost on waking.
    cam.set_position(at - eng::Vec2{reach, 0});
    s.get_tree()->step();
    EXPECT_GT(s.c, 0);
    EXPECT_FALSE(s.is_sleeping());
}

TEST_F(Blood, OffScreenItSleepsAndWakesOnTheStepTheViewReachesIt) {
    auto* cam = level->make_child<ViewCamera>();
    cam->make_current();
    fake.cameraNode = cam;
    const eng::Vec2 at{150, 300};
    // Placed before the splatter is made, so it is far out of view from its first step.
    cam->set_position(at - eng::Vec2{2000, 0});
    auto* s = splat(at);
    s->splatter(false);
    steps(2);
    EXPECT_TRUE(s->is_sleeping());
    EXPECT_EQ(s->c, 0);
    // An uneven zoom leaves the view's reach unknown: it looks every step.
    cam->set_zoom({1.0, 1.5});
    steps(1);
    EXPECT_FALSE(s->is_sleeping());
    // An even zoom makes the reach known again, and one step is enough to send it back to sleep.
    cam->set_zoom({1.0, 1.0});
    steps(1);
    ASSERT_TRUE(s->is_sleeping());
    burstsWhenTheViewReaches(*cam, *s, at);
}

// One a step adds (a monster's death) is settled at that step's end: off
// screen it is asleep before its first step, and still bursts on the step
// the view reaches it; in view it stays awake.
TEST_F(Blood, OneAddedByAStepSleepsFromThatStepsEndWhenOffScreen) {
    auto* cam = level->make_child<ViewCamera>();
    cam->make_current();
    fake.cameraNode = cam;
    const eng::Vec2 at{150, 300};
    // Takes the raw pointer before ownership moves into the queue. The position is set first too,
    // because the step that adds the node also decides from it whether to sleep.
    auto add = [&] {
        std::unique_ptr<eng::Node> n = game::makeKind("Scenes/splatter");
        auto* s = dynamic_cast<world::Splatter*>(n.get());
        if (s) s->set_position(at);
        tree.queue_add(level, std::move(n));
        steps(1);
        return s;
    };
    cam->set_position(at);
    world::Splatter* seen = add();
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(seen->is_sleeping());

    cam->set_position(at - eng::Vec2{2000, 0});
    world::Splatter* s = add();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->is_inside_tree());
    EXPECT_TRUE(s->is_sleeping());
    // Called on a sleeping splatter, which has to keep the request until the view arrives.
    s->splatter(false);
    burstsWhenTheViewReaches(*cam, *s, at);
}

TEST_F(Blood, SquirtMakesAboutTwentyDropletsInASecond) {
    auto* s = splat({150, 300});
    s->squirt();
    int made = 0;
    size_t last = 0;
    // 90 steps are 1.5 s, which leaves half a second after the squirt for the last droplets to go.
    for (int i = 0; i < 90; ++i) {
        steps(1);
        // Only rises in the live count are added up. A droplet that appears in the step another
        // one vanishes does not show, so the total is accepted from 18 to 22.
        if (s->droplets() > last) made += int(s->droplets() - last);
        last = s->droplets();
    }
    EXPECT_GE(made, 18);
    EXPECT_LE(made, 22);
    EXPECT_EQ(s->droplets(), 0u);
}

TEST_F(Blood, FadingResetClearsAfterASecondWithoutSparks) {
    auto* s = splat({150, 300});
    s->splatter();
    steps(10);
    s->reset();
    // The fade takes 60 steps. At 59 the sprites are nearly invisible but still counted; the next
    // step clears them.
    steps(59);
    EXPECT_EQ(s->c, 32);
    EXPECT_LT(s->modulate.a, 0.1f);
    steps(1);
    EXPECT_EQ(s->c, 0);
    EXPECT_FALSE(s->sparksShown);
    // The two resets differ: the fading one leaves sparksShown off, the immediate one turns it on
    // again.
    s->resetImmediate();
    EXPECT_TRUE(s->sparksShown);
}

TEST_F(Blood, FarPlayerHidesTheBurstForGood) {
    auto* s = splat({150, 300});
    s->splatter();
    steps(60);
    EXPECT_TRUE(s->sprite(3)->visible);
    // 2100 px below the splatter. The burst is given up and not just hidden, so walking back does
    // not bring the sprites into view again.
    player->set_position({150, 2400});
    steps(1);
    EXPECT_FALSE(s->sprite(3)->visible);
    EXPECT_EQ(s->burstSprites(), 0u);
    player->set_position({150, 300});
    steps(1);
    EXPECT_FALSE(s->sprite(3)->visible);
}

TEST_F(Blood, GoreChunkJumpsToItsResetPlaceAndFliesOn) {
    auto* blob = dynamic_cast<world::PhysicsBlob*>(fake.createPooled(state::PoolKind::Blob, level));
    ASSERT_NE(blob, nullptr);
    world::GoreChunk* p = blob->piece();
    p->set_rotation(1.0);
    // The jump is only requested here; the next step carries it out and empties the field.
    p->reset_state = eng::Vec2{100, 200};
    // Given before the jump has happened, so this shows that the jump does not wipe out the
    // motion. The piece is turned by 1 radian, yet y stays at 200, so the push follows the world's
    // axes and not the piece's own.
    p->apply_central_impulse({300, 0});
    steps(1);
    EXPECT_FALSE(p->reset_state);
    EXPECT_GT(p->get_global_position().x, 100.0);
    EXPECT_NEAR(p->get_global_position().y, 200.0, 1e-6);
}

}  // namespace
