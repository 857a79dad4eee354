#pragma once
// Touches and the mouse while he plays: a followed touch becomes a swipe
// that aims and releases a dash, the right button dashes to the pointer, a
// press in flight starts slow time, the aimer slider turns a turret, and a
// dead player's tap ends the death screen.
#include <optional>

#include "engine/math.hpp"

namespace eng {
struct InputEvent;
}

namespace player {

class Player;
struct PlayerRig;
class DashController;
class SlowTime;
class ItemAim;
class GhostForm;

class TouchInput {
public:
    TouchInput(Player& player, PlayerRig& rig, DashController& dash, SlowTime& slowTime, ItemAim& aim,
               GhostForm& ghost)
        : player_(player), rig_(rig), dash_(dash), slowTime_(slowTime), aim_(aim), ghost_(ghost) {}

    static constexpr double SWIPE_SPEED = 50.0;       // px per second of real time
    static constexpr double SWIPE_DRAG_START = 0.08;  // s
    static constexpr double SWIPE_RELEASE_START = 0.04;
    static constexpr double SWIPE_WINDOW = 2.0;

    // A swipe is recognised: the aim shows and its release dashes.
    bool preDash() const { return preDash_; }
    double swipeTimer() const { return swipeTimer_; }  // real seconds since the last press
    std::optional<eng::Vec2> initialPos() const { return initialPos_; }

    void handle(const eng::InputEvent& event);
    void handleFrozen(const eng::InputEvent& event);
    // The followed touch moved to `current` (a release passes its start).
    void showTrail(eng::Vec2 current, std::optional<eng::Vec2> initial);
    void tick(double real) { swipeTimer_ += real; }
    void dropSwipe() { preDash_ = false; }
    // Freezing forgets the touch under way.
    void forget();
    void resetLife();
    // The swipe under way is taken for a dash's aim: the aim ray shows and
    // the joystick and ghost button hide.
    void recognise();

private:
    eng::Vec2 invertPos(eng::Vec2 p) const;
    void stepAimerDrag(const eng::InputEvent& event, bool shakeCamera);
    void startsSlowTime(const eng::InputEvent& event);
    void press(const eng::InputEvent& event);
    void release();

    Player& player_;
    PlayerRig& rig_;
    DashController& dash_;
    SlowTime& slowTime_;
    ItemAim& aim_;
    GhostForm& ghost_;

    bool preDash_ = false;
    std::optional<eng::Vec2> initialPos_;
    std::optional<eng::Vec2> currentPos_;
    double swipeTimer_ = 10.0;
    std::optional<eng::Vec2> aimDownStart_;
};

}  // namespace player
