#pragma once
// An arcade level of the generator opened and its intro played through, so
// the player has his controls: where tests of play in a whole level start.
#include <algorithm>

#include "engine/input.hpp"
#include "engine/tile_map.hpp"
#include "level/start_gate.hpp"
#include "level_scene_fixture.hpp"
#include "player/joystick.hpp"
#include "player/player.hpp"
#include "support/joystick_centre.hpp"

class PlayedLevelTest : public AllKindsLevelTest {
protected:
    player::Player* player() const { return level() ? dynamic_cast<player::Player*>(level()->getPlayerNode()) : nullptr; }
    eng::TileMap* walls() const { return level()->get_node_as<eng::TileMap>("Walls"); }

    void openAndPlayIntro(int biome, int64_t seed) {
        global->game.mode = state::Mode::Arcade;
        global->game.theme = biome;
        global->game.currentSeed = seed;
        ASSERT_TRUE(tree.change_scene("proc"));
        for (int i = 0; i < kIntroSteps && !introOver(); ++i) tree.step();
        ASSERT_TRUE(introOver()) << "the intro never gave the player his controls";
    }
    // A story entry's generated level, up to the end of its intro (a
    // character met at the gate may still hold the player).
    void openStoryEntry(int entry, int64_t seed) {
        global->game.mode = state::Mode::Story;
        global->game.scriptPointer = entry;
        global->game.forcedLevelSeed = seed;
        ASSERT_TRUE(tree.change_scene("proc"));
        tree.step();
        ASSERT_NE(level(), nullptr);
        for (int i = 0; i < kIntroSteps && !(level()->startGate() && level()->startGate()->ended); ++i) tree.step();
        ASSERT_TRUE(level()->startGate()->ended) << "the intro never ended";
    }
    bool introOver() const {
        lvl::Level* l = level();
        return l && l->startGate() && l->startGate()->ended && player() && !player()->is_frozen();
    }

    eng::Vec2 joystickCentre() const { return ::joystickCentre(player()->joystickNode()); }
    // The joystick held toward `dir` (screen axes) for `n` steps by a thumb
    // that moves on after its press, as a thumb does (so it is not taken for
    // a swipe); then let go, and any turn under way ends. How far he got
    // from where he began.
    double walk(eng::Vec2 dir, int n) {
        const eng::Vec2 c = joystickCentre();
        const eng::Vec2 from = player()->get_global_position();
        eng::Input::get().inject_touch(1, c, true);
        tree.step();
        eng::Input::get().inject_drag(1, c + dir * 15.0);
        tree.step();
        eng::Input::get().inject_drag(1, c + dir * 30.0);
        double farthest = 0.0;
        for (int i = 0; i < n; ++i) {
            tree.step();
            farthest = std::max(farthest, player()->get_global_position().distance_to(from));
        }
        eng::Input::get().inject_touch(1, c + dir * 30.0, false);
        tree.step();
        for (int i = 0; i < 30 && player()->is_turning(); ++i) tree.step();
        return farthest;
    }
    // A wall cell behind him ("inWallPos", 16 px into his wall) and none
    // where his body is ("bodyPointer", 16 px out).
    ::testing::AssertionResult onAWall() const {
        const player::Player* p = player();
        const eng::Vec2 behind = p->get_global_transform().xform({16.0, 0.0});
        const eng::Vec2 body = p->get_global_transform().xform({-16.0, 0.0});
        if (walls()->get_cell_at_global(behind) >= 0 && walls()->get_cell_at_global(body) < 0)
            return ::testing::AssertionSuccess();
        const eng::Vec2 at = p->get_global_position();
        return ::testing::AssertionFailure() << "he stands at (" << at.x << ", " << at.y << "), turned "
                                             << p->get_global_rotation() << ", on no wall face";
    }
};
