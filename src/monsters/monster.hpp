#pragma once
// The one behaviour of every ordinary monster ("Monster"): patrol and
// turning, sleep, alert and chase by sight and by scent, screams, the
// shaman's ring, hits, stuns, knock-downs, executions, death, the room
// counts and the souls. Kinds differ only by their settings and by the
// children their scene builder adds; a missing child switches its feature
// off.
//
// The monster's front is its local +y; its "ray" child lies ahead.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/area.hpp"
#include "engine/audio_player.hpp"
#include "engine/kinematic_body.hpp"
#include "engine/ray_cast.hpp"
#include "game/monster_api.hpp"
#include "game/object_api.hpp"
#include "monsters/monster_kind.hpp"
#include "state/pools.hpp"

namespace game {
struct PlayerApi;
struct LevelApi;
}  // namespace game
namespace sight {
class Vision;
}

namespace monsters {

class Monster : public eng::KinematicBody2D, public game::MonsterApi, public game::PlacedApi {
public:
    explicit Monster(MonsterSettings s);
    std::string get_class() const override { return "Monster"; }

    // ---- tunables shared by every kind ------------------------------------------------------------
    static constexpr double kKnockbackSpeed = 2000.0;
    static constexpr double kFarAway = 2000.0;        // beyond this it only silences its loop
    static constexpr double kSawDistance = 400.0;
    static constexpr double kExecuteDistance = 80.0;
    static constexpr double kHitGrace = 0.3;          // a blow inside this after the last costs nothing
    static constexpr double kStun = 1.0;
    static constexpr double kGunStun = 0.15;
    static constexpr double kFallen = 10.0;
    static constexpr double kChaseSight = 600.0;
    static constexpr double kChaseMemory = 5.0;
    static constexpr double kScentReach = 63.0;
    static constexpr double kScreamReach = 256.0;
    static constexpr double kScreamHold = 128.0;
    static constexpr double kShiverMs = 20.0;
    static constexpr double kAlertMult = 2.5;
    static constexpr double kScreenMargin = 48.0;  // its body still shows this far past the edge
    static constexpr double kHeadSweep = 0.7;  // how far an alerted head looks aside, rad

    MonsterSettings settings;

    // Clocks are sums of whole steps; these keep a limit on its own step
    // whatever the rounding of the sum.
    static bool running(double clock) { return clock > 1e-9; }
    static bool past(double clock, double limit) { return clock > limit + 1e-9; }

    // ---- placement ---------------------------------------------------------------------------------
    void applyPlacement(const gen::PlacedObject& o) override;

    // ---- the monster interface ---------------------------------------------------------------------
    void activate() override;
    void deactivate() override;
    void reset() override;
    void rebirth() override;
    void stopPatroling() override { patrol = false; }
    void patrolRandomly() override {
        patrol = true;
        settings.turnRandomly = true;
    }
    void rise() override;
    void alert() override;
    void facePlayer() override;
    void die(const game::Kill& k = {}) override;
    void dashDone() override;
    void spawnSouls(int count) override;
    void gunShot(eng::Vec2 from) override;
    void stick() override { stuck_ = true; }
    void unstuck() override { stuck_ = false; }
    void inLight() override;
    bool getPatrolRotating() const override { return patrolRotating; }
    bool is_fallen() const override { return fallenTime > 0.0; }
    void explode() override;
    void hit();
    bool canSeePlayer();
    bool nothingInTheWay(eng::Vec2 world);
    // ---- wall walking ---------------------------------------------------------------------------------
    static constexpr int kWallTries = 18;
    static constexpr double kWallTryTurn = eng::PI / 9.0;
    static constexpr double kProbeAfterFound = 200.0;
    static constexpr double kDoorPause = 3.0;      // at most one reversal at a door in this long
    static constexpr double kWakeReach = 400.0;    // an inactive walker this near the player walks
    static constexpr double kStepEvery = 10.0;     // px walked (or 8 x rad turned) per leg step
    static constexpr int kFreshSteps = 8;
    void findWall() override;
    void gooDone() override { walkingOnWallActive = true; }
    void walkOnWall(double delta);
    void stepLeg(bool force);
    void setWalkOnWallSpeed();
    bool foundWall = false;
    bool walkingSouth = true;
    double walkOnWalkSpeedMult = 0.0;
    bool walkingOnWallActive = true;
    double timeSpentWalkOnWallMode = 0.0;
    double timeSpentWalkOnWallModeMax = -1.0;  // drawn when first needed unless placed
    double timeSinceDoorSwitch = 0.0;
    bool use_front = true;
    int cur_f_leg = 0, cur_b_leg = 0;
    double step_distance = 0.0;
    int legSteps = 0;  // leg steps made so far
    std::optional<double> randomRot;

    // A blob from its own pool of 25, under parent.
    eng::Node* createSlime(eng::Node* parent);
    static constexpr int kSlimePool = 25;

    // ---- run-time state other code and tests read ----------------------------------------------
    int hp = 1;
    double speed = 40.0;
    bool patrol = true;
    bool turnLeft = false, ogTurnLeft = false;
    bool patrolRotating = false;
    bool sleeping = false;
    double sleepTime = 0.0;
    double hitting = 0.0;
    double timeSinceLastHit = 0.0;
    uint64_t lastHitDashHash = 0;
    double fallenTime = 0.0;
    uint64_t fallenDashHash = 0;
    double knockBackTime = 0.0;
    int bulletHP = 3;
    double chasing = 0.0;
    double chasingMod = 0.0;
    bool screaming = false;
    double screamTime = 0.0;
    bool faceplayer = false;
    double finalrot = 0.0;
    double time_since_last_rot = 0.0;
    double timeUntilSwitchTurn = 7.0;
    double turnRandomPoint = 2.0, turnRandomPointUntil = 3.0;
    eng::Vec2 velocity;
    double timeSinceLastShot = 99.0;
    uint64_t lastInLight = 0;
    eng::Vec2 ogpos;
    double ogrot = 0.0, trueogrot = 0.0;
    bool onScreen = true;  // within the current camera's view; off, only the hit clocks run
    std::vector<eng::Vec2> reachedScents;
    eng::Color bodyTint{1.0f, 1.0f, 1.0f, 1.0f};  // the hit flicker and chase red of the body

    // ---- the frame ----------------------------------------------------------------------------------
    void _ready() override;
    void _physics_process(double delta) override;

    // Children by role (null when the kind has none).
    eng::AnimatedSprite* body() const { return body_.get(); }
    sight::Vision* vision(int i) const;
    int visionCount() const { return int(visions_.size()); }
    eng::Area2D* hitArea() const { return hitArea_.get(); }
    eng::Area2D* bumper() const { return bumper_.get(); }
    eng::Node2D* head() const { return head_.get(); }
    int slimeTrailLength() const { return int(slimesSprites_.size()); }
    eng::Area2D* rideZone() const { return stuckZone_.get(); }
    eng::AudioPlayer* loop() const { return audio_.get(); }
    // Its muzzle flashes (a gun cone just shot).
    bool firing() const {
        eng::AnimationPlayer* ap = anim_.get();
        return ap && ap->current_animation() == "flash";
    }
    eng::AudioPlayer* sniffingSound() const { return sniffer_.get(); }
    eng::AudioPlayer* footsteps() const { return footsteps_.get(); }
    int footstepCount = 0;  // steps heard so far

private:
    friend class MonsterScene;
    game::PlayerApi* player();
    game::LevelApi* level();
    eng::Node2D* child2d(const char* name) const;
    double distanceToPlayer();
    void step(double delta);
    void onBodyAnimationFinished();

    // patrol and movement
    void chooseMovement(double delta);
    void moveFwd(double mult = 1.0);
    void patrolStep(double delta);
    void rotateStep(double delta);
    eng::Node* colldingWith();
    bool passesFilters(eng::Node* hitNode, eng::Node* owner) const;
    void sleepCycle(double delta);
    void swayStep();
    void setAnimation();
    void slimeTrail();
    void clearSlime();
    void play(const std::string& anim);
    double patrolTurnRate() const;

    // alert and chase
    void chaseStep(double delta);
    void facingTurn(double delta);
    void shamanStep();
    void headStep();
    void screamStep(double delta);
    void contact(eng::Area2D* other);
    void screamContact(eng::Area2D* other, bool entering);
    void spikesContact(eng::Area2D* other, bool split);
    void rideArea();
    void spitting(double delta);
    void onBodyFrame();
    void loopSound(bool on, double db = 0.0);
    void sniff(bool on);
    bool rayToPlayer(eng::Vec2 to, uint32_t mask, bool wantPlayer);

    // hits and death
    bool hitDisplay(double delta);
    void knockback(double delta);
    bool knockDownClock(double delta);
    void executionCheck(double d);
    void deathEffects(const game::Kill& k, game::PlayerApi* p, bool dashKill);
    void corpse();
    void setAliveCollision(bool alive);

    eng::NodeRef<eng::AnimatedSprite> body_;
    eng::NodeRef<eng::Area2D> hitArea_, bumper_, scream_, shamenCircle_, spikes_, spikesSplit_;
    eng::NodeRef<eng::Node2D> occlud_, ray_, bumperPos_, exclamation_, sleepSign_, shamen_, aura_, head_;
    eng::NodeRef<eng::AnimationPlayer> anim_;
    eng::NodeRef<eng::AudioPlayer> audio_, sniffer_, footsteps_;
    eng::NodeRef<eng::Node> splatter_;
    std::vector<eng::NodeRef<sight::Vision>> visions_;
    eng::NodeRef<eng::Node> playerNode_;
    eng::NodeRef<eng::Node> levelNode_;
    game::LevelApi* levelApi_ = nullptr;  // of levelNode_, while it lives
    game::PlayerApi* playerApi_ = nullptr;  // of playerNode_, while it lives

    bool entered_ = false;
    bool wakeOnEnter_ = false;
    bool placed_ = false;  // given the generator's start-up draws
    bool ogpatrol = true;
    bool sawEmitted_ = false;
    bool itemDropped_ = false;
    bool excludedToVision_ = false;
    bool firstResetDone_ = false;
    double resetSleepTime_ = -1.0;
    double flickerClock_ = 0.0;
    double shiverMs_ = 0.0;
    double facingFrom_ = 0.0;
    double headSide_ = 1.0;
    int corpseZ_ = 0;
    bool sniffing_ = false;
    bool loopOn_ = false;
    std::vector<eng::NodeRef<eng::Node>> gunBlood_;
    state::Pool slimePool_;
    std::vector<eng::NodeRef<eng::Node>> slimesSprites_;  // the trail, newest first
    int slimeToggle_ = 0;
    eng::NodeRef<eng::Node2D> slimePoint_, front_, back_;
    eng::NodeRef<eng::Area2D> stuckZone_;
    std::vector<eng::NodeRef<eng::RayCast2D>> shootRays_;  // "shootRay" .. "shootRay5"
    std::vector<eng::NodeRef<eng::Node>> rockets_;         // "rocket1", "rocket2"
    void switchRockets(bool on);

    // wall walking
    const eng::RayHit* castWall(eng::RayCast2D* r);
    int wallIdAt(eng::Node2D* point);
    bool goodWallSpot();
    double legScale() const { return settings.bodyRadius / 40.0; }
    void placeFootholdRays();
    eng::NodeRef<eng::RayCast2D> ray2_, ray3_, ray4_, frontCheck_, backCheck_;
    eng::NodeRef<eng::Node2D> wallAnchor_, wallAnchor2_, inWallCheck1_, inWallCheck2_, outWallCheck1_;
    eng::NodeRef<eng::Node2D> frontLegs_, backLegs_;
    eng::NodeRef<eng::AudioPlayer> tap_;
    std::vector<eng::NodeRef<eng::Node>> frontLegList_, backLegList_;
    bool legsTaken_ = false;
};

}  // namespace monsters
