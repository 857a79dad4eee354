#pragma once
// The geometry of a cone of sight, free of the scene: ray lengths by angle,
// the even spread of a fan, when a gap between two rays needs a corner
// search and how the search reads its probes, the rounding of the cone's
// edge next to walls, and the kill zone of a blast cone.
#include <functional>
#include <optional>
#include <vector>

#include "engine/math.hpp"
#include "engine/rng.hpp"

namespace sight {

// Length of a limited ray: rays nearer the middle of the fan reach further,
// by half the root length per radian. With disableCenter the rays within
// 0.16 rad of straight ahead reach 10 px.
double limitedRayLength(double rootLength, double visionScale, double rootAngle, double rotation,
                        bool disableCenter);

// Rotations of n rays spread evenly over +-maxAngleDeg, in fan order, and the
// step between neighbours in radians (0 for fewer than two rays).
struct Spread {
    std::vector<double> rotations;
    double step = 0.0;
};
Spread spreadRays(int n, double maxAngleDeg);

// Probes per gap and the angle between probes for a measured frame rate
// (3 probes at 60 frames a second; an unmeasured rate counts as 60).
int probesPerGap(double avgFPS);
double probeStep(double stepAngle, double avgFPS);

// A gap between this ray's point and the previous one that a corner search
// must close. rayNumber counts from 1; the 2nd and the 39th never search.
bool gapNeedsSearch(eng::Vec2 prev, eng::Vec2 cur, bool prevHit, bool curHit, int rayNumber);

// What the wall map says under a point: a tile id (-1 for none), and whether
// there is a wall map at all.
struct TileQuery {
    std::function<int(eng::Vec2)> tileAt;      // empty: no wall map
    std::function<bool(int)> isRoundedCorner;
    std::function<bool(int)> isRegularWall;
};

// Reads a corner search: `rayPoint` is where the ray itself ended and
// `probes` where each probe ended, in probing order. Answers the points to
// put before the ray's own point.
std::vector<eng::Vec2> closeGap(eng::Vec2 rayPoint, const std::vector<eng::Vec2>& probes, const TileQuery& tiles);

// The rounding of the cone's edge next to walls. Its countdown, distance and
// point carry over from one rebuild to the next; the count of free rays
// starts again with each rebuild.
class EdgeRounder {
public:
    static constexpr int raysTruncated = 15;

    bool enabled = false;
    int countdown = 0;          // rays since the last hit, counted down from 15
    double lastDistance = 0.0;  // length of the last hit point
    std::optional<eng::Vec2> lastPoint;
    int freeRays = 0;           // free rays since the last hit in this rebuild

    void startRebuild() { freeRays = 0; }
    // Every ray starts by lowering the countdown.
    void startRay() { --countdown; }
    // A ray hit at `p`: the countdown starts again from 15.
    void markHit(eng::Vec2 p);
    // After a hit: the free rays added before it bend back onto the hit
    // point (the first point of the list is never touched).
    void roundBack(std::vector<eng::Vec2>& pts);
    void freeRay() { ++freeRays; }
    // Adds a point through the rounding rule.
    void add(std::vector<eng::Vec2>& pts, eng::Vec2 p) const;

    // The jitter at a place in the sequence: the same at every rebuild.
    static double jitter(int place);
};

// The share of a blast's radius that its killing rays reach at a blast frame.
double killZoneFactor(int frame);

}  // namespace sight
