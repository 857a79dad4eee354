#pragma once
// The floor grate ("Scenes/grate"): vapour rises through it and thins out as
// the player comes near. The alarm his steps on it raise is the player's own.
#include "engine/particles.hpp"
#include "engine/visibility_notifier.hpp"

namespace world {

class Grate : public eng::Node2D {
public:
    Grate();
    std::string get_class() const override { return "grate"; }

    static constexpr double NEAREST = 90.0;   // px: no fainter than at this distance
    static constexpr double FULL_AT = 900.0;  // px: fully opaque from here

    // The vapour's opacity for a player at distance d.
    static double opacityAt(double d);

    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;
    bool draw_extent(eng::Rect2& r, bool& global) const override;

    eng::Particles2D* particles() const { return particles_; }

private:
    eng::Particles2D* particles_ = nullptr;
};

}  // namespace world
