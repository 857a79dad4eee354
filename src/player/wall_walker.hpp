#pragma once
// Walking along the walls: the joystick's push turned into a walk along the
// wall line, the quarter turns round inside and outside corners, the ghost's
// free float, and stepping aside when a door changes the cells under him.
#include <optional>
#include <vector>

#include "engine/math.hpp"
#include "player/player_types.hpp"

namespace player {

class Player;
struct PlayerRig;
class GhostForm;
class TouchInput;
class DashController;

class WallWalker {
public:
    WallWalker(Player& player, PlayerRig& rig, GhostForm& ghost, const TouchInput& input, const DashController& dash)
        : player_(player), rig_(rig), ghost_(ghost), input_(input), dash_(dash) {}

    static constexpr double JOYSTICK_DEADZONE = 0.4;  // applied halved
    static constexpr double TURN_BACK_WAIT = 1.0;     // a turn the other way waits this long

    // ---- tuning ------------------------------------------------------------
    int speed() const { return speed_; }  // px/s; the dash flies at speed * dash_mult
    void setSpeed(int pxPerSecond) { speed_ = pxPerSecond; }
    double rotationMult() const { return rotationMult_; }  // corner-turn rate, rad/s (a life starts at 5)

    // ---- what he is doing --------------------------------------------------
    eng::Vec2 velocity() const { return velocity_; }
    bool turning() const;
    double turnTimeLeft() const { return rotationTime_; }
    ORIENTATION orientation() const { return orientation_; }
    POINTING primaryDirection() const { return primaryDirection_; }
    // The last turn's way and the time since it: a turn the other way waits.
    void turnedLately(double dir, double secondsAgo);

    // ---- the wall around him -----------------------------------------------
    CORNER is_inside() const;
    CORNER is_outside() const;
    DIRECTION get_direction() const;
    bool is_north_of_wall() const;
    bool is_east_of_wall() const;
    bool is_pointed_down() const;
    bool is_pointed_right() const;
    // A place 1 px off a wall face within `reach` cells where he can stand and
    // walk: the nearest on a face turned as his own, else the nearest on any.
    struct Footing {
        eng::Vec2 position;
        double rotation = 0.0;
    };
    std::optional<Footing> nearestFooting(int reach = 4) const;

    // ---- each frame ----------------------------------------------------------
    void get_input(double delta);
    void processMovement(const std::vector<POINTING>& dirs);
    // `from` stands in for his position where the turn's cells are reckoned.
    void set_rot(int x, int y, int dir, ORIENTATION orientation, POINTING point,
                 std::optional<eng::Vec2> from = std::nullopt);
    void stepTurn(double delta);
    void walk(double delta);
    // A door that opened or shut under him since the last frame.
    void checkFooting();
    void recordFooting();

    // ---- what the dash asks ----------------------------------------------------
    void stop() { velocity_ = {}; }
    void setVelocity(eng::Vec2 v) { velocity_ = v; }
    void standHere();
    void endTurn() { rotationTime_ = 0.0; }
    void clearTurnWay() { rotationDir_ = 0.0; }
    void setOrientation(ORIENTATION o) { orientation_ = o; }

    void resetLife();

private:
    void spectralInput(double delta);
    void pickPrimary(eng::Vec2 v);
    void tryOtherWays(eng::Vec2 v);
    // A turn round the end of the wall he walks along, `ahead` being his way.
    void convexTurn(eng::Vec2i ahead, int x, int y, int dir, ORIENTATION orientation, POINTING point);

    Player& player_;
    PlayerRig& rig_;
    GhostForm& ghost_;
    const TouchInput& input_;
    const DashController& dash_;

    int speed_ = 160;
    double rotationMult_ = 7.0;
    eng::Vec2 velocity_;  // along the wall, px/s
    eng::Vec2 target_;
    eng::Vec2 turnFrom_;
    double targetRot_ = 0.0;
    double rotationTime_ = 0.0;
    double rotationDir_ = 0.0;
    double timeSinceLastRotate_ = 0.0;
    double lastDir_ = 0.0;
    ORIENTATION orientation_ = ORIENTATION::None;
    POINTING primaryDirection_ = POINTING::None;
    bool moved_ = false;
    bool didMove_ = false;

    // The cells under his two probes at the end of the last frame: the wall
    // behind him ("inWallPos") and the space his body takes ("bodyPointer").
    struct FootCells {
        bool valid = false;
        eng::Vec2i wall, body;
        bool wallHeld = false, bodyHeld = false;
    };
    FootCells footCells_;
    FootCells readFootCells() const;
    bool standingStill() const;
};

}  // namespace player
