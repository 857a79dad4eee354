// The first boss arena as the game builds it: a death reloads it whole, and
// the boss's death leads through the victory screen to the next story entry.
#include <gtest/gtest.h>

#include "arena_scene_fixture.hpp"

#include "bosses/deredido.hpp"
#include "game/player_api.hpp"
#include "game/types.hpp"

namespace storytest {
namespace {

class BossArenaTest : public ArenaSceneTest<bosses::Deredido> {
protected:
    void SetUp() override {
        ArenaSceneTest::SetUp();
        // Straight into the fight.
        ASSERT_NE(openArena("boss1arena", &state::GameState::sawDeredido, true), nullptr);
    }
};

TEST_F(BossArenaTest, ADeathReloadsTheArenaWhole) {
    lvl::Level* first = level();
    EXPECT_TRUE(first->hardReload());
    boss()->hit(40.0);
    boss()->tentacles()[0]->queue_free();
    auto* p = game::api<game::PlayerApi>(first->playerNode());
    ASSERT_NE(p, nullptr);
    game->steps(60);  // past the grace of a new life
    p->die(game::Kill::by(first).exploding());
    ASSERT_TRUE(p->is_dead());
    // The death screen runs out and the scene is built anew.
    ASSERT_GT(game->stepsUntil([&] { return boss() && boss()->hp() == 130.0; }, 1200), 0);
    EXPECT_EQ(boss()->tentacles().size(), size_t(bosses::Deredido::TENTACLES));
    EXPECT_EQ(game->game().scriptPointer, entry);
}

TEST_F(BossArenaTest, TheBossDeathLeadsToTheNextStoryEntry) {
    boss()->hit(boss()->hp());
    game->steps(1);
    ASSERT_TRUE(boss()->dead());
    EXPECT_TRUE(level()->bossDying());
    ASSERT_GT(game->stepsUntil([&] { return game->game().scriptPointer == entry + 1; }, 1800), 0);
}

TEST_F(BossArenaTest, TheFightHoldsItsZoom) { EXPECT_TRUE(zoomRequestsAreIgnored()); }

}  // namespace
}  // namespace storytest
