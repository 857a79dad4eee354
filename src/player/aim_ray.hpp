#pragma once
// The dash aim ray ("trail"): from its node along the local +y axis to the
// first wall, drawn as a bright line with a marker at the wall and a fainter
// line 200 px beyond it. A bumper at the hit point reflects it into a chained
// ray (mirrored left to right), at most 20 deep; chained rays live in the
// level and are reused. Callers aim it by looking at the aim point and then
// turning a quarter back (rotation - pi/2).
#include <optional>
#include <string>

#include "engine/node2d.hpp"

namespace eng {
class RayCast2D;
class Line2D;
class Sprite;
}  // namespace eng

namespace player {

class AimRay : public eng::Node2D {
public:
    explicit AimRay(std::string name = "trail", int id = 0);
    std::string get_class() const override { return "AimRay"; }

    static constexpr int MAX_CHAIN = 20;
    static constexpr double RAY_LENGTH = 3000.0;
    static constexpr double BEYOND = 200.0;
    // The wall map's layers as the aim rays see them (bits 0, 5 and 18).
    static constexpr uint32_t WALL_MASK = 1u | (1u << 5) | (1u << 18);

    double timeSinceVisible = 0.0;
    double updated = 1.0;
    std::optional<eng::Vec2> collision;
    std::optional<eng::Vec2> lastCastPoint;   // the hit point of the last cast
    std::optional<eng::Vec2i> collisionCell;  // the wall cell the last hit met
    eng::Vec2 collisionNormal;
    eng::NodeRef<eng::Node2D> foundBumper;
    eng::NodeRef<AimRay> trail;  // the next ray of the chain
    int trailID = 0;
    bool cancelRay = false;
    std::optional<eng::Vec2> canceledSpot;
    double gradientOffset = 0.2;

    std::optional<eng::Vec2> getDashPosition();
    void snapshot(bool force, double delta);
    void offCenterRay();
    void recenterRay();

    void _physics_process(double delta) override;

    eng::RayCast2D* ray() const { return ray_; }
    eng::Line2D* aimLine() const { return aimLine_; }
    eng::Line2D* aimLineBeyond() const { return aimLineBeyond_; }
    eng::Line2D* aimLineLeft() const { return aimLineLeft_; }
    eng::Sprite* marker() const { return marker_; }

private:
    // Casts and keeps only wall-cell hits.
    bool cast();
    eng::RayCast2D* ray_ = nullptr;
    eng::Node2D* altStart_ = nullptr;
    eng::Line2D* aimLine_ = nullptr;
    eng::Line2D* aimLineBeyond_ = nullptr;
    eng::Line2D* aimLineLeft_ = nullptr;
    eng::Sprite* marker_ = nullptr;
};

}  // namespace player
