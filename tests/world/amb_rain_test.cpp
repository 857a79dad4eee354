// The rain: dry and wet spells to the step, the sound's fades, and drops that
// land only on free floor.
#include "amb_fixture.hpp"
#include "world/ambience/rain.hpp"
#include "world/ambience/rain_drop.hpp"

namespace ambtest {
namespace {

// Checks the rain's cycle of dry and wet spells, the fades of its sound and where its drops land.
// After start() the rain counts a dry spell, switches itself on, counts a wet spell and draws the
// next dry one; tests that need rain at once call activate() straight after start(). Drops come
// from the pool in the fake services, so drops() reads them there and not among the rain's
// children.
class RainTest : public AmbienceTest {
protected:
    world::Rain* rain = nullptr;
    void SetUp() override {
        AmbienceTest::SetUp();
        rain = add<world::Rain>("Scenes/rain", {0, 0});
    }
    std::vector<world::RainDrop*> drops() {
        std::vector<world::RainDrop*> out;
        for (eng::Node2D* n : fake.pooled[state::PoolKind::RainDrop])
            if (auto* d = dynamic_cast<world::RainDrop*>(n)) out.push_back(d);
        return out;
    }
    // Walls on every cell around the rain but one column of free floor.
    void wallsBut(int freeColumn) {
        // These cells of 32 units span x from -320 to 352 and y from -800 to 832, which covers the
        // view around the origin.
        for (int x = -10; x <= 10; ++x)
            for (int y = -25; y <= 25; ++y)
                if (x != freeColumn) walls->set_cell(x, y, 0);
    }
};

TEST_F(RainTest, NothingBeforeStart) {
    steps(120);
    EXPECT_FALSE(rain->active());
    EXPECT_DOUBLE_EQ(rain->inactive_for, 0.0);
}

TEST_F(RainTest, TheFirstDrySpellIsTheGeneratorsThenThirtySecondsOfRain) {
    rain->setFirstDrySpell(45);
    rain->start();
    EXPECT_DOUBLE_EQ(rain->time_to_be_inactive(), 45.0);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(rain->sheet(i)->visible);
    // A spell ends only when its time is exceeded: 2700 steps make 45 s and it is still dry, the
    // next one brings the rain.
    steps(45 * 60);
    EXPECT_FALSE(rain->active());
    steps(1);  // past 45 s
    EXPECT_TRUE(rain->active());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(rain->sheet(i)->visible);
    steps(30 * 60);
    EXPECT_TRUE(rain->active());
    steps(1);  // past 30 s
    EXPECT_FALSE(rain->active());
    // The next dry spell is drawn: 30 to 59 s.
    EXPECT_GE(rain->time_to_be_inactive(), 30.0);
    EXPECT_LE(rain->time_to_be_inactive(), 59.0);
    EXPECT_EQ(rain->time_to_be_inactive(), std::floor(rain->time_to_be_inactive()));
}

TEST_F(RainTest, DrawnDrySpellsStayInRange) {
    for (int i = 0; i < 200; ++i) {
        rain->deactivate();
        EXPECT_GE(rain->time_to_be_inactive(), 30.0);
        EXPECT_LE(rain->time_to_be_inactive(), 59.0);
    }
}

TEST_F(RainTest, TheSoundFadesInAndOut) {
    rain->start();
    rain->activate();
    EXPECT_DOUBLE_EQ(rain->sound()->get_volume_db(), -30.0);
    steps(1);
    EXPECT_DOUBLE_EQ(rain->sound()->get_volume_db(), -24.0);  // a fifth of the way up
    steps(60);
    // Closing a fifth of the remaining gap each step would still leave about -0.00004 dB after 61
    // steps, so the volume must land on 0 itself.
    EXPECT_DOUBLE_EQ(rain->sound()->get_volume_db(), 0.0);
    rain->deactivate();
    steps(1);
    EXPECT_DOUBLE_EQ(rain->sound()->get_volume_db(), -6.0);
    steps(60);
    EXPECT_FALSE(rain->sound()->is_playing());
}

TEST_F(RainTest, ADropFallsEverySecondStep) {
    rain->start();
    rain->activate();
    steps(100);
    EXPECT_EQ(fake.poolCalls[state::PoolKind::RainDrop], 50);
    EXPECT_EQ(drops().size(), 20u);  // the pool's twenty, reused oldest first
}

TEST_F(RainTest, DropsNeverStartOnAWall) {
    wallsBut(2);
    // Off the origin, a drop's local and global positions fall in different cells. The free column
    // covers global x 64 to 96, which is local 24 to 56, so a wall lookup with the local position
    // would pick wrong cells.
    rain->set_position({40, 20});
    rain->start();
    rain->activate();
    steps(400);
    int played = 0;
    for (world::RainDrop* d : drops()) {
        // A finished splash rests on its last frame, not on 0, so it is still checked below.
        if (!d->playing && d->frame == 0) continue;  // every try met a wall
        ++played;
        EXPECT_LT(walls->get_cell_at_global(d->get_global_position()), 0) << d->get_position().x << "," << d->get_position().y;
        EXPECT_GE(d->get_scale().x, 0.5);
        EXPECT_LT(d->get_scale().x, 1.5);
    }
    // Without this the test would pass when every drop had been skipped.
    EXPECT_GT(played, 0);
}

TEST_F(RainTest, WithWallsEverywhereADropStaysWhereItWas) {
    // Column 99 lies outside the filled range of -10 to 10, so no cell in it stays free.
    wallsBut(99);
    rain->start();
    rain->activate();
    steps(40);
    ASSERT_FALSE(drops().empty());
    for (world::RainDrop* d : drops()) {
        EXPECT_TRUE(d->visible);
        EXPECT_EQ(d->frame, 0);
        EXPECT_FALSE(d->playing);
        EXPECT_EQ(d->get_position(), (eng::Vec2{0, 0}));
    }
}

TEST_F(RainTest, WithoutAWallMapDropsAreNeverPlayed) {
    // The rain finds its wall map by name, so renaming it is the same as having none. No map
    // counts as no free floor.
    walls->set_name("NotWalls");
    rain->start();
    rain->activate();
    steps(40);
    ASSERT_FALSE(drops().empty());
    for (world::RainDrop* d : drops()) {
        EXPECT_EQ(d->frame, 0);
        EXPECT_FALSE(d->playing);
    }
}

TEST_F(RainTest, TheArenaRainLastsAsLongAsAsked) {
    rain->time_to_be_active(30000);
    rain->time_to_be_inactive(0);
    rain->start();
    rain->activate();
    // A full minute, twice the usual 30 s of rain.
    steps(60 * 60);
    EXPECT_TRUE(rain->active());
}

TEST(RainDrop, ASplashPlaysItsRingOnce) {
    world::RainDrop d;
    d.play();
    // No tree runs here, so the drop is driven by hand; its ring must be over within 30 / 60 = 0.5
    // s.
    for (int i = 0; i < 30; ++i) d._process(1.0 / 60);
    EXPECT_FALSE(d.playing);
    EXPECT_EQ(d.frame, world::RainDrop::FRAMES - 1);
    d.set_frame(0);
    EXPECT_EQ(d.frame, 0);
}

}  // namespace
}  // namespace ambtest
