#pragma once
// A floating popup of a sign and a number ("+12" white, "-5" red) that rises
// and fades with its animation "start", optionally following a node. Pooled
// by the level; hidden between uses.
#include <deque>
#include <string>

#include "engine/node2d.hpp"

namespace eng {
class AnimationPlayer;
}

namespace player {

class SanityPts : public eng::Node2D {
public:
    explicit SanityPts(std::string name = "sanity");
    std::string get_class() const override { return "sanityPts"; }

    static constexpr double RISE_TIME = 1.0;

    std::deque<std::string> pointQueue;
    eng::NodeRef<eng::Node2D> stuckTo;
    int randX = 0, randY = 0;
    std::string label;      // the text shown
    eng::Vec2 labelOffset;  // moved by the animation

    void reset();
    void queue(double number, bool inc = true);
    void tryPlay();

    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;
    eng::AnimationPlayer* animation() const { return anim_; }

private:
    eng::AnimationPlayer* anim_ = nullptr;
};

}  // namespace player
