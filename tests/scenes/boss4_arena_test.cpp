// The last arena with the game's own kinds: the Mother's body from her file
// on her walking arms, a death that reloads the arena whole, and the victory
// that leads on to the ending comic.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "level_scene_fixture.hpp"

#include "app/game_setup.hpp"
#include "bosses/boss_eye.hpp"
#include "bosses/mother.hpp"
#include "sight/vision.hpp"
#include "bosses/mother_segment.hpp"
#include "engine/animation_player.hpp"
#include "engine/area.hpp"
#include "engine/polygon_node.hpp"
#include "game/kinds.hpp"
#include "game/mother_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "levelgen/generated_level.hpp"
#include "levelgen/kinds.hpp"
#include "player/player.hpp"
#include "support/fake_player.hpp"

namespace {

TEST(Boss4Arena, HerFileBuildsEveryPartHerFightUses) {
    cling::register_scenes();
    auto made = game::makeKind("Scenes/MotherBoss");
    auto* boss = dynamic_cast<bosses::Mother*>(made.get());
    ASSERT_NE(boss, nullptr);
    for (const std::string& path : boss->required_nodes()) EXPECT_NE(boss->get_node(path), nullptr) << path;
    for (int i = 1; i <= 5; ++i)
        EXPECT_NE(boss->get_node_as<bosses::MotherSegment>("segment" + std::to_string(i)), nullptr) << i;
    auto* anim = boss->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    ASSERT_NE(anim, nullptr);
    for (const char* a : {"idle", "attack", "attack2", "attackIdle", "fastAttack", "hit", "vomit", "shockWave"})
        EXPECT_TRUE(anim->has_animation(a)) << a;
    EXPECT_NE(boss->get_node_as<game::SpitHoleApi>("hole"), nullptr);
}

constexpr int kArenaEntry = 110;

class Boss4ArenaTest : public AllKindsLevelTest {
protected:
    void SetUp() override {
        AllKindsLevelTest::SetUp();
        global->game.mode = state::Mode::Story;
        global->game.scriptPointer = kArenaEntry;
        global->game.sawMother = true;  // straight into the fight
        ASSERT_TRUE(tree.change_scene("boss4arena"));
        steps(2);
        ASSERT_NE(boss(), nullptr);
    }
    bosses::Mother* boss() const {
        return level() ? dynamic_cast<bosses::Mother*>(level()->get_node("boss")) : nullptr;
    }
    game::PlayerApi* player() const { return level() ? game::api<game::PlayerApi>(level()->playerNode()) : nullptr; }
    // A dash's touch, as her body's or an arm pair's area reports it: a
    // stand-in dasher whose every strike is a new dash.
    void dashInto(uint64_t hash) {
        dasher.dashHash_ = hash;
        boss()->hit(dasherArea);
    }
    FakePlayer dasher;
    eng::Area2D* dasherArea = dasher.make_child<eng::Area2D>("detectable");
};

TEST_F(Boss4ArenaTest, HerArmsWalkUnderHerAndTheArenaNeverCountsAsCleared) {
    game::MotherArmControllerApi* arms = level()->armController();
    ASSERT_NE(arms, nullptr);
    EXPECT_EQ(arms->armCount(), 5);
    EXPECT_EQ(level()->registry().currentRoomMonsters(), 99999);
    EXPECT_TRUE(level()->hardReload());
    steps(1);
    for (int i = 0; i < 5; ++i)
        EXPECT_LT(arms->pair(i)->spikesPosition().distance_to(boss()->segments()[size_t(i)]->get_global_position()),
                  80.0)
            << i;
    // She wakes, slams and chases: her chain and its arms follow her.
    ASSERT_GT(stepsUntil([&] { return boss()->chasing(); }, 900), 0);
    steps(180);
    const eng::Vec2 tail = arms->pair(4)->spikesPosition();
    EXPECT_LT(tail.distance_to(boss()->segments()[4]->get_global_position()), 80.0);
    EXPECT_TRUE(level()->playerNode()->visible);
}

// Her eyes' cones lie on the arena's floor art, not under it: an eye attack
// the player cannot see is a death he cannot dodge.
TEST_F(Boss4ArenaTest, HerEyesConesAreDrawnOverTheArenaFloor) {
    const auto& eyes = boss()->attacks()->parts().eyes;
    ASSERT_FALSE(eyes.empty());
    int lowestCone = 1 << 20;
    for (bosses::BossEye* e : eyes) lowestCone = std::min(lowestCone, e->vision()->get_global_z());
    int floors = 0;
    std::function<void(eng::Node*)> check = [&](eng::Node* n) {
        for (const auto& c : n->children()) {
            if (c.get() == boss() || c->get_name() == "armController") continue;
            if (auto* poly = dynamic_cast<eng::Polygon2D*>(c.get())) {
                ++floors;
                EXPECT_LT(poly->get_global_z(), lowestCone) << poly->get_path();
            }
            if (dynamic_cast<eng::Polygon2D*>(c.get()) || c->get_class() == "Node2D") check(c.get());
        }
    };
    check(level());
    EXPECT_GT(floors, 0);
}

TEST_F(Boss4ArenaTest, ADeathReloadsTheArenaWhole) {
    lvl::Level* first = level();
    dashInto(1);
    ASSERT_EQ(boss()->hp(), 23);
    game::PlayerApi* p = player();
    ASSERT_NE(p, nullptr);
    steps(60);  // past the grace of a new life
    p->die(game::Kill::by(first).exploding());
    ASSERT_TRUE(p->is_dead());
    ASSERT_GT(stepsUntil([&] { return boss() && boss()->hp() == 24; }, 1200), 0);
    EXPECT_EQ(global->game.scriptPointer, kArenaEntry);
}

TEST_F(Boss4ArenaTest, HerDeathLeadsOnToTheEndingComic) {
    // Twenty-four counted touches, as twenty-four dashes would bring.
    for (int h = 1; h <= 24; ++h) {
        steps(1);
        dashInto(uint64_t(h));
        dashInto(uint64_t(h));  // a second part touched by the same dash
    }
    ASSERT_TRUE(boss()->dead());
    EXPECT_TRUE(level()->bossDying());
    ASSERT_GT(stepsUntil([&] { return global->game.scriptPointer == kArenaEntry + 1; }, 1800), 0);
    EXPECT_EQ(global->game.scriptPointer, 111);
    steps(2);
    EXPECT_EQ(tree.current_scene_name(), "comic");
}

}  // namespace

namespace {

// The Mother placed into a generated level, as the generator's "motherBoss"
// placement places her: no arena rules, and the draws the generator made.
class MotherInALevel : public AllKindsLevelTest {
protected:
    void SetUp() override {
        AllKindsLevelTest::SetUp();
        global->game.mode = state::Mode::Arcade;
        global->game.theme = 0;
        global->game.currentSeed = 1234;
        ASSERT_TRUE(tree.change_scene("proc"));
        steps(2);
        ASSERT_NE(level(), nullptr);
        gen::PlacedObject arms, boss;
        arms.kind = "Scenes/MotherBossArmController";
        arms.name = "armController";
        arms.layer = boss.layer = "level";
        boss.kind = "Scenes/MotherBoss";
        boss.name = "boss";
        boss.position = {400, 600};
        boss.rotation = -eng::PI / 2;
        boss.set("INGAME", true);
        eng::Rng draws(7);
        gen::motherEnterDraws(draws, boss);
        seeds = std::get<std::vector<std::string>>(*boss.param("segmentSeeds"));
        placed.objects = {arms, boss};
        placed.playerAdjustPhysicsSpeed = true;
    }
    bosses::Mother* mother() const {
        return level() ? dynamic_cast<bosses::Mother*>(level()->get_node("boss")) : nullptr;
    }
    gen::GeneratedLevel placed;
    std::vector<std::string> seeds;
};

TEST_F(MotherInALevel, SheTakesThePlacedDrawsAndLeavesTheLevelsRoomsToCount) {
    const int roomCount = level()->registry().currentRoomMonsters();
    level()->applyGenerated(placed);
    steps(1);
    bosses::Mother* m = mother();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->inGame());
    EXPECT_EQ(m->collision_mask(), 32u);
    EXPECT_EQ(level()->registry().currentRoomMonsters(), roomCount);
    ASSERT_NE(level()->armController(), nullptr);
    EXPECT_EQ(level()->armController()->armCount(), 5);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(m->segments()[i]->sprite()->material->get_double("seed", -1.0), std::atof(seeds[i].c_str()))
            << i;
    // Slow time pauses her rather than the game.
    m->pause();
    EXPECT_TRUE(m->isPaused());
    const double alive = m->timeAlive();
    steps(30);
    EXPECT_EQ(m->timeAlive(), alive);
    m->unpause();
    steps(1);
    EXPECT_GT(m->timeAlive(), alive);
}

// Placed in a level she fights as in her arena, the player's slow time
// holds her instead of the game, and her death ends the level.
TEST_F(MotherInALevel, SheFightsSlowTimeHoldsHerAndHerDeathEndsTheLevel) {
    level()->applyGenerated(placed);
    steps(1);
    bosses::Mother* m = mother();
    ASSERT_NE(m, nullptr);
    auto* p = dynamic_cast<player::Player*>(level()->playerNode());
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->adjustPhysicsSpeed());
    // Her first slam, then the chase.
    ASSERT_GT(stepsUntil([&] { return m->chasing(); }, 900), 0);
    steps(60);
    ASSERT_GT(m->velocity().length(), 50.0);

    // Slow time holds her, not the game: her clocks stop and her motion
    // coasts out, then she picks up where she was.
    p->slowTime().begin();
    EXPECT_TRUE(m->isPaused());
    EXPECT_EQ(game::services().timeScale(), 1.0);
    p->slowTime().release();
    EXPECT_FALSE(m->isPaused());
    level()->boss()->pause();
    const double alive = m->timeAlive();
    steps(110);
    const eng::Vec2 late = m->get_global_position();
    steps(10);
    EXPECT_EQ(m->timeAlive(), alive);
    EXPECT_LT(m->get_global_position().distance_to(late), 1.0);
    level()->boss()->unpause();
    steps(1);
    EXPECT_GT(m->timeAlive(), alive);

    FakePlayer dasher;
    eng::Area2D* area = dasher.make_child<eng::Area2D>("detectable");
    for (uint64_t h = 1; h <= 24; ++h) {
        dasher.dashHash_ = h;
        m->hit(area);
    }
    ASSERT_TRUE(m->dead());
    EXPECT_TRUE(level()->bossDying());
    ASSERT_GT(stepsUntil([&] { return !level()->bossDying(); }, 1200), 0);
    EXPECT_TRUE(level()->countdowns().victoryRunning());
    EXPECT_FALSE(m->visible);
}

}  // namespace
