// The real player riding a real turtle: neither the dash that lands on its
// shell nor the dash that leaves it strikes it, though both pass through its
// hit area; a strike during any other dash does.
#include <gtest/gtest.h>

#include "level/level.hpp"
#include "monsters/monster.hpp"
#include "monsters/monster_scene.hpp"
#include "monsters/register_kinds.hpp"
#include "player/fixture.hpp"
#include "state/global.hpp"

namespace {

class Riding : public fixture::RoomOf<lvl::Level> {
protected:
    monsters::Monster* turtle = nullptr;

    void SetUp() override {
        fixture::RoomOf<lvl::Level>::SetUp();
        state::installGlobal(tree);  // the monster finds its player through it
        monsters::registerKinds();
        auto m = monsters::MonsterScene::build(*monsters::findKind("Scenes/monsters/TurtleMonster"));
        m->set_position({200.0, 400.0});
        m->set_rotation(eng::PI / 2.0);  // its back to the player on the left wall
        turtle = m.get();
        level->add_child(std::move(m));
        level->registry().monsters().emplace_back(turtle);
        level->addMonster();
        turtle->deactivate();  // stays where it is put
        steps(30);  // past the grace a fresh monster has against blows
        giveInput();
    }
    void dashTo(eng::Vec2 target) {
        player->dash(target);
        stepUntil([&] { return player->is_dashing(); }, 3);
        stepUntil([&] { return !player->is_dashing(); }, 240);
    }
};

TEST_F(Riding, TheRiddenMonsterIsSparedByTheDashesThatMountAndLeaveIt) {
    dashTo({383.0, 400.0});
    ASSERT_TRUE(player->stuckTo() == turtle) << "the dash ends on the shell";
    EXPECT_FALSE(turtle->dead()) << "landing on it is no strike";
    steps(30);

    // Off its back to the far wall: the dash starts inside its hit area.
    dashTo({383.0, 300.0});
    EXPECT_FALSE(player->stuckTo() == turtle);
    EXPECT_FALSE(turtle->dead()) << "leaving it is no strike";

    // Only those dashes: a strike by any other dash counts.
    player->dash({1.0, 200.0});
    stepUntil([&] { return player->is_dashing(); }, 3);
    ASSERT_TRUE(player->is_dashing());
    turtle->die(game::Kill{});
    EXPECT_TRUE(turtle->dead());
}

}  // namespace
