// The level with the real player in it: what depends on his dash, his slow
// time and his camera.
#include "level_fixture.hpp"

#include "engine/particles.hpp"
#include "level/start_gate.hpp"
#include "../support/fake_player.hpp"
#include "player/level_camera.hpp"

namespace lvltest {
namespace {

constexpr double kStep = 1.0 / 60.0;
int stepsFor(double seconds) { return int(seconds / kStep + 0.5); }

using Rooms = LevelFixture;
using Lifecycle = LevelFixture;

TEST_F(Rooms, SavePointEnteredOnlyByALongDash) {
    build();
    auto tubNode = std::make_unique<lvl::SavePoint>();
    tubNode->set_position({300, 500});
    lvl::SavePoint* tub = tubNode.get();
    level->get_node("abovecontainer")->add_child(std::move(tubNode));
    steps(2);
    auto* splash = tub->get_node_as<eng::Particles2D>("particles");
    ASSERT_NE(splash, nullptr);
    tub->onAreaEntered(player, "strikeArea");  // not dashing
    EXPECT_FALSE(tub->entered);
    // A dasher whose dash began where the test says.
    FakePlayer dasher;
    dasher.dashing = true;
    dasher.dashStart_ = {310, 500};  // within 30 px
    tub->onAreaEntered(&dasher, "strikeArea");
    EXPECT_FALSE(tub->entered);
    dasher.dashStart_ = {300, 100};
    tub->onAreaEntered(&dasher, "willHit");
    EXPECT_FALSE(tub->entered);
    EXPECT_FALSE(splash->is_emitting());
    tub->onAreaEntered(&dasher, "strikeArea");
    EXPECT_TRUE(tub->entered);
    EXPECT_TRUE(splash->is_emitting()) << "the water splashes up as he lands in it";
    EXPECT_EQ(level->currentSavePoint(), tub);
    EXPECT_EQ(overlay->lastFlashText, "CHECKPOINT");
    int flashes = overlay->flashes;
    tub->onAreaEntered(&dasher, "strikeArea");
    EXPECT_EQ(overlay->flashes, flashes);
}

TEST_F(Lifecycle, HitStopRunsInRealTimeAndRespectsSlowTime) {
    build();
    steps(2);
    level->slightPause(true);
    EXPECT_DOUBLE_EQ(tree.time_scale(), 0.01);
    int n = stepsUntil([&] { return level->countdowns().pausedTime() == lvl::Countdowns::IDLE; });
    EXPECT_EQ(n, stepsFor(0.25));
    EXPECT_DOUBLE_EQ(tree.time_scale(), 1.0);

    // Started without slow time, it runs a quarter second of frame time.
    level->slightPause(false);
    EXPECT_DOUBLE_EQ(tree.time_scale(), 1.0);
    n = stepsUntil([&] { return level->countdowns().pausedTime() == lvl::Countdowns::IDLE; });
    EXPECT_EQ(n, stepsFor(0.25));

    // Ending while the player's slow time is on leaves the slow scale.
    level->slightPause(true);
    player->slowTime().begin();
    stepsUntil([&] { return level->countdowns().pausedTime() == lvl::Countdowns::IDLE; });
    EXPECT_DOUBLE_EQ(tree.time_scale(), 0.01);
}

TEST_F(LevelFixture, IntroClosesTheGateDashesInAndGivesThePlayerBack) {
    lvl::StartGate* gate = nullptr;
    build([&](lvl::Level& l) {
        gate = addStartGate(l);
    });
    auto* cam = dynamic_cast<player::LevelCamera*>(level->camera());
    ASSERT_NE(cam, nullptr);
    eng::Vec2 start = gate->ogPos;
    EXPECT_DOUBLE_EQ(cam->baseZoom.x, gate->defaultZoom.x * 0.5);  // twice as close
    EXPECT_FALSE(gate->ended);
    int n = stepsUntil([&] { return gate->ended; }, 600);
    // The opening fade, the gate's closing and the dash-in.
    EXPECT_EQ(n, stepsFor(lvl::LevelOverlay::DOTS_TIME + lvl::StartGate::START_TIME + lvl::StartGate::START2_TIME));
    EXPECT_EQ(player->get_position(), start);
    EXPECT_DOUBLE_EQ(cam->baseZoom.x, gate->defaultZoom.x);
    EXPECT_TRUE(level->started());
    steps(10);
    EXPECT_EQ(player->get_position(), start);  // no longer held on the figure
}

}  // namespace
}  // namespace lvltest
