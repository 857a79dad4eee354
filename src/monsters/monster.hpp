#pragma once
// The one behaviour of every ordinary monster ("Monster"). The node keeps
// the monster interface, its children and what every concern shares (where
// it stands, its speed, its look, whether it is awake or dead), and hands
// the rest to one class per concern: patrol, alert and chase, hits, wall
// walking and the slime trail. Kinds differ only by their settings and by
// the children their scene builder adds; a missing child switches its
// feature off.
//
// The monster's front is its local +y; its "ray" child lies ahead.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/area.hpp"
#include "engine/audio_player.hpp"
#include "engine/kinematic_body.hpp"
#include "engine/ray_cast.hpp"
#include "engine/visibility_notifier.hpp"
#include "game/effect_api.hpp"
#include "game/monster_api.hpp"
#include "game/object_api.hpp"
#include "monsters/monster_chase.hpp"
#include "monsters/monster_hits.hpp"
#include "monsters/monster_kind.hpp"
#include "monsters/monster_patrol.hpp"
#include "monsters/monster_slime_trail.hpp"
#include "monsters/monster_wall_walk.hpp"

namespace game {
struct PlayerApi;
struct LevelApi;
}  // namespace game
namespace sight {
class Vision;
}

namespace monsters {

class Monster : public eng::KinematicBody2D,
                public game::MonsterApi,
                public game::PlacedApi,
                public game::RideableApi,
                public game::SlimeMakerApi,
                public game::BleedsApi,
                public eng::ViewSleeper {
public:
    explicit Monster(MonsterSettings s);
    std::string get_class() const override { return "Monster"; }

    static constexpr double kFarAway = 2000.0;  // beyond this it only silences its loop
    static constexpr double kSawDistance = 400.0;
    static constexpr double kScreenMargin = 48.0;  // its body still shows this far past the edge

    // Clocks are sums of whole steps; these keep a limit on its own step
    // whatever the rounding of the sum.
    static bool running(double clock) { return clock > 1e-9; }
    static bool past(double clock, double limit) { return clock > limit + 1e-9; }

    const MonsterSettings& settings() const { return settings_; }
    // A hatched snail: its corpse goes, and it may leave an item behind.
    void disappearCorpse(bool on) { settings_.disappearCorpse = on; }
    void itemSpawnOnDeath(int item) { settings_.itemSpawnOnDeath = item; }

    // ---- its concerns ----------------------------------------------------------------------------------
    MonsterPatrol& patroller() { return patrol_; }
    const MonsterPatrol& patroller() const { return patrol_; }
    MonsterChase& chaser() { return chase_; }
    const MonsterChase& chaser() const { return chase_; }
    MonsterHits& hits() { return hits_; }
    const MonsterHits& hits() const { return hits_; }
    MonsterWallWalk& wallWalker() { return wallWalk_; }
    const MonsterWallWalk& wallWalker() const { return wallWalk_; }
    MonsterSlimeTrail& slimeTrail() { return slime_; }
    const MonsterSlimeTrail& slimeTrail() const { return slime_; }

    // ---- placement ---------------------------------------------------------------------------------
    void applyPlacement(const gen::PlacedObject& o) override;

    // ---- the monster interface ---------------------------------------------------------------------
    bool dead() const override { return dead_; }
    bool active() const override { return active_; }
    bool alerted() const override { return chase_.alerted(); }
    bool alertable() const override { return settings_.alertable; }
    bool shockable() const override { return settings_.shockable; }
    bool isEnemy() const override { return settings_.isEnemy; }
    bool enemy() const { return settings_.enemy; }
    bool flying() const override { return settings_.flying; }
    bool isProtected() const override { return chase_.isProtected(); }
    bool inFlash() const override { return inFlash_; }
    bool aboutToDie() const override { return hits_.aboutToDie(); }
    bool doNothingOnKill() const override { return hits_.doNothingOnKill(); }
    bool sanityBoost() const override { return settings_.sanityBoost; }
    bool moveWithParallax() const override { return settings_.moveWithParallax; }
    bool turnsOnDeath() const override { return settings_.turnsOnDeath; }
    int ogHP() const override { return hits_.ogHP(); }
    int waves() const { return waves_; }
    eng::NodeRef<eng::Node> door() const override { return door_; }
    bool callRemoveMonster() const override { return callRemoveMonster_; }
    double timeSinceSlime() const override { return slime_.timeSinceSlime(); }
    bool dashMonitor() const override { return hits_.dashMonitor(); }
    bool stuck() const override { return hits_.stuck(); }
    uint64_t stuckDashHash() const override { return hits_.stuckDashHash(); }

    void door(eng::NodeRef<eng::Node> d) override { door_ = d; }
    void callRemoveMonster(bool on) override { callRemoveMonster_ = on; }
    void doNothingOnKill(bool on) override { hits_.doNothingOnKill(on); }
    void inFlash(bool on) override { inFlash_ = on; }
    void dashMonitor(bool on) override { hits_.dashMonitor(on); }
    void stuckDashHash(uint64_t dash) override { hits_.stuckDashHash(dash); }
    // A wave spawner hands the monster it brings the waves still to come.
    void waves(int left) { waves_ = left; }
    void timeSinceSlime(double t) override { slime_.timeSinceSlime(t); }

    void activate() override;
    void deactivate() override;
    void reset() override;
    void rebirth() override;
    void stopPatroling() override { patrol_.patrol(false); }
    void patrolRandomly() override {
        patrol_.patrol(true);
        settings_.turnRandomly = true;
    }
    void rise() override;
    void alert() override { chase_.alert(); }
    void facePlayer() override { chase_.facePlayer(); }
    void die(const game::Kill& k = {}) override { hits_.die(k); }
    void dashDone() override { hits_.dashDone(); }
    void spawnSouls(int count) override;
    void gunShot(eng::Vec2 /*from*/) override { hits_.gunShot(); }
    void stick() override { hits_.stuck(true); }
    void unstuck() override { hits_.stuck(false); }
    std::optional<eng::Vec2> ridePoint() const override;
    std::optional<double> bodyRotation() const override;
    eng::Node* slimeVision() const override { return get_node("vision"); }
    void playSpitSounds() override;
    void inLight() override;
    bool getPatrolRotating() const override { return patrol_.patrolRotating(); }
    bool is_fallen() const override { return hits_.fallenTime() > 0.0; }
    void explode() override;
    void findWall() override { wallWalk_.findWall(); }
    void gooDone() override { wallWalk_.walkingOnWallActive(true); }
    eng::Area2D* hitArea() const override { return hitArea_.get(); }
    eng::Node* sightOccluder() const override { return occlud_.get(); }
    game::SplatterApi* splatter() const override { return game::api<game::SplatterApi>(splatter_); }
    void gunFired() override;
    void playBody(const std::string& anim) override {
        if (eng::AnimatedSprite* b = body_.get()) b->play(anim);
    }
    void hitAreaOn(bool on) override { hits_.hitAreaOn(on); }
    void hit() { hits_.hit(); }

    // ---- what it shares with its concerns and shows --------------------------------------------
    double speed() const { return speed_; }
    // A wave's monster keeps the speed its forerunner drew.
    void speed(double s) { speed_ = s; }
    eng::Vec2 velocity() const { return velocity_; }
    eng::Vec2 ogpos() const { return ogpos_; }
    double ogrot() const { return ogrot_; }
    bool onScreen() const { return onScreen_; }  // within the current camera's view; off, only the hit clocks run
    // Its place toward the camera, as the frame step measures it (a test
    // that looks at an unseen monster).
    void onScreen(bool on) { onScreen_ = on; }
    uint64_t lastInLight() const { return lastInLight_; }
    const eng::Color& bodyTint() const { return bodyTint_; }  // the hit flicker and chase red of the body
    int footstepCount() const { return footstepCount_; }    // steps heard so far

    // ---- the frame ----------------------------------------------------------------------------------
    void _ready() override;
    void _physics_process(double delta) final;

    // Children by role (null when the kind has none).
    eng::AnimatedSprite* body() const { return body_.get(); }
    sight::Vision* vision(int i) const;
    int visionCount() const { return int(visions_.size()); }
    eng::Area2D* bumper() const { return bumper_.get(); }
    eng::Node2D* head() const { return head_.get(); }
    eng::Area2D* rideZone() const { return stuckZone_.get(); }
    eng::AudioPlayer* loop() const { return audio_.get(); }
    // Its muzzle flashes (a gun cone just shot).
    bool firing() const {
        eng::AnimationPlayer* ap = anim_.get();
        return ap && ap->current_animation() == "flash";
    }
    eng::AudioPlayer* sniffingSound() const { return sniffer_.get(); }
    eng::AudioPlayer* footsteps() const { return footsteps_.get(); }

protected:
    // Off screen only the hit clocks run: it naps until the view comes near
    // or it moves, and the clocks catch up with the steps it missed.
    void missed_step(double delta) override { hits_.tickClocks(delta); }
    void view_met() override;
    // Its own clocks and its dozing body, brought up to now.
    void catchUp() const;
    void wakeBody();
    // Whether its body's reports would change nothing while it stays as it is.
    bool bodyQuiet(const eng::AnimatedSprite& b) const;
    void placement_marked() override { placement_moved(*this); }
    void _on_exit_tree() override { unfile(); }

private:
    friend class MonsterScene;
    friend class MonsterPatrol;
    friend class MonsterChase;
    friend class MonsterHits;
    friend class MonsterWallWalk;
    friend class MonsterSlimeTrail;

    game::PlayerApi* player();
    game::LevelApi* level();
    eng::Node2D* child2d(const char* name) const;
    double distanceToPlayer();
    void step(double delta);
    void lightTint(double d);
    void onBodyAnimationFinished();
    void onBodyFrame();
    void setAnimation();
    void play(const std::string& anim);
    void rideArea();
    void loopSound(bool on, double db = 0.0);
    void switchRockets(bool on);

    MonsterSettings settings_;
    double speed_ = 40.0;
    eng::Vec2 velocity_;
    eng::Vec2 ogpos_;
    double ogrot_ = 0.0, trueogrot_ = 0.0;
    bool onScreen_ = true;
    uint64_t lastInLight_ = 0;
    eng::Color bodyTint_{1.0f, 1.0f, 1.0f, 1.0f};
    int footstepCount_ = 0;
    bool dead_ = false;
    bool active_ = false;
    bool inFlash_ = false;
    int waves_ = 1;
    eng::NodeRef<eng::Node> door_;
    bool callRemoveMonster_ = true;

    MonsterPatrol patrol_;
    MonsterChase chase_;
    MonsterHits hits_;
    MonsterWallWalk wallWalk_;
    MonsterSlimeTrail slime_;

    eng::NodeRef<eng::AnimatedSprite> body_;
    eng::NodeRef<eng::Area2D> hitArea_, bumper_, scream_, shamenCircle_, spikes_, spikesSplit_;
    eng::NodeRef<eng::Node2D> occlud_, ray_, bumperPos_, exclamation_, sleepSign_, shamen_, aura_, head_;
    eng::NodeRef<eng::AnimationPlayer> anim_;
    eng::NodeRef<eng::AudioPlayer> audio_, sniffer_, footsteps_;
    eng::NodeRef<eng::Node> splatter_;
    std::vector<eng::NodeRef<sight::Vision>> visions_;
    eng::NodeRef<eng::Node> playerNode_;
    eng::NodeRef<eng::Node> levelNode_;
    game::LevelApi* levelApi_ = nullptr;    // of levelNode_, while it lives
    game::PlayerApi* playerApi_ = nullptr;  // of playerNode_, while it lives

    bool entered_ = false;
    bool wakeOnEnter_ = false;
    bool placed_ = false;  // given the generator's start-up draws
    bool sawEmitted_ = false;
    bool excludedToVision_ = false;
    bool loopOn_ = false;
    eng::NodeRef<eng::Node2D> front_, back_;
    eng::NodeRef<eng::Area2D> stuckZone_;
    std::vector<eng::NodeRef<eng::RayCast2D>> shootRays_;  // "shootRay" .. "shootRay5"
    std::vector<eng::NodeRef<eng::Node>> rockets_;         // "rocket1", "rocket2"
};

}  // namespace monsters
