/*
 * Declares a saw disc that takes its textures from its placement and changes state only through
 * activate and reset. Those two keep the active flag, the sound, the blade art and the kill area
 * in step.
 */
#pragma once
// A saw disc on a floor plate that spins once its room is opened.
#include <string>
#include <vector>

#include "engine/node2d.hpp"
#include "game/object_api.hpp"
#include "game/prop_api.hpp"
#include "game/trap_api.hpp"
#include "world/traps/trap_kit.hpp"

namespace world {

class SpinningBlade : public eng::Node2D, public game::TrapApi, public game::TexturedApi, public game::PlacedApi {
public:
    SpinningBlade();
    bool active() const override { return active_; }
    static constexpr const char* kSpinTexture = "Assets/Traps/blade_trap/blade_single_both_sides_design_2_movement.png";
    static constexpr const char* kStillTexture = "Assets/Traps/blade_trap/blade_single_both_sides_design_2.png";
    static constexpr double kRadius = 80.0;
    static constexpr double kSpin = 12.0;  // rad/s of the drawn disc
    static constexpr uint32_t kArmedLayer = 1;
    static constexpr uint32_t kArmedMask = game::layer::MONSTER_HIT | game::layer::PLAYER_BODY;

    std::string bottomTexture;
    std::string bladeTexture;
    // Radians, growing without a wrap; reset leaves it, so the disc starts again from the angle
    // where it stopped.
    double spin = 0.0;

    void setTextures(const std::vector<std::string>& paths) override;
    void activate() override;
    // Empty: a running blade keeps going until reset.
    void unactivate() override {}
    void reset() override;
    void applyPlacement(const gen::PlacedObject& o) override;

    void _physics_process(double delta) override;
    void draw(eng::DrawList& dl) override;

private:
    void contact(eng::Node* area);
    void showBlade(const char* stock);
    // Kept apart from bladeTexture, which showBlade overwrites; without this copy a biome's own
    // picture could not be told from stock.
    std::string biomeBlade_;
    KillArea* kill_ = nullptr;
    LoopSound* audio_ = nullptr;
    bool active_ = false;
};

}  // namespace world
