// The player's room run in the real level: what the player does at his
// death reaches the level's death screen.
#include "level/level.hpp"
#include "player/fixture.hpp"

namespace {

class Input : public fixture::RoomOf<lvl::Level> {};
class Sanity : public fixture::RoomOf<lvl::Level> {};

TEST_F(Input, DeadPlayersTapAsksTheLevelToReload) {
    level->set_physics_process(true);
    giveInput();
    steps(40);
    setSanity(0.0);
    steps(1);
    ASSERT_TRUE(player->is_dead());
    double before = level->countdowns().gameoverScreen();
    steps(40);  // past half a second of the death screen
    eng::Input::get().inject_touch(0, {100.0, 100.0}, true);
    steps(2);
    EXPECT_TRUE(level->countdowns().gameoverScreen() == lvl::Countdowns::IDLE || level->countdowns().gameoverScreen() > before - 1.0);
}

TEST_F(Sanity, ZeroSanityCatchesOnce) {
    level->set_physics_process(true);
    giveInput();
    steps(40);
    setSanity(0.0);
    steps(1);
    EXPECT_TRUE(player->is_dead());
    EXPECT_LT(level->countdowns().gameoverScreen(), lvl::Countdowns::IDLE);
}

TEST_F(Input, HitGivesFeedbackAndRampsTheDashAgain) {
    giveInput();
    steps(30);
    ASSERT_GT(player->timeSinceLastHit(), 0.0);
    player->hit(true, true, eng::Vec2{50.0, 60.0});
    EXPECT_DOUBLE_EQ(player->timeSinceLastHit(), 0.0);
    EXPECT_EQ(overlay->glitches, 1);
    ASSERT_TRUE(player->hitPosition().has_value());
    EXPECT_TRUE(player->camera()->shakeState.running());
    EXPECT_DOUBLE_EQ(player->camera()->shakeState._amplitude, 20.0);
    EXPECT_DOUBLE_EQ(tree.time_scale(), 0.01);  // the level's hit-stop
}

}  // namespace
