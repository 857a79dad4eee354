// The third arena's files build with the game's own kinds: the boss's body
// with its holes, feelers, rider and intro, and the arena around it.
#include <gtest/gtest.h>

#include "arena_scene_fixture.hpp"

#include "app/game_setup.hpp"
#include "bosses/zivhos.hpp"
#include "engine/animation_player.hpp"
#include "engine/scene_file.hpp"
#include "game/kinds.hpp"
#include "game/monster_api.hpp"
#include "game/player_api.hpp"
#include "game/types.hpp"
#include "monsters/slime_blob.hpp"
#include "player/player.hpp"
#include "sight/vision.hpp"

namespace {

TEST(Boss3Arena, TheBossFileBuildsEveryPartItsFightUses) {
    cling::register_scenes();
    // The returned owner must outlive every check below, since boss and the parts found under it
    // are only borrowed pointers.
    auto made = game::makeKind("Scenes/Bosses/zivhos");
    auto* boss = dynamic_cast<bosses::Zivhos*>(made.get());
    ASSERT_NE(boss, nullptr);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(boss->feeler(i), nullptr) << i;
        EXPECT_NE(boss->get_node_as<game::SpitHoleApi>("bodySprites/tail/hole" + std::to_string(i)), nullptr) << i;
    }
    EXPECT_NE(boss->get_node_as<game::MonsterApi>("bodySprites/Monster"), nullptr);
    EXPECT_NE(boss->get_node_as<sight::Vision>("vision"), nullptr);
    auto* main = boss->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    ASSERT_NE(main, nullptr);
    // Animations are looked up by string, so a renamed one would still compile; the check catches
    // it here.
    for (const char* a : {"walk", "eat", "visionReady", "roar"}) EXPECT_TRUE(main->has_animation(a)) << a;
    auto* second = boss->get_node_as<eng::AnimationPlayer>("AnimationPlayer2");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->has_animation("intro"));
}

class Boss3ArenaTest : public storytest::ArenaSceneTest<bosses::Zivhos> {
protected:
    void SetUp() override {
        // The base set-up comes first because openArena works on the game it prepares. Passing
        // true marks the boss as already met, which skips the intro.
        ArenaSceneTest::SetUp();
        // Straight into the fight.
        ASSERT_NE(openArena("boss3arena", &state::GameState::sawZivhos, true), nullptr);
    }
    // Looked up afresh on each call, because a reload replaces the boss and its rider and would
    // leave a kept pointer dangling.
    eng::Node* rider() const { return boss() ? boss()->get_node("bodySprites/Monster") : nullptr; }
};

TEST_F(Boss3ArenaTest, TheArenaHoldsItsReEntryPointsAndNeverCountsAsCleared) {
    for (int i = 0; i < 10; ++i) EXPECT_NE(level()->get_node("respawn" + std::to_string(i)), nullptr) << i;
    EXPECT_EQ(level()->registry().currentRoomMonsters(), 99999);
    EXPECT_TRUE(level()->hardReload());
}

TEST_F(Boss3ArenaTest, ADeathReloadsTheArenaWhole) {
    lvl::Level* first = level();
    // One rider kill costs 10 of the 30 hit points. The hurt boss at 20 can then be told from a
    // fresh one at 30, which is how the wait below recognises the reload.
    boss()->childDied(rider());
    ASSERT_EQ(boss()->hp(), 20.0);
    auto* p = game::api<game::PlayerApi>(first->playerNode());
    ASSERT_NE(p, nullptr);
    game->steps(60);  // past the grace of a new life
    p->die(game::Kill::by(first).exploding());
    ASSERT_TRUE(p->is_dead());
    // The null check matters while the old arena is gone and the new one has no boss yet.
    ASSERT_GT(game->stepsUntil([&] { return boss() && boss()->hp() == 30.0; }, 1200), 0);
    // A death replays the same story entry and does not advance it.
    EXPECT_EQ(game->game().scriptPointer, entry);
}

TEST_F(Boss3ArenaTest, ThreeRiderKillsLeadToTheNextStoryEntry) {
    // Three kills at 10 points each take the boss from 30 to 0.
    for (int i = 0; i < 3; ++i) boss()->childDied(rider());
    game->steps(1);
    ASSERT_TRUE(boss()->dead());
    EXPECT_TRUE(level()->bossDying());
    ASSERT_GT(game->stepsUntil([&] { return game->game().scriptPointer == entry + 1; }, 1800), 0);
}

// The boss's slime catches the player through its cone, as a slug's does,
// once the boss has crawled a second since its last catch.
TEST_F(Boss3ArenaTest, ItsSlimeCatchesThePlayerThroughItsCone) {
    auto* p = dynamic_cast<player::Player*>(playerNode());
    ASSERT_NE(p, nullptr);
    // Two blobs give a trail to choose from, and 1.5 s is past the second of crawling a new catch
    // needs.
    ASSERT_GT(game->stepsUntil([&] { return boss()->slimeCount() >= 2 && boss()->timeSinceSlime() > 1.5; },
                               storytest::framesFor(20.0)),
              0);
    // The trail's blob farthest behind it, well clear of its body.
    monsters::SlimeBlob* blob = nullptr;
    double far = 0.0;
    // The blobs are children of the level, not of the boss. Hidden ones are skipped.
    for (const auto& c : level()->children())
        if (auto* b = dynamic_cast<monsters::SlimeBlob*>(c.get()); b && b->visible) {
            const double d = b->get_global_position().distance_to(boss()->get_global_position());
            if (d > far) far = d, blob = b;
        }
    ASSERT_NE(blob, nullptr);
    // With over 100 px between them, a catch here comes from the slime and not from the boss's
    // body.
    ASSERT_GT(far, 100.0);
    p->set_global_position(blob->get_global_position());
    game->steps(3);
    // He stays on the blob for three steps, yet it counts one catch, because the restarted clock
    // holds off the next. Those steps last 0.05 s, which fits under the 0.1 allowed below.
    EXPECT_EQ(blob->catches, 1);
    EXPECT_LT(boss()->timeSinceSlime(), 0.1) << "its clock did not start over";
    EXPECT_EQ(p->sanity(), 0.0);
}

TEST_F(Boss3ArenaTest, TheFightHoldsItsZoom) { EXPECT_TRUE(zoomRequestsAreIgnored()); }

}  // namespace
