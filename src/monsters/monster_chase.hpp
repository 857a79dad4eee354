#pragma once
// Alert and chase: the alert sign, facing the player, the chase by sight and
// by scent, the shaman's ring, the scream and the spit holes.
#include <cstdint>
#include <vector>

#include "engine/area.hpp"
#include "engine/math.hpp"

namespace monsters {

class Monster;

class MonsterChase {
public:
    static constexpr double kChaseSight = 600.0;
    static constexpr double kChaseMemory = 5.0;
    static constexpr double kScentReach = 63.0;
    static constexpr double kScreamReach = 256.0;
    static constexpr double kScreamHold = 128.0;
    static constexpr double kHeadSweep = 0.7;  // how far an alerted head looks aside, rad

    explicit MonsterChase(Monster& m);

    bool alerted() const { return alerted_; }
    bool isProtected() const { return protected_; }
    // A shaman's ring holds it, or lets it go.
    void protect(bool on) { protected_ = on; }
    double chasing() const { return chasing_; }
    // The chase memory stands here (a chase already under way).
    void chasing(double t) { chasing_ = t; }
    bool screaming() const { return screaming_; }
    bool facingPlayer() const { return faceplayer_; }
    const std::vector<eng::Vec2>& reachedScents() const { return reachedScents_; }

    void alert();
    void facePlayer();
    void reset();

    bool canSeePlayer();
    bool nothingInTheWay(eng::Vec2 world);

    // One frame of each.
    void chaseStep(double delta);
    void facingTurn(double delta);
    void headStep();
    void shamanStep();
    void screamStep(double delta);
    void spitting(double delta);
    void screamContact(eng::Area2D* other, bool entering);
    // The shaman's death frees those its ring held.
    void releaseRing();
    void sniff(bool on);

private:
    bool rayToPlayer(eng::Vec2 to, uint32_t mask, bool wantPlayer);

    Monster& m_;
    bool alerted_ = false;
    bool protected_ = false;
    double chasing_ = 0.0;
    double chasingMod_ = 0.0;
    std::vector<eng::Vec2> reachedScents_;
    bool screaming_ = false;
    double screamTime_ = 0.0;
    bool faceplayer_ = false;
    double finalrot_ = 0.0;
    double headSide_ = 1.0;
    double timeSinceLastShot_ = 99.0;
    bool sniffing_ = false;
};

}  // namespace monsters
