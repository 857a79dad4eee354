#pragma once
// Wall walking: finding a stretch of regular wall, pacing it back and forth
// with the body's side to it, turning at inner corners, reversing at doors,
// and the legs stepping from foothold to foothold.
#include <optional>
#include <vector>

#include "engine/audio_player.hpp"
#include "engine/math.hpp"
#include "engine/node2d.hpp"
#include "engine/ray_cast.hpp"

namespace gen {
struct PlacedObject;
}

namespace monsters {

class Monster;

class MonsterWallWalk {
public:
    static constexpr int kWallTries = 18;
    static constexpr double kWallTryTurn = eng::PI / 9.0;
    static constexpr double kProbeAfterFound = 200.0;
    static constexpr double kDoorPause = 3.0;    // at most one reversal at a door in this long
    static constexpr double kWakeReach = 400.0;  // an inactive walker this near the player walks
    static constexpr double kStepEvery = 10.0;   // px walked (or 8 x rad turned) per leg step
    static constexpr int kFreshSteps = 8;

    explicit MonsterWallWalk(Monster& m);

    bool foundWall() const { return foundWall_; }
    bool walkingSouth() const { return walkingSouth_; }
    double walkOnWalkSpeedMult() const { return walkOnWalkSpeedMult_; }
    bool walkingOnWallActive() const { return walkingOnWallActive_; }
    double timeSpentWalkOnWallMode() const { return timeSpentWalkOnWallMode_; }
    double timeSpentWalkOnWallModeMax() const { return timeSpentWalkOnWallModeMax_; }
    int legSteps() const { return legSteps_; }  // leg steps made so far
    const std::optional<double>& randomRot() const { return randomRot_; }
    // Where its wall search starts (placed walkers are handed one).
    void randomRot(double rot) { randomRot_ = rot; }
    // Sets it pacing one way at a speed.
    void pace(bool south, double speedMult) {
        walkingSouth_ = south;
        walkOnWalkSpeedMult_ = speedMult;
    }
    // It keeps its direction this long before it turns of itself.
    void timeSpentWalkOnWallModeMax(double t) { timeSpentWalkOnWallModeMax_ = t; }
    // Off, it holds still on its wall until a goo's end resumes it.
    void walkingOnWallActive(bool on) { walkingOnWallActive_ = on; }
    // The legs follow the body's light and hide with it.
    void tintLegs(const eng::Color& c);
    void showLegs(bool on);

    void applyPlacement(const gen::PlacedObject& o);
    void reset();
    void findWall();
    void walkOnWall(double delta);
    void stepLeg(bool force);

private:
    friend class MonsterScene;
    const eng::RayHit* castWall(eng::RayCast2D* r);
    int wallIdAt(eng::Node2D* point);
    bool goodWallSpot();
    double legScale() const;
    void placeFootholdRays();
    void setWalkOnWallSpeed();

    Monster& m_;
    bool foundWall_ = false;
    bool walkingSouth_ = true;
    double walkOnWalkSpeedMult_ = 0.0;
    bool walkingOnWallActive_ = true;
    double timeSpentWalkOnWallMode_ = 0.0;
    double timeSpentWalkOnWallModeMax_ = -1.0;  // drawn when first needed unless placed
    double timeSinceDoorSwitch_ = 0.0;
    bool use_front_ = true;
    int cur_f_leg_ = 0, cur_b_leg_ = 0;
    double step_distance_ = 0.0;
    int legSteps_ = 0;
    std::optional<double> randomRot_;

    eng::NodeRef<eng::RayCast2D> ray2_, ray3_, ray4_, frontCheck_, backCheck_;
    eng::NodeRef<eng::Node2D> wallAnchor_, wallAnchor2_, inWallCheck1_, inWallCheck2_, outWallCheck1_;
    eng::NodeRef<eng::Node2D> frontLegs_, backLegs_;
    eng::NodeRef<eng::AudioPlayer> tap_;
    std::vector<eng::NodeRef<eng::Node>> frontLegList_, backLegList_;
    bool legsTaken_ = false;
};

}  // namespace monsters
