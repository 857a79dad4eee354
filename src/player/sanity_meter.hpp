#pragma once
// The player's sanity: what sight, kills, gas and ghost form take and give,
// the spoken warnings at 30, 20 and 10, the drawn meter with its red lag bar
// and low-sanity tick, and the red tint of being seen.
#include <functional>
#include <string>

#include "engine/node.hpp"
#include "game/player_api.hpp"

namespace game {
struct MonsterApi;
}

namespace player {

class Player;
struct PlayerRig;
class GhostForm;

class SanityMeter {
public:
    // `shieldTakes` is asked first when a catch would empty the meter: true
    // when a shield took the catch instead.
    SanityMeter(Player& player, PlayerRig& rig, GhostForm& ghost, std::function<bool()> shieldTakes);

    static constexpr double BAR_HEIGHT = 72.0;
    static constexpr double SIGHT_CATCH_EVERY = 0.1;  // a monster that keeps seeing him catches anew
    static constexpr double LIFE_GRACE = 0.5;         // no catch nor death this early in a life

    double sanity() const { return sanity_; }
    double maxSanity() const { return maxSanity_; }
    bool slowDrain() const { return slowDrain_; }
    bool inSight() const { return inSight_; }
    eng::Node* inSightMonster() const { return inSightMonster_.get(); }
    double drainMultiplier() const { return drainMultiplier_; }
    // A drain runs: ghost form, a slow drain or gas.
    bool draining() const;
    bool saidBelow30() const { return said30_; }
    // The meter as last drawn: the green bar's and the red lag bar's
    // heights (72 px when full) and the label's text.
    double greenBarHeight() const { return greenBarHeight_; }
    double redBarHeight() const { return redBarHeight_; }
    const std::string& labelText() const { return labelText_; }
    // The player's tint as the meter sets it.
    eng::Color tint() const { return tint_; }

    void seenBy(eng::Node* monster);
    void caughtBy(eng::Node* monster);
    void targetedBy(eng::Node* monster);
    void heldInSight();
    void outOfSight() { inSight_ = false; }
    void change(double delta, game::SanityCause cause);
    void resetTo(double full) { sanity_ = maxSanity_ = full; }
    void slowDrain(bool on) { slowDrain_ = on; }
    void boost(bool on) { boost_ = on; }
    // A catch empties the meter, unless the life is young, a boss is dying,
    // he is corrupted or a shield takes it.
    void catchNow();
    // A kill's gain: ten when boosted, else one, or the combo's gain from
    // the second kill of a dash on.
    int gainFor(const game::MonsterApi* monster, int combo);
    void gain(int amount);
    void clampToMax();
    void inGas();
    void outGas();
    void makeRed(double a);
    void unMakeRed(double a);
    void setTint(eng::Color c);
    // Freezing holds a slow drain; thawing gives it back.
    void holdDrain(bool affect);
    void releaseDrain(bool affect);
    // Off now, and not given back by the thaw of a freeze that held it.
    void stopDrain() { slowDrain_ = heldSlowDrain_ = false; }
    void showPts(double pts, bool inc);
    void stopTick();

    void drain(double delta);
    void draw(double delta);
    // No drain running: the red tint and the tick stop.
    void calmWhenIdle();
    void resetLife();

private:
    void sayWarnings();
    void tintLevel();
    void drawBars(double delta);
    void tickWhenLow();

    Player& player_;
    PlayerRig& rig_;
    GhostForm& ghost_;
    std::function<bool()> shieldTakes_;

    double sanity_ = 0.0;
    double maxSanity_ = 0.0;
    bool boost_ = false;
    bool catchUp_ = false;
    bool slowDrain_ = false;
    bool heldSlowDrain_ = false;
    bool inSight_ = false;
    eng::NodeRef<eng::Node> inSightMonster_;
    double inSightFrames_ = 0.0;
    double drainMultiplier_ = 1.0;
    int inGasCount_ = 0;
    bool said30_ = false, said20_ = false, said10_ = false;
    double greenBarHeight_ = BAR_HEIGHT;
    double redBarHeight_ = BAR_HEIGHT;
    std::string labelText_;
    eng::Color tint_{1, 1, 1, 1};
    bool tickPlaying_ = false;  // the low-sanity tick started in this low phase
};

}  // namespace player
