#pragma once
// What the beam turret and the gatling turret share: the aim line that
// turns or pans by itself, the aim bar's easing for a player-placed one,
// the door that shuts a level turret off, and the "activate" area that puts
// the level in aimer mode.
#include <optional>
#include <string>

#include "engine/area.hpp"
#include "engine/node2d.hpp"
#include "engine/physics_world.hpp"
#include "game/object_api.hpp"
#include "game/trap_api.hpp"
#include "world/traps/trap_kit.hpp"

namespace world {

class Turret : public eng::Node2D, public game::TrapApi, public game::TurretApi, public game::PlacedApi {
public:
    static constexpr double kRotateSpeed = 12.0;  // degrees/s
    static constexpr double kPanSpeed = 24.0;
    static constexpr double kPanLimit = 90.0;
    static constexpr double kAimSpan = 200.0;
    static constexpr double kAimDone = 0.5;
    static constexpr double kRayLength = 1200.0;
    static constexpr uint32_t kKillMask = game::layer::KILL | game::layer::MONSTER_HIT | game::layer::PLAYER_BODY |
                                          game::layer::WALLS;

    double angle = 0.0;  // degrees
    std::optional<double> aimTarget;
    bool panRight = true;
    double drawnLength = 0.0;
    double audioAt = 0.0;
    bool effectOn = false;
    std::string top = "default";

    bool on() const { return active_; }
    bool active() const override { return active_; }
    const NodeList& traps() const override { return traps_; }
    bool playerActivated() const { return playerActivated_; }
    void playerActivated(bool on) override { playerActivated_ = on; }
    bool rotates() const { return rotates_; }
    void rotates(bool on) override { rotates_ = on; }
    bool pans() const { return pans_; }
    void pans(bool on) override { pans_ = on; }
    void door(eng::NodeRef<eng::Node> d) override { door_ = d; }
    void activate() override;
    void unactivate() override { reset(); }
    void reset() override;
    void aim(double fraction) override;
    void applyPlacement(const gen::PlacedObject& o) override;
    // The level hides a placed turret's body picture.
    virtual void hideBody() {}

    void _ready() override;
    void _physics_process(double delta) override;

protected:
    Turret(std::string name, double easing);
    void setOn(bool on);
    eng::Vec2 aimDirection() const;
    eng::RayHit castKill();
    eng::RayHit castWall();
    virtual void fire(double delta) = 0;
    virtual void idle(double /*delta*/) {}
    double easing_;
    std::vector<eng::NodeRef<eng::Node>> exceptions_;
    LoopSound* audio_ = nullptr;
    eng::Area2D* activateArea_ = nullptr;

private:
    void touched(eng::Area2D* a, bool entered);
    bool active_ = false;
    NodeList traps_;  // itself, for whoever gathers a trap's parts
    bool playerActivated_ = false;
    bool rotates_ = true;
    bool pans_ = true;
    eng::NodeRef<eng::Node> door_;
};

}  // namespace world
