#pragma once
// A wall-mounted laser: its beam burns every monster or player it reaches,
// flyers too; walls, other traps, props and smoke stop it.
#include <vector>

#include "engine/node2d.hpp"
#include "game/trap_api.hpp"
#include "world/traps/trap_kit.hpp"

namespace world {

class Laser : public eng::Node2D, public game::TrapApi {
public:
    Laser();
    std::string get_class() const override { return game::kind::Trap; }
    bool active() const override { return active_; }
    int trapID() const override { return trapID_; }
    static constexpr double kRayLength = 900.0;
    // Traps' kill areas and the player's, monsters, props, walls, smoke.
    static constexpr uint32_t kRayMask = game::layer::KILL | game::layer::MONSTER_HIT | game::layer::PLAYER_BODY |
                                         game::layer::WALLS | game::layer::CLOUDS;
    static constexpr double kAxisSlack = 10.0;

    double beamLength = 0.0;
    bool beamVisible = false;
    std::string animation = "default";
    Flicker flicker;

    void activate() override;
    void unactivate() override;
    // A restart leaves the laser firing.
    void reset() override { activate(); }
    void addException(eng::Node* n) override;

    void _physics_process(double delta) override;
    void draw(eng::DrawList& dl) override;

private:
    // Distance to a hit along the beam's own axis.
    double axisDistance(eng::Vec2 hit) const;
    std::vector<eng::NodeRef<eng::Node>> exceptions_;
    LoopSound* audio_ = nullptr;
    bool active_ = false;
    int trapID_ = kNoTrapId;
};

}  // namespace world
