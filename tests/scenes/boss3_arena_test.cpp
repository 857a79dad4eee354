// The third arena's files build with the game's own kinds: the boss's body
// with its holes, feelers, rider and intro, and the arena around it.
#include <gtest/gtest.h>

#include "app/game_setup.hpp"
#include "bosses/zivhos.hpp"
#include "engine/animation_player.hpp"
#include "engine/scene_file.hpp"
#include "game/kinds.hpp"
#include "game/monster_api.hpp"
#include "sight/vision.hpp"

namespace {

struct NoMethods : eng::SceneFileRoot {
    bool answers_method(const std::string&) const override { return false; }
    void call_method(const std::string&) override {}
};

TEST(Boss3Arena, TheBossFileBuildsEveryPartItsFightUses) {
    cling::register_scenes();
    auto made = game::makeKind("Scenes/bosses/zivhos");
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
    for (const char* a : {"walk", "eat", "visionReady", "roar"}) EXPECT_TRUE(main->has_animation(a)) << a;
    auto* second = boss->get_node_as<eng::AnimationPlayer>("AnimationPlayer2");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->has_animation("intro"));
}

TEST(Boss3Arena, TheArenaFileHoldsTheTenReEntryPointsAndTheBoss) {
    cling::register_scenes();
    eng::Node2D root("level");
    NoMethods none;
    std::vector<std::string> faults;
    ASSERT_TRUE(eng::load_scene_file("Assets/scenes/boss3arena.json", root, none, &faults))
        << (faults.empty() ? "" : faults[0]);
    for (int i = 0; i < 10; ++i) EXPECT_NE(root.get_node("respawn" + std::to_string(i)), nullptr) << i;
    EXPECT_NE(root.get_node_as<bosses::Zivhos>("boss"), nullptr);
    for (const char* part : {"container", "splatter", "rain2", "Player", "static"})
        EXPECT_NE(root.get_node(part), nullptr) << part;
}

}  // namespace
