#pragma once
// The shield an item raises: it takes one catch, then holds for a second,
// blinking, before it falls.
namespace player {

struct PlayerRig;
class SanityMeter;

class Shield {
public:
    Shield(PlayerRig& rig, SanityMeter& sanity) : rig_(rig), sanity_(sanity) {}

    static constexpr double HOLD = 1.0;  // the shield lasts this long after a catch

    bool up() const { return shielded_; }
    double countDown() const { return countDown_; }

    void raise();
    void drop();
    // A catch meets the shield: the sight lets go and the hold begins.
    void takeCatch();
    void step(double delta);

private:
    void setGlow(bool on);
    PlayerRig& rig_;
    SanityMeter& sanity_;
    bool shielded_ = false;
    double countDown_ = 0.0;
};

}  // namespace player
