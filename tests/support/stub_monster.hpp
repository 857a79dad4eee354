/*
 * Keeps a monster's state in public flags that the queries read back unchanged. The lifecycle
 * calls leave those flags alone, so a test moves the monster from one state to another by writing
 * them. Where the interface also has a setter, it writes the same field, which lets a test see
 * what the code under test asked for.
 */
#pragma once
// A monster for tests: the lifecycle of game::MonsterApi answers neutrally.
// A test's own fake derives from it and overrides what it records.
#include <string>
#include <utility>

#include "engine/node2d.hpp"
#include "game/types.hpp"
#include "game/monster_api.hpp"

struct StubMonster : eng::Node2D, game::MonsterApi {
    explicit StubMonster(std::string name = "monster") : eng::Node2D(std::move(name)) {}
    void activate() override {}
    void deactivate() override {}
    void reset() override {}
    void alert() override {}
    // The kill is dropped and dead_ stays false. A test that expects a death to show must set the
    // flag or override this.
    void die(const game::Kill&) override {}

    // Tests set the state a real monster keeps for itself.
    bool aboutToDie_ = false;
    bool active_ = false;
    // This flag, isEnemy_ and callRemoveMonster_ start true and the others false, so an untouched
    // stub is a living, alertable enemy that is not yet active.
    bool alertable_ = true;
    bool alerted_ = false;
    bool dead_ = false;
    bool flying_ = false;
    bool isEnemy_ = true;
    bool protected_ = false;
    bool shockable_ = false;
    bool stuck_ = false;
    bool inFlash_ = false;
    bool dashMonitor_ = false;
    bool sanityBoost_ = false;
    bool doNothingOnKill_ = false;
    bool callRemoveMonster_ = true;
    eng::NodeRef<eng::Node> door_;

    bool aboutToDie() const override { return aboutToDie_; }
    bool active() const override { return active_; }
    bool alertable() const override { return alertable_; }
    bool alerted() const override { return alerted_; }
    bool dead() const override { return dead_; }
    bool flying() const override { return flying_; }
    bool isEnemy() const override { return isEnemy_; }
    bool isProtected() const override { return protected_; }
    bool shockable() const override { return shockable_; }
    bool stuck() const override { return stuck_; }
    bool inFlash() const override { return inFlash_; }
    // Shares its name with the query above: the call with an argument writes, the one without
    // reads.
    void inFlash(bool on) override { inFlash_ = on; }
    bool dashMonitor() const override { return dashMonitor_; }
    void dashMonitor(bool on) override { dashMonitor_ = on; }
    bool sanityBoost() const override { return sanityBoost_; }
    bool doNothingOnKill() const override { return doNothingOnKill_; }
    void doNothingOnKill(bool on) override { doNothingOnKill_ = on; }
    bool callRemoveMonster() const override { return callRemoveMonster_; }
    void callRemoveMonster(bool on) override { callRemoveMonster_ = on; }
    eng::NodeRef<eng::Node> door() const override { return door_; }
    void door(eng::NodeRef<eng::Node> d) override { door_ = d; }
};
