// The real player riding a real turtle: neither the dash that lands on its
// shell nor the dash that leaves it strikes it, though both pass through its
// hit area; a strike during any other dash does. A wall platform is ridden
// the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "level/level.hpp"
#include "monsters/monster.hpp"
#include "monsters/monster_scene.hpp"
#include "monsters/register_kinds.hpp"
#include "player/fixture.hpp"
#include "state/global.hpp"
#include "world/traps/floor_trap.hpp"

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

// A wall platform on the right wall, turned to face the room as the
// generator turns it there.
class PlatformRiding : public fixture::RoomOf<lvl::Level> {
protected:
    world::FloorTrap* platform = nullptr;
    std::vector<std::string> lines;

    void SetUp() override {
        fixture::RoomOf<lvl::Level>::SetUp();
        auto t = std::make_unique<world::FloorTrap>(world::FloorTrap::Look::Platform);
        t->set_position({384.0, 400.0});
        t->set_rotation(eng::PI);
        platform = t.get();
        level->add_child(std::move(t));
        steps(1);
        giveInput();
        eng::set_log_sink([this](const std::string& l) { lines.push_back(l); });
    }
    void TearDown() override {
        eng::set_log_sink(nullptr);
        fixture::RoomOf<lvl::Level>::TearDown();
    }
    void dashTo(eng::Vec2 target) {
        player->dash(target);
        stepUntil([&] { return player->is_dashing(); }, 3);
        stepUntil([&] { return !player->is_dashing(); }, 240);
    }
    int count(const char* line) const { return int(std::count(lines.begin(), lines.end(), line)); }
};

TEST_F(PlatformRiding, TheRiderStandsOnItsMarkAndItHearsOfEveryDash) {
    const eng::Vec2 mark = platform->get_node_as<eng::Node2D>("stuckPos")->get_global_position();
    ASSERT_NE(mark, platform->get_global_position());

    player->dash({383.0, 400.0});
    ASSERT_TRUE(player->dasher().futureStuckTo() == platform);
    EXPECT_EQ(platform->stuckDashHash(), player->currentDashHash()) << "the mounting dash is not marked";
    stepUntil([&] { return !player->is_dashing(); }, 240);
    ASSERT_TRUE(player->stuckTo() == platform);
    steps(2);
    EXPECT_EQ(player->get_global_position(), mark) << "he rides its origin, inside the wall";
    EXPECT_NEAR(fixture::angleDiff(player->get_rotation(), platform->get_rotation() + eng::PI), 0.0, 1e-12);
    EXPECT_EQ(count("STICK"), 2) << "chosen by the aim and landed on";
    EXPECT_EQ(count("UNSTUCK"), 0);

    // Off it to the far wall: the leaving dash is marked, and the landing lets go.
    steps(30);
    player->dash({1.0, 300.0});
    stepUntil([&] { return player->is_dashing(); }, 3);
    ASSERT_TRUE(player->is_dashing());
    EXPECT_EQ(platform->stuckDashHash(), player->currentDashHash()) << "the leaving dash is not marked";
    stepUntil([&] { return !player->is_dashing(); }, 240);
    EXPECT_FALSE(player->stuckTo() == platform);
    EXPECT_EQ(count("UNSTUCK"), 1);
}

}  // namespace
