/*
 * Hands nearly every call of game::PlayerApi to the part that owns the matching state, so code
 * elsewhere can work through one object. What is stored here is the rest: the freeze and movement
 * flags, two life clocks, the hit position, the scents and the nodes waiting in tbdExecuted_. The
 * motion queries join the answer of a part with death_.dead(), so a dead player reports no dash,
 * turn or walk whatever the dash and the walker still hold. The private step methods divide the
 * work of a frame, and those that integrate over time take its delta.
 */
#pragma once
// The player character of every action level: a body that clings to the
// walls of the rooms, walks along them and round their corners, and crosses a
// room only by a straight dash aimed by a swipe. This node keeps the player
// interface and the order of each frame's work; the work itself belongs to
// one part per concern, each owning its state: the nodes and level links
// (PlayerRig), sanity (SanityMeter), the shield (Shield), ghost form and
// invisibility (GhostForm), wall walking (WallWalker), the dash
// (DashController), slow time (SlowTime), touches (TouchInput), item aiming
// (ItemAim), the body's looks (BodyAnimator) and death (PlayerDeath).
#include <optional>
#include <string>
#include <vector>

#include "engine/kinematic_body.hpp"
#include "engine/math.hpp"
#include "engine/node2d.hpp"
#include "game/monster_api.hpp"
#include "game/player_api.hpp"
#include "player/body_animator.hpp"
#include "player/dash_controller.hpp"
#include "player/ghost_form.hpp"
#include "player/item_aim.hpp"
#include "player/level_camera.hpp"
#include "player/player_death.hpp"
#include "player/player_rig.hpp"
#include "player/player_types.hpp"
#include "player/sanity_meter.hpp"
#include "player/shield.hpp"
#include "player/slow_time.hpp"
#include "player/touch_input.hpp"
#include "player/wall_walker.hpp"

namespace eng {
// A declaration is enough because _input takes the event by reference; code that reads the event's
// fields needs the full type.
struct InputEvent;
}

namespace player {

class Player : public eng::KinematicBody2D, public game::PlayerApi {
public:
    Player();
    ~Player() override;
    std::string get_class() const override { return "Player"; }
    // Compares against a fixed list of names and does not walk the inheritance chain, so "Node2D"
    // gives true and "PlayerApi" gives false. A base class added to the chain has to be added here
    // by hand.
    bool is_class(const std::string& type) const {
        return type == "Player" || type == "KinematicBody2D" || type == "Node2D" || type == "Node";
    }

    // ---- his parts -----------------------------------------------------------
    const SanityMeter& sanityMeter() const { return sanity_; }
    const Shield& shield() const { return shield_; }
    // This accessor and the other non-const ones let a caller change a part directly. Sanity,
    // shield and item aim are handed out const, so changes to them have to go through the methods
    // of this class, such as changeSanity, shieldUp and enterAimMode.
    GhostForm& ghost() { return ghost_; }
    WallWalker& walker() { return walker_; }
    DashController& dasher() { return dash_; }
    SlowTime& slowTime() { return slowTime_; }
    TouchInput& touch() { return input_; }
    const ItemAim& itemAim() const { return aim_; }
    BodyAnimator& look() { return look_; }

    // ---- tuning and what the level sets -----------------------------------------
    // Every non-burn death becomes an explosion.
    void explodeOnSanityDeath(bool on) { death_.explodeOnSanityDeath(on); }
    // A grate's area counts him in and out: walking on one is heard.
    void enterGrate() { ++onGrate_; }
    // A count and not a flag, because the areas of neighbouring grates can overlap: entering two
    // and leaving one goes 0, 1, 2, 1 and stays above zero. Nothing stops it at zero, so each exit
    // must follow an enter of its own.
    void exitGrate() { --onGrate_; }
    bool started() const { return started_; }
    // Not the same clock as timeAlive(): liveFor() overwrites this one and leaves timeAlive_
    // alone, so the two may differ afterwards.
    double aliveFor() const { return aliveFor_; }
    // Starts a life's clock at `seconds`, as if he had lived that long.
    void liveFor(double seconds) { aliveFor_ = seconds; }
    bool movementHeld() const { return noMovement_; }
    // Without an argument this reads the flag; the overload with a bool, among the interface
    // commands, sets it. While it is set, the start of a flight unpauses the level's boss, and a
    // flight in slow time holds its place.
    bool adjustPhysicsSpeed() const { return adjustPhysicsSpeed_; }
    // A scene animates him through his camera: he takes no input meanwhile.
    void animating(bool on) { animating_ = on; }
    bool isAnimated() const { return animating_; }

    // ---- lifecycle ------------------------------------------------------------------
    void _ready() override;
    void _physics_process(double delta) override;
    void _input(const eng::InputEvent& event) override;
    void reset() override;
    void turnOnLight() override;
    void turnOffLight() override;
    void turnOffAfterimages() override;
    void resetJoystick() override;
    void corrupt() override;
    // The landing passes -1 to turn him round when the way he points does not agree with the
    // direction worked out for the landing point.
    void flip(double dir) { rig_.flip(dir); }
    bool tile_at_pos(eng::Vec2 pos) const { return rig_.tileAt(pos); }
    // The landing uses tile_at_pos to find the corner it must step away from, and this wider query
    // to test whether his body ended up inside a wall.
    bool any_tile_at_pos(eng::Vec2 pos) const { return rig_.anyTileAt(pos); }
    bool is_pointed_down() const { return walker_.is_pointed_down(); }
    bool is_pointed_right() const { return walker_.is_pointed_right(); }

    // ---- the dash -------------------------------------------------------------------
    void dash(eng::Vec2 pos, bool final = false) { dash_.dash(pos, final); }
    bool willHitEnemy(eng::Node* enemy) const override { return dash_.willHitEnemy(enemy); }
    void cancelDash() override { dash_.cancel(); }

    // ---- kills, sanity, ghost form, death ---------------------------------------------
    void killed(eng::Node* monster) override;
    void execute(eng::Node* monster) override;
    void showSanityPts(double pts, bool inc = true) override { sanity_.showPts(pts, inc); }
    void drainSanity() override { sanity_.catchNow(); }
    void shieldUp() override { shield_.raise(); }
    void dropShield() override { shield_.drop(); }
    void arenaLight(double reach, double colourMult) override;
    void tintLight(double r, double g, double b) override;
    void enterSpectralMode() override { ghost_.enter(); }
    void finishSpectralMode() { ghost_.finish(); }
    // The start of a flight makes this call with the defaults, so a dash asks for the end of ghost
    // form without forcing it.
    void exitSpectralMode(bool resetAnim = true, bool force = false) override { ghost_.exit(resetAnim, force); }
    void becomeNothing() override { ghost_.becomeNothing(); }
    void becomeSomething() override { ghost_.becomeSomething(); }
    void inGas() override { sanity_.inGas(); }
    void outGas() override { sanity_.outGas(); }
    void inSmoke() override { ghost_.inSmoke(); }
    void outSmoke() override { ghost_.outSmoke(); }
    void makeRed(double a) { sanity_.makeRed(a); }
    void unMakeRed(double a) override { sanity_.unMakeRed(a); }
    void squirt() override { look_.squirt(); }
    void pulse() override { look_.pulse(); }
    // The default is a temporary that lives until the end of the calling expression, so anything
    // that needs the kill later must keep a copy and not the reference.
    void die(const game::Kill& k = {}) override { death_.die(k); }

    // ---- queries and commands of the player interface ----------------------
    bool is_dashing() const override { return dash_.inFlight() && !death_.dead(); }
    bool is_turning() const override { return walker_.turning() && !death_.dead(); }
    bool is_slowTime() const override { return slowTime_.slowed(); }
    // A turn round a corner counts as walking even at zero velocity. The dash is ruled out
    // explicitly, since a nonzero velocity during a flight would otherwise read as a walk.
    bool is_walking() const override {
        return (walker_.velocity() != eng::Vec2{} || walker_.turning()) && !death_.dead() && !is_dashing();
    }
    eng::Vec2 worldPosition() const override { return get_global_position(); }
    double worldRotation() const override { return get_global_rotation(); }
    eng::Vec2 velocity() const override { return walker_.velocity(); }
    eng::Vec2 bodyPoint() const override;
    // These points are optional because (0, 0) is a real place in a level and could not stand for
    // "no point"; a caller has to test the result before reading it.
    std::optional<eng::Vec2> bladePoint() const override;
    std::optional<eng::Vec2> aimMarkPoint() const override;
    std::optional<eng::Vec2> aimConePoint() const override;
    std::optional<eng::Vec2> itemPoint(bool zoomedIn) const override;
    std::optional<eng::Vec2> itemDropPoint() const override;
    Pose pose() const override;
    void scaleVision(double zoom) override;
    bool is_dead() const override { return death_.dead(); }
    bool is_invisible() const override { return ghost_.invisible(); }
    bool is_spectral() const override { return ghost_.spectral(); }
    bool is_shielded() const override { return shield_.up(); }
    bool is_corrupted() const override { return corrupted_; }
    bool is_frozen() const override { return freeze_; }
    double sanity() const override { return sanity_.sanity(); }
    double maxSanity() const override { return sanity_.maxSanity(); }
    bool slowDrainSanity() const override { return sanity_.slowDrain(); }
    bool inSight() const override { return sanity_.inSight(); }
    eng::Node* inSightMonster() const override { return sanity_.inSightMonster(); }
    // The tick count in milliseconds at which a dash began, used as its identity. A dash begun
    // outside slow time, a bounce included, sets both hashes; one redirected in slow time changes
    // currentDashHash alone. A dash at tick 5000 redirected at 5400 therefore gives 5000 here and
    // 5400 there, which lets a monster treat both legs as one dash.
    uint64_t dashHash() const override { return dash_.dashHash(); }
    uint64_t currentDashHash() const override { return dash_.currentDashHash(); }
    std::optional<eng::Vec2> dashTarget() const override { return dash_.dashTarget(); }
    eng::Vec2 dashStart() const override { return dash_.dashStart(); }
    // Refers to the member itself and not to a copy, so iterators taken from it do not outlive a
    // change to the vector.
    const std::vector<eng::Vec2>& scents() const override { return scents_; }
    eng::Node2D* stuckTo() const override { return dash_.stuckTo(); }
    // Always empty: the monster he leaves may see him at once.
    eng::Node2D* unstickTo() const override { return nullptr; }
    double timeAlive() const override { return timeAlive_; }
    double timeSinceLastHit() const override { return dash_.timeSinceLastHit(); }
    // Raised by dash() before it knows whether the aim is accepted, so it marks an attempt and not
    // a flight that has begun.
    bool dashFrame2() const override { return dash_.dashFrame2(); }
    std::optional<eng::Vec2> hitPosition() const override { return hitPosition_; }
    void seenBy(eng::Node* monster) override { sanity_.seenBy(monster); }
    void caughtBy(eng::Node* monster) override { sanity_.caughtBy(monster); }
    void targetedBy(eng::Node* monster) override { sanity_.targetedBy(monster); }
    void heldInSight() override { sanity_.heldInSight(); }
    void outOfSight() override { sanity_.outOfSight(); }
    void changeSanity(double delta, game::SanityCause cause) override { sanity_.change(delta, cause); }
    void resetSanity(double full) override { sanity_.resetTo(full); }
    void slowDrainSanity(bool on) override { sanity_.slowDrain(on); }
    void stopSlowDrain() override { sanity_.stopDrain(); }
    void sanityBoost(bool on) override { sanity_.boost(on); }
    void becomeInvisible(double seconds) override { ghost_.becomeInvisible(seconds); }
    void endInvisibility() override { ghost_.endInvisibility(); }
    void doNothingOnKill(bool on) override { doNothingOnKill_ = on; }
    // Blocks a new dash as well as walking, but a dash out of slow time still goes through.
    void noMovement(bool on) override { noMovement_ = on; }
    void dashBack(bool on) override { dashBack_ = on; }
    void forceUnfreeze(bool on) override { forceUnfreeze_ = on; }
    void neverUnfreeze(bool on) override { neverUnfreeze_ = on; }
    void adjustPhysicsSpeed(bool on) override { adjustPhysicsSpeed_ = on; }
    // The door is only remembered here; the landing enters it and then forgets it, so passing
    // through during the flight does not change rooms yet.
    void spectralDoor(eng::Node* door) override { ghost_.passDoor(door); }
    void clearDashFrame2() override { dash_.clearDashFrame2(); }
    void clearHitPosition() override { hitPosition_.reset(); }
    // This clock also drives the speed ramp of the flight, which grows from zero to full speed
    // over a sixth of a second. Resetting it in mid-flight therefore makes him accelerate again
    // from a standstill.
    void resetTimeSinceLastHit() override { dash_.resetTimeSinceLastHit(); }
    void showHitMark() override;
    void showHitFlash(bool on) override;
    // Hides the whole container and leaves the visible flags of its children as they are, so the
    // body, head and dash sprites come back in the state the dash left them. The container is used
    // unchecked and must exist by then.
    void showSprites(bool on) override { rig_.spriteContainer()->visible = on; }
    void switchOnAreas() override;

    // ---- input, freezing and hit feedback ---------------------------------------------
    void resetSpeed() override { slowTime_.resetSpeed(); }
    // Default arguments come from the static type of the caller's pointer, not from the override
    // that runs. The values here and in game::PlayerApi must therefore agree, or the same call
    // would act differently through the two types.
    void freezeInput(bool hideUi = true, bool affectSanity = true) override;
    void unfreezeInput(bool force = true, bool affectSanity = true) override;
    void hideUI(bool hideJoystick = false) override;
    void hit(bool slowTime = true, bool allowSlowtimeAgain = true, std::optional<eng::Vec2> hitPos = std::nullopt) override;
    void destroyedBox() override { dash_.destroyedBox(); }
    void enterAimMode(bool place = false) override { aim_.enter(place); }
    void exitAimMode() override { aim_.exit(); }
    void setAimPoint() override { aim_.setAimPoint(); }

    // ---- references other scripts use ------------------------------------------
    Joystick* joystickNode() const { return rig_.joystick(); }
    LevelCamera* camera() const override { return rig_.camera(); }
    void stopSounds() override;
    bool hasSounds() const override { return rig_.audio() != nullptr; }
    AimRay* trail() const { return rig_.trail(); }
    DupTrail* spriteTrail() const { return rig_.spriteTrail(); }
    sight::Vision* vision() const { return rig_.vision(); }
    sight::Vision* aimVision() const { return rig_.aimVision(); }
    eng::AnimatedSprite* body() const { return rig_.body(); }
    eng::Sprite* head() const { return rig_.head(); }
    eng::Node2D* spriteContainer() const { return rig_.spriteContainer(); }
    eng::Node2D* marker(const std::string& name) const;
    eng::Area2D* strikeArea() const { return rig_.strikeArea(); }
    eng::Area2D* detectable() const { return rig_.detectable(); }
    eng::AudioPlayer* tickSound() const { return rig_.tick(); }
    game::LevelApi* level() const { return rig_.level(); }
    eng::TileMap* wallMap() const { return rig_.wallMap(); }

private:
    void restoreWalls();
    void _on_body_animation_finished();
    void _on_body_frame_changed();

    // ---- the frame ------------------------------------------------------------------
    void process2(double delta);
    void keepButtons();
    void stepParallax();
    void stepHitFlash();
    void stepLightCone();
    bool standFrozen();
    void stepLife(double delta);
    void stepNoise();
    void stepAimMarker();
    void stepMovement(double delta);
    void leaveScent();

    // Members are built in this order and destroyed in reverse, whatever order a constructor lists
    // them in. The rig comes first so that it exists before the parts that follow and outlives
    // them.
    PlayerRig rig_;
    SanityMeter sanity_;
    Shield shield_;
    GhostForm ghost_;
    WallWalker walker_;
    DashController dash_;
    SlowTime slowTime_;
    ItemAim aim_;
    TouchInput input_;
    BodyAnimator look_;
    PlayerDeath death_;

    bool corrupted_ = false;
    bool freeze_ = false;
    bool started_ = false;
    bool animating_ = false;
    bool noMovement_ = false;
    bool doNothingOnKill_ = false;
    bool forceUnfreeze_ = false;
    bool neverUnfreeze_ = false;
    // The one flag here that starts true; a level that wants it off has to say so through
    // dashBack(false).
    bool dashBack_ = true;
    bool adjustPhysicsSpeed_ = false;
    double aliveFor_ = 0.0;
    double timeAlive_ = 0.0;
    std::optional<eng::Vec2> hitPosition_;
    std::vector<eng::Vec2> scents_;
    eng::Vec2 beforeMovePos_;
    int onGrate_ = 0;
    game::GrateSteps grateSteps_;
    // Held as references that may come back null and not as raw pointers, since a node can be
    // freed while it waits in the list; test each one before use.
    std::vector<eng::NodeRef<eng::Node>> tbdExecuted_;
};

}  // namespace player
