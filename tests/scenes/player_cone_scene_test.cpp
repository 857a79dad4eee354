// The player's light in a generated level, frame by frame from its start:
// whenever it shows, it is the whole fan and it opens into the room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "level_scene_fixture.hpp"
#include "player/player.hpp"
#include "sight/vision.hpp"

namespace {

class ConeFromTheStart : public LevelSceneTest {
protected:
    player::Player* player() const { return level() ? dynamic_cast<player::Player*>(level()->getPlayerNode()) : nullptr; }

    // Biome 1, seed 4: he enters through a gate in the top wall, so the room
    // lies below him the whole time.
    void open() {
        global->game.mode = state::Mode::Arcade;
        global->game.theme = 1;
        global->game.currentSeed = 4;
        ASSERT_TRUE(tree.change_scene("proc"));
    }
    // Checks every frame the light shows (after his hand-over when asked);
    // answers the frames checked.
    int checkFrames(int frames, bool onlyOnceHeLands) {
        int checked = 0;
        bool landed = false;
        for (int i = 0; i < frames; ++i) {
            tree.step();
            player::Player* p = player();
            if (!p || p->is_dead()) continue;
            landed = landed || (!p->is_frozen() && !p->is_dashing());
            if (onlyOnceHeLands && !landed) continue;
            sight::Vision* v = p->vision();
            if (!v->is_visible_in_tree() || p->is_dashing() || p->is_turning()) continue;
            double lo = 10.0, hi = -10.0;
            int n = 0;
            for (eng::Vec2 q : v->polygonPoints()) {
                eng::Vec2 local = p->to_local(v->to_global(q));
                if (local.length() < 4.0) continue;
                double a = std::atan2(local.y, -local.x);
                lo = std::min(lo, a);
                hi = std::max(hi, a);
                ++n;
            }
            EXPECT_GE(n, 10) << "frame " << i;
            EXPECT_GT(hi - lo, 2.0) << "frame " << i;
            EXPECT_NEAR(hi + lo, 0.0, 0.1) << "frame " << i;
            // His -x, the cone's axis, points down into the room.
            eng::Vec2 axis = eng::Vec2{-1.0, 0.0}.rotated(p->get_global_rotation());
            EXPECT_GT(axis.y, 0.7) << "frame " << i << " rotation " << p->get_global_rotation();
            if (::testing::Test::HasFailure()) return checked;
            ++checked;
        }
        return checked;
    }
};

TEST_F(ConeFromTheStart, OnceHeStandsOnHisWallTheLightOpensIntoTheRoom) {
    open();
    EXPECT_GT(checkFrames(700, true), 100);
}

// While the gate walks him in he takes the figure's turn, and the figure
// faces into the room: the light opens into the room from the first frame.
// (This level's gate hands him over at frame 268.)
TEST_F(ConeFromTheStart, DuringTheWalkInTheLightOpensIntoTheRoom) {
    open();
    EXPECT_GT(checkFrames(260, false), 100);
}

}  // namespace
