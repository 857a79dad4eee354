#pragma once
// The level's clocks that run out into something: the end (the level
// leaves), the victory and death screens, the hit-stop, the self-resetting
// trap and the boss's death. Each keeps IDLE while it does not run; the
// screens' once-only cues are kept here too, so a screen shows each once.
namespace lvl {

class Countdowns {
public:
    static constexpr double WIN_TIME = 2.0;
    static constexpr double VICTORY_TIME = 7.0;
    static constexpr double DEATH_TIME = 5.0;
    static constexpr double BOSSDEATHTIME = 5.0;
    static constexpr double HITSTOP_TIME = 0.25;
    static constexpr double UNTRIP_TIME = 1.0;
    static constexpr double IDLE = 100.0;  // a countdown that is not running
    static bool isIdle(double v) { return v == IDLE; }

    double winScreen() const { return winScreen_; }
    double victoryScreen() const { return victoryScreen_; }
    double gameoverScreen() const { return gameoverScreen_; }
    double pausedTime() const { return pausedTime_; }
    double untripTime() const { return untripTime_; }
    double bossDeath() const { return bossDeath_; }
    // While the boss dies the player cannot.
    bool bossDying() const { return bossDeath_ > 0.0; }

    // ---- the end -------------------------------------------------------------------
    void startEnd(double addTime) { winScreen_ = WIN_TIME + addTime; }
    void stopEnd() { winScreen_ = IDLE; }
    enum class EndTick { Idle, Running, Dots, Over };
    // Over: the level leaves now. Dots: the closing fade is due (its last
    // second before the end's final one).
    EndTick tickEnd(double delta);

    // ---- the victory screen ----------------------------------------------------------
    // False while it runs already.
    bool startVictory();
    bool victoryRunning() const { return !isIdle(victoryScreen_); }
    bool victoryOver() const;
    void stopVictory() { victoryScreen_ = IDLE; }
    void runVictory(double delta) { victoryScreen_ -= delta; }
    // True once, a second into the screen.
    bool conqueredDue();
    // The screen's opacity: full at half its time.
    float victoryFade() const;

    // ---- the death screen ------------------------------------------------------------
    // False while it runs already.
    bool startDeath();
    bool deathRunning() const { return !isIdle(gameoverScreen_); }
    bool deathOver() const;
    // A tap ends the screen once its first half second is over.
    bool deathTappable() const;
    void stopDeath() { gameoverScreen_ = IDLE; }
    void runDeath(double delta) { gameoverScreen_ -= delta; }
    // True once, with 2 s and with 1 s left.
    bool deathTitleDue();
    bool deathLineDue();
    // 0 as the screen starts, 1 as it ends.
    double deathProgress() const;
    // The camera's zoom, closing in to two thirds.
    double deathZoom() const;

    // ---- the hit-stop ----------------------------------------------------------------
    void startHitStop() { pausedTime_ = HITSTOP_TIME; }
    void stopHitStop() { pausedTime_ = IDLE; }
    // It runs on real time under a slowed tree (scale: the tree's time
    // scale). True on the step it runs out.
    bool tickHitStop(double delta, double scale);

    // ---- the self-resetting trap ---------------------------------------------------------
    void startUntrip() { untripTime_ = UNTRIP_TIME; }
    void stopUntrip() { untripTime_ = IDLE; }
    // True on the step it runs out.
    bool tickUntrip(double delta);

    // ---- the boss's death ------------------------------------------------------------
    void startBossDeath();
    void endBossDeath() { bossDeath_ = 0.0; }
    void runBossDeath(double delta) { bossDeath_ -= delta; }
    bool bossDeathOver() const;
    // True once, a second and a half in.
    bool bossScreamDue();
    // A splatter is due; the next comes after the gap (s).
    bool bossSplatDue() const { return bossDeathTick_ >= bossDeath_; }
    void nextBossSplat(double gap) { bossDeathTick_ = bossDeath_ - gap; }
    // The world's brightness, dimming to 0 over the first two seconds.
    float bossDeathLight() const;

private:
    double winScreen_ = IDLE;
    double victoryScreen_ = IDLE;
    double gameoverScreen_ = IDLE;
    double pausedTime_ = IDLE;
    double untripTime_ = IDLE;
    double bossDeath_ = 0.0;
    double bossDeathTick_ = 0.0;
    bool conqueredShown_ = false;
    bool vozozidShown_ = false;
    bool zavazadShown_ = false;
    bool bossDeathSoundPlayed_ = false;
};

}  // namespace lvl
