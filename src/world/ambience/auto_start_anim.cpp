/*
 * Sets up a one-second animation in the constructor and plays it once the node is ready.
 */
#include "world/ambience/auto_start_anim.hpp"

namespace world {

AutoStartAnim::AutoStartAnim() : DecoSprite("autoStartAnim") {
    anim_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
    eng::Animation& a = anim_->add_animation("start", LENGTH, false);
    a.add_track([this](double v) { modulate.a = float(v); }, {{0.0, 0.0}, {LENGTH, 1.0}}, false, this);
    // The swell begins at 0.6 of full size, not at 0.
    a.add_track([this](double v) { set_scale({v, v}); }, {{0.0, 0.6}, {LENGTH, 1.0}}, false, this);
}

void AutoStartAnim::_ready() { anim_->play("start"); }

}  // namespace world
