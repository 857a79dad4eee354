#pragma once
// Ghost form and the ways of being unseen: the spectral change and its end,
// smoke, timed invisibility with the eye's countdown, and the room door a
// ghost passed through.
#include "engine/node.hpp"

namespace player {

class Player;
struct PlayerRig;

class GhostForm {
public:
    GhostForm(Player& player, PlayerRig& rig) : player_(player), rig_(rig) {}

    bool spectral() const { return spectral_; }
    bool invisible() const { return invisible_; }
    bool hasSkill() const { return hasSkill_; }
    // Invisible with time still left on the clock.
    bool invisibleForAWhile() const;
    // The ghost button shows when he has the skill and is no ghost.
    bool offersChange() const { return !spectral_ && hasSkill_; }

    void loseSkill() { hasSkill_ = false; }
    void enter();
    // The change's animation ended: he floats as a ghost.
    void finish();
    void exit(bool resetAnim = true, bool force = false);
    void becomeNothing();
    void becomeSomething();
    void inSmoke();
    void outSmoke();
    void becomeInvisible(double seconds);
    void endInvisibility();
    void passDoor(eng::Node* door) { door_ = door; }
    // On landing, the door the ghost passed through is entered.
    void enterPassedDoor();
    // The invisibility clock runs and the eye shows it.
    void step(double delta);
    void resetLife();

private:
    Player& player_;
    PlayerRig& rig_;
    bool spectral_ = false;
    bool invisible_ = false;
    bool hasSkill_ = true;
    double invisibilityCounter_ = 0.0;
    int inSmokeCount_ = 0;
    eng::NodeRef<eng::Node> door_;
};

}  // namespace player
