/*
 * Works out the numbers behind a sight cone: ray lengths and angles, where two neighbouring rays
 * need probes between them, and how points near a wall bend toward it. The free functions keep no
 * state. EdgeRounder does, and needs its calls in order: startRay, then markHit or freeRay, then
 * roundBack after a hit, then add.
 */
#include "sight/fan_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace sight {

double limitedRayLength(double rootLength, double visionScale, double rootAngle, double rotation,
                        bool disableCenter) {
    if (disableCenter && std::fabs(rotation) < 0.16) return 10.0;
    // With root length 220, scale 1 and root angle 0.6, the edge ray gets 220 and the middle one
    // 220 * 1.3 = 286.
    return std::fabs(rootLength * visionScale * (1.0 + (rootAngle - std::fabs(rotation)) * 0.5));
}

Spread spreadRays(int n, double maxAngleDeg) {
    Spread s;
    if (n <= 0) return s;
    if (n == 1) {
        s.rotations.push_back(eng::deg2rad(-maxAngleDeg));
        return s;
    }
    double stepDeg = 2.0 * maxAngleDeg / double(n - 1);
    for (int i = 0; i < n; ++i) s.rotations.push_back(eng::deg2rad(-maxAngleDeg + stepDeg * i));
    s.step = eng::deg2rad(stepDeg);
    return s;
}

namespace {
double probeRatio(double avgFPS) { return avgFPS > 0.0 ? avgFPS / 20.0 : 3.0; }
}  // namespace

// At 50 frames a second the ratio is 2.5, so the third of three probes would pass the previous
// ray; the caller has to stop before it.
int probesPerGap(double avgFPS) { return int(std::ceil(probeRatio(avgFPS))); }

double probeStep(double stepAngle, double avgFPS) { return stepAngle / probeRatio(avgFPS); }

bool gapNeedsSearch(eng::Vec2 prev, eng::Vec2 cur, bool prevHit, bool curHit, int rayNumber) {
    if (!prevHit && !curHit) return false;
    if (rayNumber == 2 || rayNumber == 39) return false;
    double dx = std::fabs(cur.x - prev.x), dy = std::fabs(cur.y - prev.y);
    // Under 3 on one axis reads as one straight wall: 30 by 1 is no jump, 30 by 5 is.
    bool jump = (dx > 20.0 || dy > 20.0) && dx >= 3.0 && dy >= 3.0;
    return jump || dx > 60.0 || dy > 60.0;
}

std::vector<eng::Vec2> closeGap(eng::Vec2 rayPoint, const std::vector<eng::Vec2>& probes, const TileQuery& tiles) {
    std::vector<eng::Vec2> out;
    bool slideX = false, slideY = false;
    std::optional<std::pair<eng::Vec2, eng::Vec2>> best;
    double bestDist = -1.0;
    eng::Vec2 before = rayPoint;
    for (eng::Vec2 p : probes) {
        double dx = std::fabs(p.x - before.x), dy = std::fabs(p.y - before.y);
        bool mayEnd = true;
        if (tiles.tileAt) {
            int here = tiles.tileAt(p), prev = tiles.tileAt(before);
            bool rounded = tiles.isRoundedCorner && tiles.isRoundedCorner(here);
            bool walls = tiles.isRegularWall && tiles.isRegularWall(here) && tiles.isRegularWall(prev);
            mayEnd = !rounded && !walls;
        }
        // The slide flags come from earlier steps, so a corner is a run along a wall and then a
        // sideways move over 4. p lies nearer the previous ray and goes in first to keep fan
        // order.
        if (mayEnd && ((slideX && dx > 4.0) || (slideY && dy > 4.0))) {
            out.push_back(p);
            out.push_back(before);
            return out;
        }
        double d = p.distance_to(before);
        // While the kept step is under 10 the next one replaces it even if shorter: steps of 4, 2,
        // 12 and 11 keep 12.
        if (bestDist < 10.0 || d > bestDist) {
            best = std::make_pair(p, before);
            bestDist = d;
        }
        slideX = slideX || dx < 0.1;
        slideY = slideY || dy < 0.1;
        before = p;
    }
    if (best) {
        out.push_back(best->first);
        out.push_back(best->second);
    }
    return out;
}

void EdgeRounder::markHit(eng::Vec2 p) {
    countdown = raysTruncated;
    lastDistance = p.length();
    lastPoint = p;
}

void EdgeRounder::roundBack(std::vector<eng::Vec2>& pts) {
    if (enabled && freeRays > 0 && lastPoint) {
        int n = std::min(freeRays, raysTruncated);
        // i = 0 is the newest point and lands on the hit point; with n = 4, i = 1 has s = 0.25 and
        // ends halfway, since sqrt(s) is 0.5.
        for (int i = 0; i < n; ++i) {
            int at = int(pts.size()) - 1 - i;
            if (at <= 0) break;
            eng::Vec2& q = pts[size_t(at)];
            double s = double(i) / double(n);
            double len = q.length();
            double toHit = len > 0.0 ? std::min(1.0, lastDistance / len) : 1.0;
            q = q * (eng::lerp(toHit, 1.0, std::pow(s, 0.25)) + jitter(i));
            q = lastPoint->lerp(q, std::sqrt(s));
        }
    }
    freeRays = 0;
}

void EdgeRounder::add(std::vector<eng::Vec2>& pts, eng::Vec2 p) const {
    int k = countdown;
    // The hit itself has k = 15 and passes unbent. The next ray has t = 1/14 and stays close to
    // the hit; at k = 1 t is 1 and just the jitter is left.
    if (enabled && lastPoint && k >= 1 && k < raysTruncated) {
        double t = double(raysTruncated - k) / double(raysTruncated - 1);
        double len = p.length();
        double toHit = len > 0.0 ? lastDistance / len : 1.0;
        p = p * (eng::lerp(toHit, 1.0, std::pow(t, 0.25)) + jitter(k));
        p = lastPoint->lerp(p, std::sqrt(t));
    }
    pts.push_back(p);
}

double EdgeRounder::jitter(int place) {
    // Its own generator, seeded by the place: the same bend at every
    // rebuild, and no other stream moves.
    eng::Rng r{static_cast<uint64_t>(static_cast<int64_t>(place))};
    return r.randf_range(-0.06, 0.06);
}

double killZoneFactor(int frame) {
    switch (frame) {
        case 5: return 0.41;
        case 6: return 0.5;
        case 7: return 0.6;
        case 8: return 0.63;
        case 9: return 0.68;
        case 10: return 0.8;
        default: return 0.92;
    }
}

}  // namespace sight
