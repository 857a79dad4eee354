#pragma once
// A small pooled flame ("Scenes/flame"): an animation that runs to frame
// 30, drawn as a tongue of fire that fades as it burns out. The rotating
// flame thrower sprays them and may hang a kill circle on one.
#include "engine/node2d.hpp"

namespace world {

class SmallFlame : public eng::Node2D {
public:
    SmallFlame() : eng::Node2D("flame") {}
    static constexpr int kLastFrame = 30;
    static constexpr double kFps = 15.0;  // two seconds to burn out
    double speedScale = 1.0;
    int frame() const { return frame_; }
    void playFromStart();
    void _physics_process(double delta) override;
    void draw(eng::DrawList& dl) override;

private:
    double clock_ = 0.0;
    int frame_ = 0;
};

}  // namespace world
