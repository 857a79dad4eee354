#pragma once
// An arcade level of the generator opened and its intro played through, so
// the player has his controls: where tests of play in a whole level start.
#include "level/start_gate.hpp"
#include "level_scene_fixture.hpp"
#include "player/player.hpp"

class PlayedLevelTest : public AllKindsLevelTest {
protected:
    player::Player* player() const { return level() ? dynamic_cast<player::Player*>(level()->getPlayerNode()) : nullptr; }

    void openAndPlayIntro(int biome, int64_t seed) {
        global->game.mode = state::Mode::Arcade;
        global->game.theme = biome;
        global->game.currentSeed = seed;
        ASSERT_TRUE(tree.change_scene("proc"));
        for (int i = 0; i < kIntroSteps && !introOver(); ++i) tree.step();
        ASSERT_TRUE(introOver()) << "the intro never gave the player his controls";
    }
    bool introOver() const {
        lvl::Level* l = level();
        return l && l->startGate() && l->startGate()->ended && player() && !player()->is_frozen();
    }
};
