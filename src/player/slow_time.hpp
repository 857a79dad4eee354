#pragma once
// Slow time: a press during a flight slows the world for up to two real
// seconds so the dash can be re-aimed; the hourglass shows the sand left and
// the floor darkens as it starts.
namespace player {

class Player;
struct PlayerRig;

class SlowTime {
public:
    SlowTime(Player& player, PlayerRig& rig) : player_(player), rig_(rig) {}

    static constexpr double SCALE = 0.01;
    static constexpr double MAX = 2.0;      // s of real time
    static constexpr double DARKEN = 0.11;  // the floor darkens this long at its start

    bool slowed() const { return slowed_; }
    // This flight's slow time is spent: a press no longer slows.
    bool spent() const { return spent_; }
    double sand() const { return sand_; }  // 0 to 100
    double fadeOutLeft() const { return fadeOutBlack_; }

    void begin();
    // A tap's release ends it, spent for this flight.
    void release();
    void endForFlight();
    void allowAgain() { spent_ = false; }
    void resetSpeed();
    void step(double real);
    void stepLook(double delta);
    void resetLife();

private:
    void darkenFloor(float v) const;
    Player& player_;
    PlayerRig& rig_;
    bool slowed_ = false;
    double slowTime_ = 0.0;
    bool spent_ = false;
    double fadeOutBlack_ = 0.0;
    double sand_ = 100.0;
};

}  // namespace player
