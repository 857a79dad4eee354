#pragma once
// The Mother, the last boss: a head that chases the player around her
// arena dragging five segments on pin joints, each carried on a pair of
// walking arms from the level's arm controller. Twenty-four hits kill her,
// at most one a dash, whichever of her parts the dash touches. She can also
// be placed into a generated level (INGAME), where the player's slow time
// pauses her instead of slowing the game.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bosses/arena_body.hpp"
#include "bosses/mother_attacks.hpp"
#include "game/boss_api.hpp"
#include "game/monster_api.hpp"
#include "game/object_api.hpp"
#include "game/scene_api.hpp"

namespace eng {
class Polygon2D;
}
namespace game {
struct MotherArmControllerApi;
}

namespace bosses {

class MotherSegment;

class Mother : public ArenaBody,
               public game::BossApi,
               public game::SlimeMakerApi,
               public game::SceneController,
               public game::PlacedApi {
public:
    // ---- tuning (seconds, px, px/s, radians a step) --------------------------------------------
    static constexpr int MAX_HP = 24;
    static constexpr int SEGMENTS = 5;
    static constexpr double WAKE_TIME = 5.0;
    static constexpr double CHASE_SPEED = 275.0;
    static constexpr double TURN_WEIGHT = 3.0;
    static constexpr double RAMP_TIME = 2.0;
    static constexpr double MAX_TURN = 0.07;
    static constexpr double MAX_TURN_GOOING = 0.02;
    static constexpr double TURN_STEP = 0.003;
    static constexpr double COAST = 0.92;   // paused or talking: what is left each step
    static constexpr double STAND = 0.95;   // not chasing
    static constexpr double FLASH_TIME = 0.3;
    static constexpr double MAX_WOUNDS = 16.0;
    static constexpr double LIGHT_REACH = 600.0;
    static constexpr double ARENA_ZOOM = 2.0;
    static constexpr double NEAR_CENTER = 50.0;
    // Where the player stands when the arena opens.
    static constexpr double START_X = 185.45, START_Y = 670.0;
    static constexpr const char* kPortrait = "Assets/Bosses/Mother/mother_chat.png";

    Mother();
    std::string get_class() const override { return "MotherBoss"; }

    // The turn rate after one step: `old` the last one, `side` the wanted
    // turn (-1 or 1), `gooing` while she vomits.
    static double nextTurn(double old, int side, bool gooing);
    // The side (-1 or 1) that brings `rotation` toward `target` along the shorter arc.
    static int wantedSide(double rotation, double target, double weight, double delta);

    // ---- what the level, the arms, the goo and the dialogue call ------------------------------------
    void hit(eng::Node* area) override;
    void playSpitSounds() override;
    void pause() override;
    void unpause() override;
    bool callTag(const std::string& tag) override;
    void doneSpeaking() override;
    void detected(eng::Node* area) override;
    void tailPoint(eng::Vec2 world, double rotation) override;
    bool spent() const override { return dead_ || !active_; }
    void applyPlacement(const gen::PlacedObject& o) override;
    void stopMovement() {}
    void startMovement() {}

    // ---- queries ----------------------------------------------------------------------------------
    int hp() const { return hp_; }
    bool dead() const override { return dead_; }
    bool active() const { return active_; }
    bool talking() const { return talking_; }
    bool holding() const { return pauseme_; }
    bool chasing() const { return chasing_; }
    bool isPaused() const { return paused_; }
    bool inGame() const { return INGAME; }
    bool awake() const { return init_; }
    double timeAlive() const { return timeAlive_; }
    double timeSinceHit() const { return timeSinceHit_; }
    double turnRate() const { return lastRotDiff_; }
    eng::Vec2 velocity() const { return velocity_; }
    bool isAttacking() const { return attacks_ && attacks_->isAttacking(); }
    MotherAttacks* attacks() const { return attacks_.get(); }
    const std::vector<MotherSegment*>& segments() const { return segments_; }
    eng::Node2D* head() const;
    size_t splatterCount() const { return splatters_.size(); }

    // ---- what the attacks set ----------------------------------------------------------------------
    void setChasing(bool on) { chasing_ = on; }

    // ---- scene file ---------------------------------------------------------------------------------
    bool answers_method(const std::string& name) const override;
    void call_method(const std::string& name) override;
    std::vector<std::string> required_nodes() const override;
    static BossNeeds needs();
    bool fill(const std::string& file, std::vector<std::string>* faults = nullptr);

    bool INGAME = false;

    void _ready() override;
    void _physics_process(double delta) override;

private:
    void enterScene();
    void collectParts();
    void joinSegments();
    void spareFromLasers(game::MotherArmControllerApi* arms);
    void step(double delta);
    void steer(double delta);
    void coast(double& turn, eng::Vec2& motion, double keep, double delta);
    void fadeSplatters(double delta);
    void die();
    void bleed(eng::Vec2 at, std::optional<eng::Vec2> toward);
    void setWounds();
    void arenaCamera();
    void showPlayer();

    std::unique_ptr<MotherAttacks> attacks_;
    std::vector<MotherSegment*> segments_;
    std::vector<double> segmentSeeds_;
    std::vector<std::string> armPairs_;  // the generator's draws for her pairs, in a level
    std::vector<eng::NodeRef<eng::Node2D>> splatters_;

    int hp_ = MAX_HP;
    bool dead_ = false;
    bool active_ = true;
    bool talking_ = false;
    bool pauseme_ = false;
    bool init_ = false;
    bool firstStep_ = true;
    double timeAlive_ = 0.0;
    bool chasing_ = false;
    eng::Vec2 velocity_;
    std::optional<eng::Vec2> ogpos_;
    double lastRotDiff_ = 0.0;
    double chasescaler_ = 1.0;
    double timeGoingInCircles_ = 0.0;
    double timeFixingCircles_ = 0.0;
    double rampUp_ = 0.0;
    double rampTime_ = RAMP_TIME;
    double timeSinceHit_ = 0.0;
    uint64_t lastHitDashHash_ = 0;
    double flash_ = 0.0;
    bool paused_ = false;
    eng::Vec2 pausedVelocity_;
    double pausedRotDiff_ = 0.0;
};

}  // namespace bosses
