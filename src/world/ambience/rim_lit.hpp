#pragma once
// A prop that reacts to the player's light ("Scenes/Rimlit"): its tint
// brightens while the light falls on it and it gets a rim light toward him.
#include "engine/node2d.hpp"
#include "engine/sprite.hpp"
#include "game/object_api.hpp"

namespace world {

class RimLit : public eng::Node2D, public game::LitObject, public game::PlacedApi {
public:
    explicit RimLit(std::string texture = {});
    std::string get_class() const override { return "Rimlit"; }

    static constexpr double LIT_MS = 100.0;  // counts as lit this long after a ray
    static constexpr double LIGHT_K = 2.0;   // brightest: grey 0.7 x 2
    static constexpr double RIM_WIDTH = 3.0, RIM_INTENSITY = 0.05, RIM_REACH = 300.0;

    double lastInLight = 0.0;  // millisecond clock of the last light ray

    void inLight() override;
    bool litRecently() const;
    void applyPlacement(const gen::PlacedObject& o) override;
    void _physics_process(double delta) override;

    eng::Sprite* sprite() const { return sprite_; }

private:
    eng::Sprite* sprite_ = nullptr;
};

}  // namespace world
