#pragma once
// The level's private bookkeeping and its small helper nodes.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "engine/animation_player.hpp"
#include "engine/node2d.hpp"
#include "engine/scene_tree.hpp"
#include "level/level.hpp"

namespace lvl {

struct Level::Impl {
    eng::Vec2 readyPlayerPos;
    double readyPlayerRot = 0.0;
    eng::Vec2 fogRectSize;
    // What the last death blames, for the restart remark.
    game::Kill::Cause deathCause = game::Kill::Cause::None;
    // Looked up once and kept; while there is none, looked for again only
    // after the tree changed.
    eng::NodeRef<eng::AnimationPlayer> animPlayer;
    uint64_t animPlayerSoughtAt = ~uint64_t{0};
    bool resetQueued = false;
    // The action player the hub walker replaced: kept until the level's
    // first step, so nothing still walking the tree at start-up sees it go.
    std::unique_ptr<eng::Node> replacedPlayer;
};

// Runs the level's end countdown while the tree is paused (the pause menu's
// exit pauses the tree and then ends the level).
class PauseWatcher : public eng::Node {
public:
    explicit PauseWatcher(Level* l) : eng::Node("pauseWatcher"), level_(l) { set_pause_mode(eng::PauseMode::Process); }
    void _physics_process(double delta) override {
        if (get_tree() && get_tree()->is_paused() && level_ && !level_->orphaned_) level_->stepEndCountdown(delta);
    }

private:
    Level* level_;
};

}  // namespace lvl
