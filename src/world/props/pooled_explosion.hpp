#pragma once
// The pooled explosion ("Scenes/newExplosion"): 24 frames of 0.05 s over a
// blast shape that walls stop; in frames 5 to 12 it burns what the blast
// reaches within a kill zone that grows with the frame.
//
// The blast shape: until the cone of sight with its killing rays stands as
// the explosion's "vision", castBlastRays() is the seam that casts the fan
// of rays itself, with the same kill zone and the same pass-through of what
// it burns. Replace it with the vision's forceUpdate() and read its polygon.
#include <cstdint>
#include <vector>

#include "engine/node2d.hpp"
#include "game/effect_api.hpp"
#include "world/props/props_common.hpp"

namespace world {

class PooledExplosion : public eng::Node2D, public game::ExplosionApi {
public:
    static constexpr int kFrames = 24;
    static constexpr int kStepsPerFrame = 3;                 // 0.05 s
    static constexpr int kLastStep = kFrames * kStepsPerFrame;  // 1.2 s
    static constexpr int kKillFirst = 5;
    static constexpr int kKillLast = 12;
    static constexpr int kRays = 72;
    static constexpr int kMaxPassThrough = 8;
    static constexpr double kTextureSide = 440.0;

    PooledExplosion();

    double radius() const override { return radius_; }
    void radius(double r) override { radius_ = r; }
    int frame() const override { return frame_; }
    bool dead = false;  // read by its vision as its owner's liveness
    bool explosionKill = false;
    std::vector<eng::Vec2> polygon;  // local blast shape of the current frame
    eng::Vec2 textureScale{1.0, 1.0};
    eng::Vec2 textureOffset;
    eng::Color tint;
    double maxDistance = 200.0;

    void rescale() override;
    void trigger() override;
    void kill() override;
    // Whether its blast can still catch anything (off once spent).
    bool visionActive() const { return visionActive_; }
    double timerSteps() const { return timer_; }
    // The tint's extra brightness of a frame.
    static double glow(int frame);

    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    void blastStep(double delta);
    void castBlastRays(bool burn);
    bool visionActive_ = false;
    double timer_ = 0.0;
    int lastFrame_ = -1;
    std::vector<eng::NodeRef<eng::Node>> exclusions_;
    double radius_ = 200.0;
    int frame_ = 0;
};

}  // namespace world
