#pragma once
// A blob of spat goo ("Scenes/goo"): it flies where its spit hole sends it
// and catches the player it touches, spectral or not, through its maker's
// cone. It stops at the first wall: hidden, harmless, its splash left there.
#include <string>

#include "engine/area.hpp"
#include "engine/node2d.hpp"

namespace monsters {

class Goo : public eng::Node2D {
public:
    static constexpr double kRadius = 10.0;

    Goo();
    std::string get_class() const override { return "goo"; }

    eng::NodeRef<eng::Node> monster;  // its maker
    bool stopped = false;
    double sf = 1.03;        // growth factor, drawn on entering
    double modAlpha = 1.0;   // least opacity while it grows
    double soundOdds = 1.0;
    std::string soundFile = "splat";
    eng::Vec2 stopPosition;
    int catches = 0;

    void stop();
    bool shown() const { return sprite_ && sprite_->visible; }
    eng::Node2D* sprite() const { return sprite_.get(); }
    eng::Area2D* area() const { return area_.get(); }
    std::string texture;  // the hole's gooTexture, when it has one

    void _ready() override;
    void _physics_process(double delta) override;

private:
    void switchOff();
    eng::NodeRef<eng::Node2D> sprite_, splash_, marker_;
    eng::NodeRef<eng::Area2D> area_;
};

}  // namespace monsters
