#pragma once
// How his body looks from frame to frame: the walk, idle and aim
// animations with footsteps and floor noise, the idle head glance, the blood
// squirts of a kill, the soul pulse and the kill glow that fades back.
#include "engine/math.hpp"

namespace player {

class Player;
struct PlayerRig;
class GhostForm;

class BodyAnimator {
public:
    BodyAnimator(Player& player, PlayerRig& rig, GhostForm& ghost) : player_(player), rig_(rig), ghost_(ghost) {}

    static constexpr double HEAD_GLANCE_EVERY = 4.0;
    static constexpr double HEAD_GLANCE_TIME = 0.5;

    double glanceTimeLeft() const { return headRotTime_; }
    void glanceIn(double seconds) { headRotCooldown_ = seconds; }

    void stepAnimations(double delta);
    void stepHead(double delta);
    void squirt();
    void stepSquirts();
    void pulse();
    // A kill in flight dims him, the more the longer the combo.
    void dimForCombo(int combo);
    void stepKillGlow(double delta);
    void freshBlood();
    void resetLife();

private:
    void setIntensity(double in);
    void aimHeadAtAimer(double delta);
    Player& player_;
    PlayerRig& rig_;
    GhostForm& ghost_;
    double headRotCooldown_ = HEAD_GLANCE_EVERY;
    double headRotStart_ = 0.0, headRot_ = 0.0, headRotTime_ = 0.0;
    double squirtRotation_ = 0.0;
    eng::Vec2 squirtPosition_, squirtPosition2_;
    bool checkIntensity_ = false;
};

}  // namespace player
