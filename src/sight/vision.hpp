#pragma once
// A cone of sight ("Vision"): a fan of rays cast from the node's origin
// against the walls and occluders, turned into a polygon that is drawn and
// handed to an overlap area, the catch area. Monsters see through it, the
// player lights the room with one and aims with another, boss eyes watch
// and blasts burn along one.
//
// The cone opens along the node's local +y. Its owner (a monster, a boss
// eye, the player, an explosion) is the nearest ancestor answering one of
// the game's interfaces unless set; the cone reads the owner's state and
// never outlives it.
//
//     auto* v = monster->make_child<sight::Vision>("vision", sight::VisionShape{});
//     v->activate();
#include <cstdint>
#include <string>
#include <vector>

#include "engine/area.hpp"
#include "engine/collision_shape.hpp"
#include "engine/node2d.hpp"
#include "engine/polygon_node.hpp"
#include "engine/ray_cast.hpp"
#include "sight/fan_geometry.hpp"

namespace eng {
class TileMap;
}
namespace game {
struct PlayerApi;
struct LevelApi;
struct MonsterApi;
}  // namespace game

namespace sight {

// The fan and the look of a cone: what a scene would set on its children.
struct VisionShape {
    int rays = 21;
    double halfAngle = 0.6;    // radians either side of straight ahead
    double rootLength = 220.0; // cast length of the edge ray ("left")
    uint32_t rayMask = 32;     // what stops the fan: walls and occluders
    bool raysHitAreas = false;
    uint32_t catchLayer = 0;
    uint32_t catchMask = 1;    // the player's "detectable"
    eng::Color fill{1.0f, 0.82f, 0.35f, 0.26f};
    eng::Color edge{1.0f, 0.25f, 0.15f, 0.85f};
    std::string shader;        // the polygon's named shader, "" for a flat fill
    eng::BlendMode blend = eng::BlendMode::Blend;
};

class Vision : public eng::Node2D {
public:
    explicit Vision(std::string name = "vision", VisionShape shape = {});
    std::string get_class() const override { return "Vision"; }

    // ---- settings ---------------------------------------------------------------------------------
    bool enemy = true;           // catches the player
    bool drainSanity = true;
    bool shootGun = false;
    bool explosion = false;      // the catch area kills what enters it
    bool explosionKill = false;  // the fan's rays burn what they hit
    bool drainOnDashAlways = false;
    bool collides = true;        // the catch area follows the polygon
    double maxDistance = 300.0;
    bool visionLimited = true;
    double visionScale = 1.0;
    bool disableCenter = false;
    bool progAngle = false;
    double progMaxAngle = 95.0;
    bool useAltStrat = false;    // corner search instead of the plain fan
    bool roundOffEdges = false;
    bool add0 = true;
    bool triangulate = false;
    int TOGGLE_SLOW = 20;
    int TOGGLE_FAST = 3;
    bool autoActivate = false;
    bool selfCenterLight = false;
    bool flicker = false;
    bool clearShader = false;
    uint32_t rayMask = 160;      // the line of sight: walls and clouds

    // ---- run-time state ---------------------------------------------------------------------------
    bool active = true;
    // Frames to the next rebuild; below 0 until placed (drawn on entering).
    int toggle = -1;
    bool showLineOnly = false;
    bool needToCheckSight = true;
    bool monitor = false;
    bool handledDash = false;
    double exitCountdown = 100.0;
    int inSmokeCount = 0;
    double baseReach = -1.0;  // maxDistance at the first scaling, restored by scaleVision

    void setOwnerNode(eng::Node* owner) { owner_ = owner; }
    eng::Node* ownerNode() const { return owner_.get(); }

    // ---- switching and scaling ----------------------------------------------------------------------
    void activate();
    void deactivate();
    void scaleVision();
    void reduceScale(double s);
    void resetScale();
    void addException(eng::Node* n);
    void clearExceptions();
    void enableRays();
    void forceUpdate();
    void recalc();
    void recalc2();

    // ---- catching -----------------------------------------------------------------------------------
    void entered(eng::Node* area);
    void exited(eng::Node* area);
    bool canSeePlayer();
    void onSightDash();
    void shoot();
    void dashDone();
    void reset();
    bool ownerAlive() const;
    void inSmoke();
    void outSmoke();

    // ---- what tests and the owner read ---------------------------------------------------------------
    const std::vector<eng::Vec2>& polygonPoints() const { return polygon_->polygon; }
    const std::vector<eng::Vec2>& catchPoints() const { return catchPoints_; }
    bool catchEnabled() const { return !collision_->is_disabled(); }
    int rebuildPeriod() const { return period_; }
    int rebuildCount() const { return rebuilds_; }
    double rootLength() const { return rootLength_; }
    double stepAngle() const { return stepAngle_; }
    eng::Area2D* catchArea() const { return detect_; }
    eng::Polygon2D* polygon() const { return polygon_; }
    const std::vector<eng::RayCast2D*>& rays() const { return rays_; }
    const EdgeRounder& rounder() const { return rounder_; }

    void _ready() override;
    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    game::PlayerApi* player();
    game::LevelApi* level();
    eng::TileMap* walls();
    bool ownerRotating() const;
    bool ownerOut() const;
    bool playerNear();
    void setCatchEnabled(bool on);
    void exitAndWatch(double delta);
    void collectPlain(std::vector<eng::Vec2>& pts, bool& fast);
    void collectCorners(std::vector<eng::Vec2>& pts);
    void killAlong(eng::RayCast2D* ray);
    eng::Vec2 rayPoint(eng::RayCast2D* ray) const;
    void lightHit(eng::RayCast2D* ray);
    void catchPlayer(bool shootInstead);

    VisionShape shape_;
    eng::NodeRef<eng::Node> owner_;
    eng::Node2D* detectTiles_ = nullptr;
    eng::Area2D* detect_ = nullptr;
    eng::Polygon2D* polygon_ = nullptr;
    eng::CollisionShape2D* collision_ = nullptr;
    std::vector<eng::RayCast2D*> rays_;
    std::vector<eng::NodeRef<eng::Node>> exclusions_;
    std::vector<eng::Vec2> catchPoints_;
    std::vector<eng::Vec2> outline_;  // the edge drawn over the fill
    eng::NodeRef<eng::Node> leftArea_;
    eng::NodeRef<eng::Node> playerNode_;
    eng::NodeRef<eng::Node> levelNode_;
    game::LevelApi* levelApi_ = nullptr;  // of levelNode_, while it lives
    game::PlayerApi* playerApi_ = nullptr;   // of playerNode_, while it lives
    game::MonsterApi* ownerMonster_ = nullptr;  // the owner's interfaces, found once
    game::PlayerApi* ownerPlayer_ = nullptr;
    bool ownerIsPlayer_ = false;
    EdgeRounder rounder_;
    int period_ = 3;
    bool permit_ = false;
    bool noShape_ = true;
    bool entered_ = false;
    double rootLength_ = 0.0;
    double rootAngle_ = 0.0;
    double baseScale_ = 1.0;
    double stepAngle_ = 0.0;
    double baseOpacity_ = 1.0;
    int rebuilds_ = 0;
};

}  // namespace sight
