#pragma once
// A soul ("Scenes/Soul2"): the wisp that rises from a kill half a second
// after it is placed, swoops through a random nearby point and is absorbed
// by the player (or by a fixed point it seeks), making the sanity display
// glow and the player pulse. Pooled by the level and reused.
#include <optional>
#include <string>

#include "engine/animated_sprite.hpp"
#include "engine/node2d.hpp"
#include "game/monster_api.hpp"

namespace monsters {

class Soul : public eng::Node2D, public game::SoulApi {
public:
    static constexpr double kBornDelay = 0.5;
    static constexpr double kReach = 20.0;
    static constexpr double kChase = 10.0;  // share of the way to the way point a second

    Soul();
    std::string get_class() const override { return "Soul"; }
    bool dead() const override { return dead_; }
    void dead(bool v) override { dead_ = v; }
    bool playSound() const override { return playSound_; }
    void playSound(bool v) override { playSound_ = v; }

    double bornCountdown = kBornDelay;
    double lerpSpeed = -0.5;
    bool started = false;
    bool born = false;
    bool dying = false;
    std::optional<eng::Vec2> startPoint;
    std::optional<eng::Vec2> seeking;

    void reset() override;
    void seek(eng::Vec2 point) override { seeking = point; }
    eng::AnimatedSprite* sprite() const { return sprite_.get(); }

    void _ready() override;
    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    void newLerpSpeed();
    void onAnimationFinished();
    eng::NodeRef<eng::AnimatedSprite> sprite_;
    bool dead_ = false;
    bool playSound_ = false;
};

}  // namespace monsters
