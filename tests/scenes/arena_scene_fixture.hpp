#pragma once
// A boss arena opened as the story opens it, in the game's own tree: the
// arena's level, its boss and the player, found again after a reload.
#include <gtest/gtest.h>

#include <string>

#include "engine/node2d.hpp"
#include "game/camera_api.hpp"
#include "game/services.hpp"
#include "level/level.hpp"
#include "state/game_state.hpp"
#include "story_fixture.hpp"

namespace storytest {

template <typename Boss>
class ArenaSceneTest : public StoryTest {
protected:
    lvl::Level* level() const {
        for (const auto& c : game->tree->root()->children())
            if (auto* l = dynamic_cast<lvl::Level*>(c.get()); l && !l->is_queued_for_deletion()) return l;
        return nullptr;
    }
    Boss* boss() const { return level() ? dynamic_cast<Boss*>(level()->get_node("boss")) : nullptr; }
    eng::Node2D* playerNode() const { return level() ? level()->template get_node_as<eng::Node2D>("Player") : nullptr; }

    // Opens `scene` at its story entry. With the boss's flag `saw` set (a
    // second meeting) the intro is skipped and the gate starts the fight.
    Boss* openArena(const std::string& scene, bool state::GameState::*saw, bool seen) {
        entry = entryOf(tables(), scene);
        at(entry);
        game->game().firstDeath = true;  // no first-death comic in between
        game->game().*saw = seen;
        game->open(scene);
        EXPECT_GT(game->stepsUntil([&] { return boss() != nullptr; }, framesFor(5.0)), 0);
        return boss();
    }
    // The fight holds its framing: a zoom asked for by anything else (a
    // talk, a door) changes nothing. True when no zoom
    // started and the zoom stayed put.
    bool zoomRequestsAreIgnored() {
        game::CameraApi* cam = game::services().camera();
        if (!cam) return false;
        game->steps(2);
        const double before = cam->currentZoom();
        cam->zoomTo(before * 0.5, 0.05);
        cam->zoomout();
        const bool tweening = cam->isTweening();
        game->steps(30);
        return !tweening && cam->currentZoom() == before;
    }
    int entry = -1;
};

}  // namespace storytest
