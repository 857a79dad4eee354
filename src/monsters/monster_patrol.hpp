#pragma once
// Patrol: forward motion, the obstacle test, turning at obstacles, random
// curving, sway, the flash shiver and the sleep cycle.
#include "engine/node.hpp"

namespace gen {
struct PlacedObject;
}

namespace monsters {

class Monster;

class MonsterPatrol {
public:
    static constexpr double kShiverMs = 20.0;
    static constexpr double kAlertMult = 2.5;

    explicit MonsterPatrol(Monster& m);

    bool patrol() const { return patrol_; }
    // A hatched snail walks at once; facing the player stops it.
    void patrol(bool on) { patrol_ = on; }
    bool patrolRotating() const { return patrolRotating_; }
    bool turnLeft() const { return turnLeft_; }
    bool sleeping() const { return sleeping_; }
    double sleepTime() const { return sleepTime_; }
    // The sleep clock stands here (a fixture that wants a sleeper asleep soon).
    void sleepTime(double t) { sleepTime_ = t; }
    // Seconds since its last turn at an obstacle.
    double sinceTurn() const { return time_since_last_rot_; }
    void sinceTurn(double t) { time_since_last_rot_ = t; }
    double timeUntilSwitchTurn() const { return timeUntilSwitchTurn_; }
    void timeUntilSwitchTurn(double t) { timeUntilSwitchTurn_ = t; }

    void applyPlacement(const gen::PlacedObject& o);
    void entered() { ogpatrol_ = patrol_; }
    void reset();

    // One frame of motion while it patrols, or its shiver under a flash.
    void chooseMovement(double delta);
    void moveFwd(double mult = 1.0);
    void rotateStep(double delta);
    void sleepCycle(double delta);
    void swayStep();
    // The bumper's first obstacle, if any.
    eng::Node* colldingWith();
    // The rotation step counts toward the leg steps and sways.
    void tickTurnClock(double delta) { time_since_last_rot_ += delta; }
    void rotating(bool on) { patrolRotating_ = on; }

private:
    void patrolStep(double delta);
    bool passesFilters(eng::Node* hitNode, eng::Node* owner) const;
    double patrolTurnRate() const;

    Monster& m_;
    bool patrol_ = true;
    bool ogpatrol_ = true;
    bool turnLeft_ = false, ogTurnLeft_ = false;
    bool patrolRotating_ = false;
    bool sleeping_ = false;
    double sleepTime_ = 0.0;
    double resetSleepTime_ = -1.0;
    bool firstResetDone_ = false;
    double time_since_last_rot_ = 0.0;
    double timeUntilSwitchTurn_ = 7.0;
    double turnRandomPoint_ = 2.0, turnRandomPointUntil_ = 3.0;
    double shiverMs_ = 0.0;
};

}  // namespace monsters
