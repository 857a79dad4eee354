/*
 * Advances the level's countdowns and turns the time left on each into cues, fades and end
 * signals. A clock at IDLE stands still, so the tick methods test for that before they subtract.
 * The victory and death clocks are advanced by runVictory and runDeath, which subtract without the
 * test and may be called only while their screen runs. Both screens refuse a second start, so
 * their cue flags are cleared once for each run.
 */
#include "level/countdowns.hpp"

#include <algorithm>

#include "engine/exact_clock.hpp"
#include "engine/math.hpp"

namespace lvl {

namespace {
// A once-only cue: true the first time its moment has come.
bool once(bool& shown, bool due) {
    if (shown || !due) return false;
    shown = true;
    return true;
}
}  // namespace

Countdowns::EndTick Countdowns::tickEnd(double delta) {
    if (isIdle(winScreen_)) return EndTick::Idle;
    // Tested before the subtraction, so the step that empties the clock still gives Running and
    // the next one gives Over.
    if (eng::timeUp(winScreen_)) return EndTick::Over;
    winScreen_ -= delta;
    return eng::timePast(winScreen_, 1.0) && eng::withinWindow(winScreen_, 2.0) ? EndTick::Dots : EndTick::Running;
}

bool Countdowns::startVictory() {
    if (victoryRunning()) return false;
    victoryScreen_ = VICTORY_TIME;
    conqueredShown_ = false;
    return true;
}

bool Countdowns::victoryOver() const { return eng::timeUp(victoryScreen_); }

bool Countdowns::conqueredDue() { return once(conqueredShown_, eng::timePast(VICTORY_TIME - victoryScreen_, 1.0)); }

// With 5.25 s left 1.75 s have passed, which gives 2 * 1.75 / 7 = 0.5.
float Countdowns::victoryFade() const { return float(std::min(1.0, 2.0 * (VICTORY_TIME - victoryScreen_) / VICTORY_TIME)); }

bool Countdowns::startDeath() {
    if (deathRunning()) return false;
    gameoverScreen_ = DEATH_TIME;
    vozozidShown_ = zavazadShown_ = false;
    return true;
}

bool Countdowns::deathOver() const { return eng::timeUp(gameoverScreen_); }

bool Countdowns::deathTappable() const {
    return deathRunning() && eng::withinWindow(gameoverScreen_, DEATH_TIME - 0.5);
}

bool Countdowns::deathTitleDue() { return once(vozozidShown_, eng::withinWindow(gameoverScreen_, 2.0)); }

bool Countdowns::deathLineDue() { return once(zavazadShown_, eng::withinWindow(gameoverScreen_, 1.0)); }

double Countdowns::deathProgress() const { return eng::clamp((DEATH_TIME - gameoverScreen_) / DEATH_TIME, 0.0, 1.0); }

// A clock run below 0 counts as 0, so the zoom stops at 1 - 5 / 15 = 2/3.
double Countdowns::deathZoom() const { return 1.0 - (DEATH_TIME - std::max(gameoverScreen_, 0.0)) / (3.0 * DEATH_TIME); }

bool Countdowns::tickHitStop(double delta, double scale) {
    if (isIdle(pausedTime_)) return false;
    // At a time scale of 0.05 a delta of 0.0008 counts as 0.016 s; at scale 0 so small a delta
    // leaves the clock unchanged.
    if (delta > 0.001)
        pausedTime_ -= delta;
    else if (scale > 0.0)
        pausedTime_ -= delta / scale;
    if (!eng::timeUp(pausedTime_)) return false;
    pausedTime_ = IDLE;
    return true;
}

bool Countdowns::tickUntrip(double delta) {
    if (isIdle(untripTime_)) return false;
    untripTime_ -= delta;
    if (!eng::timeUp(untripTime_)) return false;
    untripTime_ = IDLE;
    return true;
}

void Countdowns::startBossDeath() {
    bossDeath_ = BOSSDEATHTIME;
    // Equal clocks make the first splatter due at once.
    bossDeathTick_ = BOSSDEATHTIME;
    bossDeathSoundPlayed_ = false;
}

bool Countdowns::bossDeathOver() const { return eng::timeUp(bossDeath_); }

bool Countdowns::bossScreamDue() {
    return once(bossDeathSoundPlayed_, eng::withinWindow(bossDeath_, BOSSDEATHTIME - 1.5));
}

float Countdowns::bossDeathLight() const {
    return float(eng::clamp(1.0 - (BOSSDEATHTIME - bossDeath_) / 2.0, 0.0, 1.0));
}

}  // namespace lvl
