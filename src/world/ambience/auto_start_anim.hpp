#pragma once
// A sprite that plays its "start" animation on entering the scene
// ("Scenes/autoStartAnim"): it fades and swells in from nothing.
#include "engine/animation_player.hpp"
#include "world/ambience/deco_sprite.hpp"

namespace world {

class AutoStartAnim : public DecoSprite {
public:
    AutoStartAnim();
    std::string get_class() const override { return "autoStartAnim"; }
    static constexpr double LENGTH = 1.0;  // s of "start"
    void _ready() override;
    eng::AnimationPlayer* player() const { return anim_; }

private:
    eng::AnimationPlayer* anim_ = nullptr;
};

}  // namespace world
