#pragma once
// The save point: a hot tub in a dead-end side room. The player enters it by
// dashing into it; the level then takes its snapshot, and every later reset
// puts the player back into the tub.
#include <string>

#include "engine/node2d.hpp"

namespace eng {
class AnimatedSprite;
class Area2D;
class Particles2D;
}  // namespace eng

namespace lvl {

class SavePoint : public eng::Node2D {
public:
    SavePoint();
    std::string get_class() const override { return "SavePoint"; }

    static constexpr double MIN_DASH_DISTANCE = 30.0;

    bool entered = false;

    // One of the player's areas (by name) reached the tub.
    void onAreaEntered(eng::Node* owner, const std::string& areaName);
    void enterHotTub();
    void exitHotTub();
    bool occupied() const;

    void _ready() override;
    void draw(eng::DrawList& list) override;

private:
    eng::AnimatedSprite* sprite_ = nullptr;
    eng::Node2D* bather_ = nullptr;
    eng::Particles2D* splash_ = nullptr;
};

}  // namespace lvl
