#pragma once
// Fireflies ("Scenes/fireflies"): a few green sparks that play "Fly" from the
// moment they enter the scene.
#include "engine/animation_player.hpp"
#include "engine/node2d.hpp"

namespace world {

class Fireflies : public eng::Node2D {
public:
    Fireflies();
    std::string get_class() const override { return "fireflies"; }
    static constexpr int COUNT = 6;
    static constexpr double LOOP = 4.0;  // s of "Fly"
    double phase = 0.0;                  // 0..1 through "Fly"
    void _ready() override;
    void draw(eng::DrawList& list) override;
    eng::AnimationPlayer* player() const { return anim_; }

private:
    eng::AnimationPlayer* anim_ = nullptr;
};

}  // namespace world
