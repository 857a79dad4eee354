#pragma once
// The dash: its target from the wall tile the aim meets, the flight with its
// speed ramp, bounces off bumpers, the landing with its corner correction and
// recovery, and the kill combo a flight builds.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math.hpp"
#include "engine/node2d.hpp"
#include "player/landing_spot.hpp"
#include "player/monster_ride.hpp"
#include "player/player_types.hpp"

namespace player {

class Player;
struct PlayerRig;
class WallWalker;
class GhostForm;
class SlowTime;
class TouchInput;
class TrailGlow;

// One recorded bounce of the aim chain: the bumper met, where the next
// segment begins (the chained ray at the bumper) and that ray's hit point.
struct BounceRecord {
    eng::NodeRef<eng::Node2D> foundBumper;
    eng::Vec2 start;
    std::optional<eng::Vec2> end;
};

class DashController {
public:
    DashController(Player& player, PlayerRig& rig, WallWalker& walker, GhostForm& ghost, SlowTime& slowTime,
                   TouchInput& input)
        : player_(player), rig_(rig), walker_(walker), ghost_(ghost), slowTime_(slowTime), input_(input),
          spot_(rig, walker), ride_(player, rig) {}

    static constexpr double QUICK_RETRY_WINDOW = 0.4;  // a refused swipe this young is tried again

    // ---- tuning --------------------------------------------------------------
    double maxFlight() const { return maxFlight_; }  // longest flight, s
    void setMaxFlight(double seconds) { maxFlight_ = seconds; }

    // ---- what the flight is doing ---------------------------------------------
    bool inFlight() const;  // the flight clock runs
    double flightTimeLeft() const { return dashTime_; }
    // The flight clock has run out a frame ago or more: walking input is read.
    bool settled() const { return dashTime_ <= -0.016; }
    bool attached() const { return ride_.attached(); }
    eng::Node2D* stuckTo() const { return ride_.stuckTo(); }
    eng::Node2D* futureStuckTo() const { return ride_.futureStuckTo(); }
    uint64_t dashHash() const { return dashHash_; }
    uint64_t currentDashHash() const { return currentDashHash_; }
    std::optional<eng::Vec2> dashTarget() const { return dashTarget_; }
    eng::Vec2 dashStart() const { return dashStart_; }
    bool dashFrame2() const { return dashFrame2_; }
    double timeSinceLastHit() const { return timeSinceLastHit_; }
    int combo() const { return combo_; }
    size_t bouncesAhead() const { return foundBumpers_.size(); }

    // ---- commands -------------------------------------------------------------
    void dash(eng::Vec2 pos, bool final = false, bool dashWhenDashing = false,
              std::optional<eng::Vec2> dashFrom = std::nullopt, std::optional<eng::Vec2> dashTo = std::nullopt,
              bool dashWhenBouncing = false);
    void cancel() { dashTime_ = -1; }
    void clearDashFrame2() { dashFrame2_ = false; }
    void resetTimeSinceLastHit() { timeSinceLastHit_ = 0.0; }
    // True once for the frame a dash began.
    bool takeDashFrame();
    // A kill during a flight: the combo's count so far.
    int countKill() { return ++combo_; }
    void destroyedBox();
    bool willHitEnemy(eng::Node* enemy) const;
    LandingSpot& landing() { return spot_; }

    // ---- each frame -------------------------------------------------------------
    void tick(double delta) { timeSinceLastHit_ += delta; }
    // The flight clock runs; a flight that ran out of time still lands, so it
    // never hangs in mid-room with its strike areas on.
    void countDown(double delta);
    void stepFlight(double delta);
    void stepRide() { ride_.follow(); }
    // The held trail glow is left behind as he stops flying.
    void emitHeldGlow();
    void dropGlow();
    void stopForDeath();
    void resetLife();

private:
    std::optional<eng::Vec2> tile_at_direction(eng::Vec2 aimed, std::optional<eng::Vec2> bodyPos,
                                               std::optional<eng::Vec2> resultPosition, bool setup);
    void recordBounces(eng::Vec2 aimed, eng::Vec2 from);
    std::optional<eng::Vec2> wallCellOf(eng::Vec2 hit) const;
    bool refuses(eng::Vec2 pos, bool dashWhenBouncing, std::optional<eng::Vec2> dashFrom,
                 std::optional<eng::Vec2> dashTo);
    void retryAlongAxis(eng::Vec2 pos);
    void beginFlight(bool freshDash);
    void stampHashes();
    void placeImpact(eng::Vec2 at, std::optional<eng::Vec2> facing);
    void dashHit();
    bool bounce();
    void land();
    void finishFlight();
    void hearLanding() const;
    void stepOffCorner();
    void pointAfterLanding();
    void recoverFromWall();
    bool checkSafety(bool safe, eng::Vec2 ogBpPos);
    void showControlsAfterLanding();

    Player& player_;
    PlayerRig& rig_;
    WallWalker& walker_;
    GhostForm& ghost_;
    SlowTime& slowTime_;
    TouchInput& input_;
    LandingSpot spot_;
    MonsterRide ride_;

    double maxFlight_ = 20.0;
    double dashMult_ = 15.0;
    double dashTime_ = 0.0;
    bool flying_ = false;  // a flight segment is under way (cleared by the landing)
    // Set for the frame a dash begins; the level clears dashFrame2.
    bool dashFrame_ = false;
    bool dashFrame2_ = false;
    uint64_t dashHash_ = 0;
    uint64_t currentDashHash_ = 0;
    std::optional<eng::Vec2> dashTarget_;
    eng::Vec2 dashStart_;
    eng::Vec2 originalDashTarget_;
    std::vector<BounceRecord> foundBumpers_;
    eng::NodeRef<TrailGlow> trailGlow_;
    double timeSinceLastHit_ = 0.0;
    int combo_ = 0;
    int boxCombo_ = 0;
};

}  // namespace player
