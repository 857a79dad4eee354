/*
 * A lever that reports to the level when the player comes into or out of reach. It drives no traps
 * itself: touched hands the level this switch, and activate and unactivate only change the lever's
 * own state, shake and animation.
 */
#include "world/traps/trap_switch.hpp"

#include "engine/draw_list.hpp"
#include "levelgen/generated_level.hpp"
#include "world/traps/trap_kit.hpp"

namespace world {

TrapSwitch::TrapSwitch() : eng::Node2D("switch") {
    trapID_ = 0;
    area_ = make_child<eng::Area2D>("area");
    area_->set_owner(this);
    // On no layer, the area only listens; other areas do not detect it.
    area_->set_collision_layer(0);
    // The player's "detectable" area.
    area_->set_collision_mask(game::layer::KILL);
    area_->add_shape(eng::Shape2D::rectangle({24.0, 24.0}));
    area_->area_entered.connect([this](eng::Area2D* a) { touched(a, true); }, this);
    area_->area_exited.connect([this](eng::Area2D* a) { touched(a, false); }, this);
}

void TrapSwitch::applyPlacement(const gen::PlacedObject& o) {
    // A placement without an id keeps the constructor's 0.
    trapID_ = int(o.num("trapID", double(trapID_)));
    // The placed state is stored twice because active_ changes in play and reset needs the first
    // value.
    active_ = ogActive = o.flag("active", active_);
}

void TrapSwitch::touched(eng::Area2D* a, bool entered) {
    eng::Node* o = ownerOf(a);
    if (!o || o->get_class() != game::kind::Player) return;
    game::LevelApi* l = level();
    if (!l) return;
    if (entered) l->byTrapSwitch(this);
    else l->leftSwitch();
}

void TrapSwitch::activate() {
    active_ = true;
    shake(kShakeTime, kShakeFreq, kShakeAmp);
    animation = "active";
}

void TrapSwitch::unactivate() {
    active_ = false;
    shake(kShakeTime, kShakeFreq, kShakeAmp);
    animation = "default";
}

// Restores the placed state without a shake; draw reads active_, so the lever follows.
void TrapSwitch::reset() { active_ = ogActive; }

void TrapSwitch::draw(eng::DrawList& dl) {
    drawBlock(dl, {{-14, -14}, {28, 28}}, {0.2f, 0.18f, 0.15f, 1.0f}, {0.5f, 0.45f, 0.4f, 1.0f});
    const double tilt = active_ ? 0.6 : -0.6;
    // The tip leans to about (11, -17) when on and (-11, -17) when off.
    const eng::Vec2 tip = eng::Vec2{0.0, -20.0}.rotated(tilt);
    dl.line({0, 0}, tip, {0.7f, 0.7f, 0.7f, 1.0f}, 3.0);
    dl.circle(tip, 4.0, active_ ? eng::Color{0.2f, 1.0f, 0.3f, 1.0f} : eng::Color{0.9f, 0.15f, 0.1f, 1.0f});
}

}  // namespace world
