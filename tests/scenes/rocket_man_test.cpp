// The rocket man's two launchers wake, sleep, hide and come back with it.
#include <gtest/gtest.h>

#include "../monsters/monster_fixture.hpp"
#include "world/traps/rocket_launcher.hpp"
#include "world/world_kinds.hpp"

namespace {

// Places one monster asleep and takes it through waking, death, reset and waking again, checking
// after each call that both launchers beneath it have followed.
TEST(RocketMan, ItsLaunchersFollowItsLife) {
    mfix::MonsterRoom r;
    world::registerKinds();
    monsters::Monster* m = r.place("Scenes/monsters/RocketMan", room::Room::cell(6, 4), 0.0, nullptr, false);
    std::vector<world::RocketLauncher*> rockets;
    for (const char* n : {"rocket1", "rocket2"})
        if (auto* rl = dynamic_cast<world::RocketLauncher*>(m->get_node(n))) rockets.push_back(rl);
    // A missing or wrongly typed node is skipped above, so this count is what catches it.
    ASSERT_EQ(rockets.size(), 2u);
    for (auto* rl : rockets) EXPECT_FALSE(rl->active);
    m->activate();
    for (auto* rl : rockets) EXPECT_TRUE(rl->active);
    r.steps(30);
    m->die(game::Kill{true});
    for (auto* rl : rockets) {
        EXPECT_FALSE(rl->active);
        EXPECT_FALSE(rl->visible);
    }
    m->reset();
    // Reset is checked for visibility alone; firing again is expected only after the next
    // activate.
    for (auto* rl : rockets) EXPECT_TRUE(rl->visible);
    m->activate();
    for (auto* rl : rockets) EXPECT_TRUE(rl->active);
}

}  // namespace
