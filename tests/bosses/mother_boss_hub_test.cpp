// The Mother as scenes show her: she breathes on entering and rears up when asked.
#include "boss_fixture.hpp"
#include "bosses/mother_boss_hub.hpp"
#include "engine/animation_player.hpp"

namespace bosstest {
namespace {

TEST_F(ArenaTest, TheShownMotherIdlesOnEnteringAndRearsWhenAsked) {
    auto made = std::make_unique<bosses::MotherBossHub>();
    std::vector<std::string> faults;
    ASSERT_TRUE(eng::load_scene_file(bosses::MotherBossHub::kSceneFile, *made, *made, &faults)) << faults.front();
    bosses::MotherBossHub* hub = made.get();
    level->add_child(std::move(made));
    steps(1);
    ASSERT_NE(hub->animationPlayer(), nullptr);
    EXPECT_EQ(hub->animationPlayer()->current_animation(), "idle");
    hub->preattack();
    steps(1);
    EXPECT_EQ(hub->animationPlayer()->current_animation(), "preattack");
}

}  // namespace
}  // namespace bosstest
