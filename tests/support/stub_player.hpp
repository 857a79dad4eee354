/*
 * Holds a player's state in open fields, with queries that read them and a small set of calls that
 * change them. The sight and sanity calls keep simple bookkeeping so that monsters under test can
 * be checked by their effect on the player. No clock runs here: timers and counters stay at the
 * value last written, and movement, damage and input calls do nothing. Position and rotation come
 * from the node's own transform.
 */
#pragma once
// A player for tests: every operation of game::PlayerApi answers neutrally.
// A test's own fake derives from it and overrides what it records. Its state
// is open for tests to set; a field behind a query of the same name ends in _.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/node2d.hpp"
#include "game/player_api.hpp"

struct StubPlayer : eng::Node2D, game::PlayerApi {
    explicit StubPlayer(std::string name = "Player") : eng::Node2D(std::move(name)) {}
    // Fixed, so the class reads "Player" even when a test gives the node another name.
    std::string get_class() const override { return "Player"; }

    bool dead = false, invisible = false, spectral = false, shielded = false, corrupted = false, freeze = false;
    // Both start at zero, so a test that needs a sane player calls resetSanity() or sets them
    // first.
    double sanity_ = 0.0, maxSanity_ = 0.0;
    // sanityCatchUp is raised by several calls below and lowered by none, so a test that checks it
    // twice must clear it in between.
    bool slowDrainSanity_ = false, sanityBoost_ = false, sanityCatchUp = false;
    bool inSight_ = false;
    eng::NodeRef<eng::Node> inSightMonster_;
    uint64_t dashHash_ = 0, currentDashHash_ = 0;
    std::optional<eng::Vec2> dashTarget_;
    eng::Vec2 dashStart_;
    std::vector<eng::Vec2> scents_;
    eng::NodeRef<eng::Node2D> stuckTo_, unstickTo_;
    double timeAlive_ = 0.0, timeSinceLastHit_ = 0.0;
    bool dashFrame2_ = false;
    std::optional<eng::Vec2> hitPosition_;
    bool doNothingOnKill_ = false, noMovement_ = false, dashBack_ = true, adjustPhysicsSpeed_ = false;
    bool forceUnfreeze_ = false, neverUnfreeze_ = false;
    eng::NodeRef<eng::Node> spectralDoor_;
    double invisibilityCounter = 0.0;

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

    // The one call that both names the monster and puts the player in sight; caughtBy() and
    // targetedBy() leave inSight_ as it was.
    void seenBy(eng::Node* monster) override {
        inSightMonster_ = monster;
        inSight_ = sanityCatchUp = true;
    }
    void caughtBy(eng::Node* monster) override {
        inSightMonster_ = monster;
        // A virtual call with an empty body here, so a fake that overrides drainSanity() also
        // records catches. It runs after the monster is stored and before sanityCatchUp is raised.
        drainSanity();
        sanityCatchUp = true;
    }
    void targetedBy(eng::Node* monster) override {
        inSightMonster_ = monster;
        sanityCatchUp = true;
    }
    // Keeps the monster already stored, as the caller passes none.
    void heldInSight() override { inSight_ = sanityCatchUp = true; }
    // Clears only the sight flag: the last monster can still be read through inSightMonster().
    void outOfSight() override { inSight_ = false; }
    // Not clamped at either end: from 10, a delta of -15 leaves -5, and a gain may pass
    // maxSanity_. Only the Spent cause raises sanityCatchUp.
    void changeSanity(double delta, game::SanityCause cause) override {
        sanity_ += delta;
        if (cause == game::SanityCause::Spent) sanityCatchUp = true;
    }
    // Sets the current value and the maximum alike, so resetSanity(50) gives 50 of 50.
    void resetSanity(double full) override { sanity_ = maxSanity_ = full; }
    void slowDrainSanity(bool on) override { slowDrainSanity_ = on; }
    void sanityBoost(bool on) override { sanityBoost_ = on; }
    // The seconds are only stored for a test to read. Invisibility lasts until endInvisibility()
    // or a direct write, even when zero is passed.
    void becomeInvisible(double seconds) override {
        invisible = true;
        invisibilityCounter = seconds;
    }
    // A spectral player stays invisible, so spectral must be cleared before this has an effect.
    // The counter keeps its value either way.
    void endInvisibility() override {
        if (!spectral) invisible = false;
    }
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

    // Leaves dead as it was, so is_dead() does not turn true by itself.
    void die(const game::Kill&) override {}
    void drainSanity() override {}
    void hit(bool, bool, std::optional<eng::Vec2>) override {}
    void killed(eng::Node*) override {}
    void execute(eng::Node*) override {}
    bool is_dashing() const override { return false; }
    bool is_turning() const override { return false; }
    bool is_walking() const override { return false; }
    bool is_slowTime() const override { return false; }
    bool willHitEnemy(eng::Node*) const override { return false; }
    void inSmoke() override {}
    void outSmoke() override {}
    void inGas() override {}
    void outGas() override {}
    // Does not touch the freeze field: is_frozen() reports only what a test has set there.
    void freezeInput(bool, bool) override {}
    void unfreezeInput(bool, bool) override {}
    void hideUI(bool) override {}
    void resetJoystick() override {}
    void turnOnLight() override {}
    void turnOffLight() override {}
    eng::Vec2 worldPosition() const override { return get_global_position(); }
    double worldRotation() const override { return get_global_rotation(); }
};
