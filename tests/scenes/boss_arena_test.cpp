// The first boss arena as the game builds it: a death reloads it whole, and
// the boss's death leads through the victory screen to the next story entry.
#include "level_scene_fixture.hpp"

#include "bosses/deredido.hpp"
#include "game/player_api.hpp"
#include "game/types.hpp"

namespace {

constexpr int kArenaEntry = 23;

class BossArenaTest : public AllKindsLevelTest {
protected:
    void SetUp() override {
        AllKindsLevelTest::SetUp();
        global->game.scriptPointer = kArenaEntry;
        global->game.sawDeredido = true;  // straight into the fight
        ASSERT_TRUE(tree.change_scene("boss1arena"));
        steps(2);
        ASSERT_NE(boss(), nullptr);
    }
    bosses::Deredido* boss() const {
        return level() ? dynamic_cast<bosses::Deredido*>(level()->get_node("boss")) : nullptr;
    }
};

TEST_F(BossArenaTest, ADeathReloadsTheArenaWhole) {
    lvl::Level* first = level();
    EXPECT_TRUE(first->hardReload);
    boss()->hit(40.0);
    boss()->tentacles()[0]->queue_free();
    auto* p = game::api<game::PlayerApi>(first->playerNode());
    ASSERT_NE(p, nullptr);
    steps(60);  // past the grace of a new life
    p->die(game::Kill::by(first).exploding());
    ASSERT_TRUE(p->is_dead());
    // The death screen runs out and the scene is built anew.
    ASSERT_GT(stepsUntil([&] { return boss() && boss()->hp() == 130.0; }, 1200), 0);
    EXPECT_EQ(boss()->tentacles().size(), size_t(bosses::Deredido::TENTACLES));
    EXPECT_EQ(global->game.scriptPointer, kArenaEntry);
}

TEST_F(BossArenaTest, TheBossDeathLeadsToTheNextStoryEntry) {
    boss()->hit(boss()->hp());
    steps(1);
    ASSERT_TRUE(boss()->dead());
    EXPECT_TRUE(level()->bossDying());
    ASSERT_GT(stepsUntil([&] { return global->game.scriptPointer == kArenaEntry + 1; }, 1800), 0);
}

}  // namespace
