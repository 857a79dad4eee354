#pragma once
// A boss eye: a lid, an eyeball and the cone of sight the eyeball carries.
// The bosses attack by opening and closing their eyes. Every opening is
// telegraphed: from open() until the eye's animation ends the cone draws
// only its outline and catches nothing.
//
// The eye answers the monster interface only so that its cone reads it as
// its owner (alive, never protected, never struck by a dash); it is no
// monster of the level's and joins no monster group.
#include <string>

#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/audio_player.hpp"
#include "engine/node2d.hpp"
#include "game/monster_api.hpp"

namespace sight {
class Vision;
}

namespace bosses {

class BossEye : public eng::Node2D, public game::MonsterApi {
public:
    // The eye's own animations; the lid is fully open on its frame 6.
    static constexpr double OPEN_TIME = 0.6;
    static constexpr double CLOSE_TIME = 0.3;
    static constexpr int LID_OPEN_FRAME = 6;
    static constexpr int BURST_FRAME = 11;
    static constexpr int CONE_Z = -22;

    BossEye();
    std::string get_class() const override { return "BossEye"; }

    // ---- what the bosses call --------------------------------------------------------------
    void open();
    void close();
    void openNoVision();
    void dashDone() override;
    void pause();
    void unpause();
    bool opening() const { return opening_; }

    // ---- animation entry points ----------------------------------------------------------------
    void prepBurst();
    void burst();
    void blinkOpen();
    void blinkClose() {}
    void facePlayer() override {}

    // ---- what the bosses and tests read --------------------------------------------------------
    sight::Vision* vision() const { return vision_; }
    eng::AnimatedSprite* eyeball() const { return eyeball_; }
    eng::AnimatedSprite* lid() const { return lid_; }
    eng::AnimationPlayer* animationPlayer() const { return anim_; }
    // The cone draws its outline only: the telegraph is running.
    bool telegraphing() const;

    // ---- the monster interface, as far as the cone reads it ------------------------------------------
    bool active() const override { return true; }
    bool alertable() const override { return false; }
    bool dashMonitor() const override { return dashMonitor_; }
    void dashMonitor(bool on) override { dashMonitor_ = on; }
    void reset() override {}
    void activate() override {}
    void deactivate() override {}
    void alert() override {}
    void die(const game::Kill& = {}) override {}

    void _ready() override;

private:
    void animationEnded();
    void eyeballFrame();

    eng::AnimatedSprite* lid_ = nullptr;
    eng::AnimatedSprite* eyeball_ = nullptr;
    sight::Vision* vision_ = nullptr;
    eng::AnimationPlayer* anim_ = nullptr;
    eng::AudioPlayer* burstSound_ = nullptr;
    bool opening_ = false;
    bool dashMonitor_ = false;
};

}  // namespace bosses
