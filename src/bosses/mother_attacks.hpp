#pragma once
// The Mother's five ways to kill: blade strikes when the player comes near
// or dashes at her, a hammer slam every 25 s ending in a shock wave, an eye
// attack every 15 s, goo vomit every 10 s and the spiked tail. Only one of
// the slam, the eye attack and the strikes runs at a time; a slam or an eye
// attack that comes due meanwhile waits and holds the strikes back.
#include <string>
#include <vector>

#include "engine/math.hpp"

namespace eng {
class AnimatedSprite;
class AnimationPlayer;
class Area2D;
class AudioPlayer;
class Node2D;
}  // namespace eng
namespace game {
struct SpitHoleApi;
}

namespace bosses {

class BossEye;
class Mother;

// The parts of the Mother's scene the attacks drive.
struct MotherParts {
    eng::AnimationPlayer* anim = nullptr;
    eng::Node2D* body = nullptr;            // "Head/body", hidden during the slam
    eng::AnimatedSprite* hammer = nullptr;  // "Head/hammerAttack"
    eng::Node2D* shockwave = nullptr;       // "Head/shockwave", the visual
    eng::Area2D* shockwaveArea = nullptr;   // "Head/body/shockwaveCollide"
    eng::Area2D* leftSlash = nullptr;
    eng::Area2D* rightSlash = nullptr;
    eng::AnimatedSprite* leftTrail = nullptr;
    eng::AnimatedSprite* rightTrail = nullptr;
    eng::Node2D* front = nullptr;
    std::vector<BossEye*> eyes;
    game::SpitHoleApi* hole = nullptr;
    eng::AudioPlayer* gooSound = nullptr;
    eng::AudioPlayer* hammerSound = nullptr;
};

class MotherAttacks {
public:
    // ---- tuning (seconds, px) ------------------------------------------------------------------
    static constexpr double SHOCKWAVE_EVERY = 25.0;
    static constexpr double VISION_EVERY = 15.0;
    static constexpr double VISION_OPENS = 0.5;
    static constexpr double VISION_LENGTH = 4.0;
    static constexpr double GOO_EVERY = 10.0;
    static constexpr double GOO_LENGTH = 3.0;
    static constexpr double GOO_SHOT_EVERY = 0.06;
    static constexpr double STRIKE_REACH = 200.0;
    static constexpr double FAST_STRIKE_REACH = 410.0;
    static constexpr double TAIL_REACH = 75.0;
    static constexpr double EYE_SPEED = 1.5;
    static constexpr int HAMMER_SOUND_FRAME = 10;
    static constexpr int HAMMER_WAVE_FRAME = 46;
    static constexpr int IDLE_CHAIN = 10;

    MotherAttacks(Mother& body, MotherParts parts);

    // Wires the animation, sprite and area signals; the blades start off.
    void connect();

    // ---- the Mother's step, in its order ----------------------------------------------------------------
    void tail();
    void goo(double delta);
    void visionProgress(double delta);
    void visionDue();
    void hammerDue();
    void grow(double delta);
    // The end of the steering: `target` is where she steers, `near` whether
    // it is within strike reach.
    void strikeTest(eng::Vec2 target);

    // ---- animation entry points ----------------------------------------------------------------
    void turnOnLeftCollision();
    void turnOffLeftCollision();
    void turnOnRightCollision();
    void turnOffRightCollision();
    void leftTrail();
    void rightTrail();
    void reset();
    void shockWave();
    // True for a name a method key may call; runs it.
    static const std::vector<std::string>& entryPoints();
    void call(const std::string& name);

    bool isAttacking() const;
    void goBackToIdle();
    // Death: the slam stops where it is and every eye shuts.
    void stopAll();
    // The slow-time pause of the in-level fight.
    void pause();
    void unpause();

    // ---- what the body and tests read --------------------------------------------------------------
    const MotherParts& parts() const { return p_; }
    bool gooing() const { return gooingFor_ > 0.0; }
    bool queued() const { return queueAttack_; }
    double timeSinceLastSlash() const { return timeSinceLastSlash_; }
    double timeSinceShockwave() const { return timeSinceShockwave_; }
    double timeSinceVisionAttack() const { return timeSinceVisionAttack_; }
    double timeVisionAttacking() const { return timeVisionAttacking_; }
    double timeSinceGoo() const { return timeSinceGoo_; }
    double gooingFor() const { return gooingFor_; }
    int idleAttacks() const { return idleAttacks_; }
    bool shockwaveLive() const;
    bool bladeLive(bool left) const;
    // Where the player's far-hit marker stands during a dash.
    eng::Vec2 farHitPoint(eng::Vec2 target) const;

private:
    void animationFinished(const std::string& name);
    void hammerFrame();
    void hammerDone();
    void slashEntered(eng::Area2D* area);
    void shockwaveEntered(eng::Area2D* area);
    void setBlade(eng::Area2D* slash, bool on);
    void setShockwaveArea(bool on);
    void startVision();
    void startHammer();

    Mother& mother_;
    MotherParts p_;

    double timeSinceLastSlash_ = 0.0;
    double timeSinceShockwave_ = 99.0;  // the first slam comes as soon as she may
    double timeSinceVisionAttack_ = 0.0;
    double timeVisionAttacking_ = -1.0;
    bool eyesOpened_ = false;
    bool queueAttack_ = false;
    double gooingFor_ = 0.0;
    double gooShootTick_ = 0.0;
    double timeSinceGoo_ = 0.0;
    int idleAttacks_ = 0;
};

}  // namespace bosses
