#pragma once
// The player character of every action level: a body that clings to the
// walls of the rooms, walks along them and round their corners, and crosses a
// room only by a straight dash aimed by a swipe. Its behaviour is split over
// player.cpp (state, lifecycle, tile probes, frame order), player_walk.cpp
// (wall walking and corner turns), player_dash.cpp (targeting, flight,
// bounces, landing, riding), player_sanity.cpp (kills, sanity, shield, ghost
// form, death) and player_input.cpp (touches, swipes, slow time, aiming).
//
// The player's origin sits on a wall face, PLAYER_WALL_OFFSET (-1 px) off the
// wall; its local x axis points into the wall, so rotation 0 means the wall
// lies east of the player.
#include <optional>
#include <string>
#include <vector>

#include "engine/kinematic_body.hpp"
#include "engine/math.hpp"
#include "engine/node2d.hpp"
#include "game/monster_api.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "player/joystick.hpp"
#include "player/player_types.hpp"
#include "player/trail_glow.hpp"

namespace eng {
struct InputEvent;
class TileMap;
class Sprite;
class AnimatedSprite;
class Area2D;
class CollisionShape2D;
class Particles2D;
class AudioPlayer;
class Timer;
}  // namespace eng
namespace game {
struct LevelApi;
}
namespace sight {
class Vision;
}

namespace player {

class Joystick;
class LevelCamera;
class AimRay;
class TrailGlow;
class DupTrail;
class LineHarness;
class LineTrail;

// One recorded bounce of the aim chain: the bumper met, where the next
// segment begins (the chained ray at the bumper) and that ray's hit point.
struct BounceRecord {
    eng::NodeRef<eng::Node2D> foundBumper;
    eng::Vec2 start;
    std::optional<eng::Vec2> end;
};

class Player : public eng::KinematicBody2D, public game::PlayerApi {
public:
    Player();
    ~Player() override;
    std::string get_class() const override { return "Player"; }
    bool is_class(const std::string& type) const {
        return type == "Player" || type == "KinematicBody2D" || type == "Node2D" || type == "Node";
    }

    // ---- tuning --------------------------------------------------------
    int speed = 160;                   // walking speed, px/s; the dash flies at speed * dash_mult
    bool explodeOnSanityDeath = false; // every non-burn death becomes an explosion
    static constexpr double JOYSTICK_DEADZONE = 0.4;  // applied halved
    double DASH_MAX = 20.0;            // longest flight, s
    static constexpr double PLAYER_WALL_OFFSET = -1.0;
    double rotation_mult = 7.0;        // corner-turn rate, rad/s (reset sets 5)
    double dash_mult = 15.0;
    double swipe_timer = 10.0;         // real seconds since the last press
    double head_rot_cooldown = 4.0;

    // ---- sanity ---------------------------------------------------------
    double sanityDrainMultiplier = 1.0;
    double inSightFrames = 0.0;
    bool said30sanity = false, said20sanity = false, said10sanity = false;
    bool playedTicToc = false;

    // ---- life states ----------------------------------------------------
    bool hasSpectralSkill = true;
    double shieldCountDown = 0.0;
    bool transparant = false;
    int inSmokeCount = 0;
    int inGasCount = 0;
    double aliveFor = 0.0;
    std::vector<eng::NodeRef<eng::Node>> tbdExecuted;

    // ---- input and freeze -----------------------------------------------
    bool started = false;
    bool preDash = false;
    std::optional<eng::Vec2> initial_pos;
    std::optional<eng::Vec2> current_pos;
    bool timeSlowed = false;
    double slowTime = 0.0;
    bool slowTimeUp = false;
    double fadeOutSlowTimeBlack = 0.0;
    std::optional<eng::Vec2> aimDownStart;
    bool throwing = false;
    eng::Vec2 throwEventPos;
    uint64_t lastThrewItemTimestamp = 0;
    bool placeTrap = false;
    bool bouncing = false;

    // ---- walking ----------------------------------------------------------
    eng::Vec2 walkVelocity;  // along the wall, px/s
    eng::Vec2 target;
    eng::Vec2 ogposition;
    double targetRot = 0.0;
    double rotation_time = 0.0;
    double rotation_dir = 0.0;
    double timeSinceLastRotate = 0.0;
    double lastDir = 0.0;
    ORIENTATION current_orientation = ORIENTATION::None;
    CORNER inside = CORNER::None;
    CORNER outside = CORNER::None;
    POINTING primaryDirection = POINTING::None;
    std::vector<POINTING> pointing;
    bool moved = false;
    bool didMove = false;
    eng::Vec2 beforeMovePos;

    // ---- dash -------------------------------------------------------------
    double dash_time = 0.0;
    eng::Vec2 originalDashTarget;
    double final_rot = 0.0;
    POINTING afterDashPoint = POINTING::None;
    int dashRecursion = 0;
    std::vector<BounceRecord> foundBumpers;
    std::optional<eng::Vec2> lastCheckedTile;
    eng::NodeRef<TrailGlow> trailGlow;
    eng::NodeRef<eng::Node2D> impact;
    int combo = 0;
    int boxCombo = 0;
    eng::NodeRef<eng::Node2D> futureStuckTo;
    eng::NodeRef<eng::Node2D> unstickOnLandOrDash;

    // ---- other --------------------------------------------------------------
    int onGrate = 0;  // grates under him: each grate's area counts him in and out
    bool patrolRotating = false;
    double squirtRotation = 0.0;
    eng::Vec2 squirtPosition, squirtPosition2;
    bool checkIntensity = false;
    double head_rot_start = 0.0, head_rot = 0.0, head_rot_time = 0.0;

    // ---- lifecycle (player.cpp) -------------------------------------------
    void _ready() override;
    void _physics_process(double delta) override;
    void _input(const eng::InputEvent& event) override;
    void reset() override;
    void turnOnLight() override;
    void turnOffLight() override;
    void turnOffAfterimages() override;
    void resetJoystick() override;
    void corrupt() override;
    void flip(double dir);
    // Tile probes against the level's wall map and theme.
    bool tile_at_pos(eng::Vec2 pos) const;
    bool any_tile_at_pos(eng::Vec2 pos) const;
    bool tiletest(double x, double y) const;
    bool bodytiletest(double x, double y) const;

    // ---- walking (player_walk.cpp) ----------------------------------------
    void get_input(double delta);
    void processMovement(const std::vector<POINTING>& dirs, bool setLastEst);
    void spectralInput(double delta);
    CORNER is_inside() const;
    CORNER is_outside() const;
    DIRECTION get_direction() const;
    bool is_north_of_wall() const;
    bool is_east_of_wall() const;
    bool is_pointed_down() const;
    bool is_pointed_right() const;
    // `from` stands in for his position where the turn's cells are reckoned.
    void set_rot(int x, int y, int dir, ORIENTATION orientation, POINTING point, bool setLastEst = true,
                 bool pushUpPlayer = true, std::optional<eng::Vec2> from = std::nullopt);
    // A turn round the end of the wall he walks along, `ahead` being his way.
    void convexTurn(eng::Vec2i ahead, int x, int y, int dir, ORIENTATION orientation, POINTING point,
                    bool setLastEst);
    // A place 1 px off a wall face within `reach` cells where he can stand and
    // walk: the nearest on a face turned as his own, else the nearest on any.
    struct Footing {
        eng::Vec2 position;
        double rotation = 0.0;
    };
    std::optional<Footing> nearestFooting(int reach = 4) const;

    // ---- dash (player_dash.cpp) -------------------------------------------
    void dash(eng::Vec2 pos, bool final = false, bool dashWhenDashing = false,
              std::optional<eng::Vec2> dashFrom = std::nullopt, std::optional<eng::Vec2> dashTo = std::nullopt,
              bool dashWhenBouncing = false);
    std::optional<eng::Vec2> tile_at_direction(eng::Vec2 aimed, bool stick, std::optional<eng::Vec2> bodyPos,
                                               std::optional<eng::Vec2> resultPosition, bool setup);
    std::optional<eng::Vec2> get_player_pos_from_tile_pos(eng::Vec2 pos, POINTING point = POINTING::None,
                                                          double offset = PLAYER_WALL_OFFSET);
    std::optional<eng::Vec2> get_player_pos_from_tile_pos2(eng::Vec2 pos, POINTING point = POINTING::None,
                                                           double offset = PLAYER_WALL_OFFSET);
    bool willHitEnemy(eng::Node* enemy, double visionscale);
    bool willHitEnemy(eng::Node* enemy) const override {
        return const_cast<Player*>(this)->willHitEnemy(enemy, 1.0);
    }
    void dashHit();
    bool checkSafety(bool safe, eng::Vec2 ogBpPos);
    void stick();

    // ---- kills, sanity, ghost form, death (player_sanity.cpp) ---------------
    void killed(eng::Node* monster) override;
    void execute(eng::Node* monster) override;
    void showSanityPts(double pts, bool inc = true) override;
    void drainSanity() override;
    void shieldUp() override;
    void dropShield() override;
    void arenaLight(double reach, double colourMult) override;
    void shieldDown();
    void enterSpectralMode() override;
    void finishSpectralMode();
    void exitSpectralMode(bool resetAnim = true, bool force = false) override;
    void becomeNothing() override;
    void becomeSomething() override;
    void inGas() override;
    void outGas() override;
    void inSmoke() override;
    void outSmoke() override;
    void makeRed(double a);
    void unMakeRed(double a) override;
    void squirt() override;
    void pulse() override;
    void die(const game::Kill& k = {}) override { die(k.force, k.fall, k.trap, k.burn, k.saw, k.explode, k.cause); }
    void die(bool force, bool fall = false, eng::Node* trap = nullptr, bool burn = false, bool saw = false,
             bool explode = false, game::Kill::Cause cause = game::Kill::Cause::None);
    void _on_body_animation_finished();
    void _on_body_frame_changed();
    bool is_dashing() const override { return !eng::timeUp(dash_time) && !dead; }
    bool is_turning() const override { return !eng::timeUp(rotation_time) && !dead; }
    bool is_slowTime() const override { return timeSlowed; }
    bool is_walking() const override {
        return (walkVelocity != eng::Vec2{} || !eng::timeUp(rotation_time)) && !dead && !is_dashing();
    }
    eng::Vec2 worldPosition() const override { return get_global_position(); }
    double worldRotation() const override { return get_global_rotation(); }
    eng::Vec2 velocity() const override { return walkVelocity; }
    eng::Vec2 bodyPoint() const override;
    void scaleVision(double zoom) override;
    void cancelDash() override { dash_time = -1; }

    // ---- queries and commands of the player interface ----------------------
    bool is_dead() const override { return dead; }
    bool is_invisible() const override { return invisible; }
    bool is_spectral() const override { return spectral; }
    bool is_shielded() const override { return shielded; }
    bool is_corrupted() const override { return corrupted; }
    bool is_frozen() const override { return freeze; }
    double sanity() const override { return sanity_; }
    double maxSanity() const override { return maxSanity_; }
    bool slowDrainSanity() const override { return slowDrainSanity_; }
    bool inSight() const override { return inSight_; }
    eng::Node* inSightMonster() const override { return inSightMonster_.get(); }
    uint64_t dashHash() const override { return dashHash_; }
    uint64_t currentDashHash() const override { return currentDashHash_; }
    std::optional<eng::Vec2> dashTarget() const override { return dashTarget_; }
    eng::Vec2 dashStart() const override { return dashStart_; }
    const std::vector<eng::Vec2>& scents() const override { return scents_; }
    eng::Node2D* stuckTo() const override { return stuckTo_.get(); }
    eng::Node2D* unstickTo() const override { return unstickTo_.get(); }
    double timeAlive() const override { return timeAlive_; }
    double timeSinceLastHit() const override { return timeSinceLastHit_; }
    bool dashFrame2() const override { return dashFrame2_; }
    std::optional<eng::Vec2> hitPosition() const override { return hitPosition_; }
    bool adjustPhysicsSpeed() const { return adjustPhysicsSpeed_; }
    // A scene animates him through his camera: he takes no input meanwhile.
    void animating(bool on) { animating_ = on; }
    void seenBy(eng::Node* monster) override;
    void caughtBy(eng::Node* monster) override;
    void targetedBy(eng::Node* monster) override;
    void heldInSight() override;
    void outOfSight() override { inSight_ = false; }
    void changeSanity(double delta, game::SanityCause cause) override;
    void resetSanity(double full) override { sanity_ = maxSanity_ = full; }
    void slowDrainSanity(bool on) override { slowDrainSanity_ = on; }
    void sanityBoost(bool on) override { sanityBoost_ = on; }
    void becomeInvisible(double seconds) override;
    void endInvisibility() override;
    void doNothingOnKill(bool on) override { doNothingOnKill_ = on; }
    void noMovement(bool on) override { noMovement_ = on; }
    void dashBack(bool on) override { dashBack_ = on; }
    void forceUnfreeze(bool on) override { forceUnfreeze_ = on; }
    void neverUnfreeze(bool on) override { neverUnfreeze_ = on; }
    void adjustPhysicsSpeed(bool on) override { adjustPhysicsSpeed_ = on; }
    void spectralDoor(eng::Node* door) override { spectralDoor_ = door; }
    void clearDashFrame2() override { dashFrame2_ = false; }
    void clearHitPosition() override { hitPosition_.reset(); }
    void resetTimeSinceLastHit() override { timeSinceLastHit_ = 0.0; }

    // ---- input (player_input.cpp) -------------------------------------------
    void handleFrozenInput(const eng::InputEvent& event);
    void handleInput(const eng::InputEvent& event);
    void showTrail(eng::Vec2 current, std::optional<eng::Vec2> relative, std::optional<eng::Vec2> initial);
    eng::Vec2 invertPos(eng::Vec2 p) const;
    void resetSpeed() override;
    void freezeInput(bool hideUi = true, bool affectSanity = true) override;
    void unfreezeInput(bool force = true, bool affectSanity = true) override;
    void hideUI(bool hideJoystick = false) override;
    void hit(bool slowTime = true, bool allowSlowtimeAgain = true, std::optional<eng::Vec2> hitPos = std::nullopt) override;
    void destroyedBox() override;
    void enterAimMode(bool place = false) override;
    void exitAimMode() override;
    void setAimPoint() override;
    void processAimMovement(const eng::InputEvent& event);
    void _on_timer_timeout();

    // ---- references other scripts use ------------------------------------------
    eng::NodeRef<Joystick> joystick;
    Joystick* joystickNode() const { return joystick.get(); }
    LevelCamera* camera() const { return camera_; }
    AimRay* trail() const { return trail_; }
    DupTrail* spriteTrail() const { return spriteTrail_; }
    sight::Vision* vision() const { return vision_; }
    sight::Vision* aimVision() const { return aimVision_; }
    eng::AnimatedSprite* body() const { return body_; }
    eng::Sprite* head() const { return head_; }
    eng::Node2D* spriteContainer() const { return spriteContainer_; }
    eng::Node2D* marker(const std::string& name) const;
    eng::Area2D* strikeArea() const { return strikeArea_; }
    eng::Area2D* detectable() const { return detectable_; }
    eng::AudioPlayer* tickSound() const { return tick_; }
    game::LevelApi* level() const;
    eng::TileMap* wallMap() const;

    // The sanity meter as last drawn: the green bar's and the red lag bar's
    // heights (72 px when full) and the label's text.
    double greenBarHeight = 72.0;
    double redBarHeight = 72.0;
    std::string sanityLabelText;
    // The hourglass's sand, 0 to 100.
    double hourglassSand = 100.0;
    // The player's tint as the meter sets it.
    eng::Color tint{1, 1, 1, 1};

    static constexpr double BAR_HEIGHT = 72.0;
    static constexpr double SWIPE_SPEED = 50.0;       // px per second of real time
    static constexpr double SWIPE_DRAG_START = 0.08;  // s
    static constexpr double SWIPE_RELEASE_START = 0.04;
    static constexpr double SWIPE_WINDOW = 2.0;
    static constexpr double QUICK_RETRY_WINDOW = 0.4;  // a refused swipe this young is tried again
    static constexpr double SLOW_TIME_SCALE = 0.01;
    static constexpr double SLOW_TIME_MAX = 2.0;      // s of real time
    static constexpr double SLOW_TIME_DARKEN = 0.11;   // the floor darkens this long at its start
    static constexpr double LIFE_GRACE = 0.5;          // no catch nor death this early in a life
    static constexpr double SHIELD_HOLD = 1.0;         // the shield lasts this long after a catch
    static constexpr double SIGHT_CATCH_EVERY = 0.1;   // a monster that keeps seeing him catches anew
    static constexpr double TURN_BACK_WAIT = 1.0;      // a turn the other way waits this long
    static constexpr double HEAD_GLANCE_EVERY = 4.0;
    static constexpr double HEAD_GLANCE_TIME = 0.5;
    static constexpr double THROW_DELAY = 0.2;
    static constexpr double THROW_RANGE = 920.0;

private:
    // ---- state the interface reads and commands ---------------------------
    bool dead = false;
    bool invisible = false;
    bool spectral = false;
    bool shielded = false;
    bool corrupted = false;
    double sanity_ = 0.0;
    double maxSanity_ = 0.0;
    bool sanityBoost_ = false;
    bool sanityCatchUp = false;
    bool slowDrainSanity_ = false;
    bool ogSlowDrainsSanity = false;
    bool inSight_ = false;
    eng::NodeRef<eng::Node> inSightMonster_;
    uint64_t dashHash_ = 0;
    uint64_t currentDashHash_ = 0;
    std::optional<eng::Vec2> dashTarget_;
    eng::Vec2 dashStart_;
    std::vector<eng::Vec2> scents_;
    eng::NodeRef<eng::Node2D> stuckTo_, unstickTo_;
    double timeAlive_ = 0.0;
    double timeSinceLastHit_ = 0.0;
    bool freeze = false;
    bool animating_ = false;
    bool noMovement_ = false;
    bool doNothingOnKill_ = false;
    bool forceUnfreeze_ = false;
    bool neverUnfreeze_ = false;
    bool dashBack_ = true;
    bool adjustPhysicsSpeed_ = false;
    eng::NodeRef<eng::Node> spectralDoor_;
    double invisibilityCounter = 0.0;
    // Set for the frame a dash begins; the level clears dashFrame2.
    bool dashFrame = false;
    bool dashFrame2_ = false;
    std::optional<eng::Vec2> hitPosition_;

    void build();
    // Lights a cone and has it cast at its next step, so that it never
    // shows a polygon cast from elsewhere or none.
    static void switchOn(sight::Vision* cone);
    void process2(double delta);
    void takeLevelRefs();
    eng::Node2D* ui(game::PlayerPart part) const;
    void showUi(game::PlayerPart part, bool on) const;
    void updateMeter(double delta);
    void sanityDrain(double delta);
    void stepShield(double delta);
    void stepSlowTime(double real);
    void stepSlowTimeLook(double delta);
    void stepHead(double delta);
    void stepAnimations(double delta);
    void stepKillGlow(double delta);
    void stepParallax();
    void stepSquirts();
    void stepMovement(double delta);
    void checkFooting();
    void recordFooting();
    void stepTurn(double delta);
    void stepFlight(double delta);
    void stepRide();
    void beginFlight(bool freshDash);
    void land();
    void stepAimerDrag(const eng::InputEvent& event, bool shakeCamera);
    void setPlayerTint(eng::Color c);
    void emitHeldGlow();
    void setStrikeLayers(bool on);
    void showSpectralButton(bool on) const;
    bool playerLightOn() const;
    int cellIdAt(eng::Vec2 pos, uint8_t* flags = nullptr) const;
    eng::Vec2 mouseWorld() const;

    game::GrateSteps grateSteps_;
    // The cells under his two probes at the end of the last frame: the wall
    // behind him ("inWallPos") and the space his body takes ("bodyPointer").
    struct FootCells {
        bool valid = false;
        eng::Vec2i wall, body;
        bool wallHeld = false, bodyHeld = false;
    };
    FootCells footCells_;
    FootCells readFootCells() const;
    bool flying_ = false;        // a flight segment is under way (cleared by the landing)
    bool tickPlaying_ = false;   // the low-sanity tick started in this low phase
    bool lastBodyFrame2_ = false;
    double levelTintM_ = 1.0;
    eng::NodeRef<eng::Node> levelNode_;
    game::LevelApi* level_ = nullptr;  // levelNode_'s interface while it lives
    eng::NodeRef<eng::TileMap> wallMap_;
    eng::NodeRef<eng::Node2D> floorMap_;
    eng::NodeRef<eng::Node2D> splatter_;

    eng::Node2D* spriteContainer_ = nullptr;
    eng::AnimatedSprite* body_ = nullptr;
    eng::Sprite* head_ = nullptr;
    eng::Node* standIn_ = nullptr;  // shapes in place of missing sheets
    DupTrail* spriteTrail_ = nullptr;
    eng::Sprite* dashSprite_ = nullptr;
    eng::Area2D* willHit_ = nullptr;
    eng::Area2D* willHitShort_ = nullptr;
    eng::Sprite* lines_ = nullptr;
    eng::Particles2D* effect_ = nullptr;
    eng::Sprite* hitFlash_ = nullptr;
    eng::Particles2D* walkEffect_ = nullptr;
    eng::Sprite* shadow_ = nullptr;
    eng::AnimatedSprite* dust_ = nullptr;
    eng::Particles2D* dustEffect_ = nullptr;
    eng::AnimatedSprite* pulse_ = nullptr;
    eng::Node2D* arm_ = nullptr;
    eng::Node2D* bladePointer_ = nullptr;
    eng::Node2D* bladePos_ = nullptr;
    eng::Node2D* spectralContainer_ = nullptr;
    eng::Sprite* ghostSprite_ = nullptr;
    sight::Vision* vision_ = nullptr;
    sight::Vision* aimVision_ = nullptr;
    LevelCamera* camera_ = nullptr;
    AimRay* trail_ = nullptr;
    eng::AudioPlayer* tick_ = nullptr;
    eng::AudioPlayer* audio_ = nullptr;
    eng::AudioPlayer* warp_ = nullptr;
    eng::AudioPlayer* corruptSound_ = nullptr;
    eng::Sprite* aim_ = nullptr;
    LineHarness* line_ = nullptr;
    LineTrail* aimLine_ = nullptr;
    LineTrail* aimLineBeyond_ = nullptr;
    eng::Node2D* pointer_ = nullptr;
    eng::Node2D* bodyPointer_ = nullptr;
    eng::Node2D* inWallPos_ = nullptr;
    eng::Node2D* scentPointer_ = nullptr;
    eng::Node2D* itemPointer_ = nullptr;
    eng::Node2D* itemPointer2_ = nullptr;
    eng::Node2D* itemDropPointer_ = nullptr;
    eng::AnimatedSprite* squirt1_ = nullptr;
    eng::AnimatedSprite* squirt2_ = nullptr;
    eng::Particles2D* shieldParticle_ = nullptr;
    eng::Area2D* strikeArea_ = nullptr;
    eng::Area2D* detectable_ = nullptr;
    eng::CollisionShape2D* bodyShape_ = nullptr;
    eng::Timer* throwTimer_ = nullptr;
};

}  // namespace player
