#include "player/joystick.hpp"

#include <algorithm>
#include <vector>

#include "engine/canvas_layer.hpp"
#include "engine/input.hpp"
#include "engine/sprite.hpp"
#include "engine/texture_cache.hpp"

namespace player {

namespace {
// The touch that an event belongs to: a finger index, none for a mouse.
std::optional<int> touch_of(const eng::InputEvent& e) {
    if (e.type == eng::InputEvent::Type::Touch || e.type == eng::InputEvent::Type::Drag) return e.index;
    return std::nullopt;
}
}  // namespace

Joystick::Joystick(std::string name) : eng::Node2D(std::move(name)) {
    auto ring = std::make_unique<eng::Sprite>("Joystick_Ring", "Assets/UI/joystick_ring.png");
    ring->centered = false;
    knob_ = ring.get();
    add_child(std::move(ring));
}

void Joystick::_ready() {
    // Without art the joystick draws itself as rings, not as missing pictures.
    baseStandIn_ = eng::textures().is_stand_in(texture);
    if (knob_ && eng::textures().is_stand_in(knob_->texture)) {
        knob_->texture.clear();
        knobStandIn_ = true;
    }
    centre_knob();
    joystick_vector = {};
    if (!aimMode) show();
}

void Joystick::centre_knob() {
    if (knob_) knob_->set_position(get_center_of_joystick() - knobSize * 0.5);
}

eng::Vec2 Joystick::to_own(eng::Vec2 view_point) const {
    eng::Vec2 p = view_point;
    if (auto* layer = eng::get_canvas_layer(this)) p = layer->get_transform().xform_inv(p);
    return get_global_transform().xform_inv(p);
}

void Joystick::let_go() {
    centre_knob();
    joystick_vector = {};
    joystick_touch_id.reset();
    joystick_active = false;
    Joystick_End.emit();
}

void Joystick::kill() { let_go(); }

void Joystick::_input(const eng::InputEvent& event) {
    // The router hands events over while it runs; while it is paused (the
    // pause menu) the joystick takes them itself, so a release is never lost.
    if (eng::Node* r = router.get(); r && r->can_process() && r->is_processing_input()) return;
    handle_event(event);
}

void Joystick::handle_event(const eng::InputEvent& event) {
    const bool ignoring = !enabled || !is_visible_in_tree();
    if (event.is_press_or_release() && !event.pressed) {
        // The release of the holding touch always lets go, even while hidden
        // or disabled: a cut-scene that hid the joystick mid-push must not
        // leave the player walking on by himself.
        if (!(joystick_active || restoreActive)) return;
        if (touch_of(event) != joystick_touch_id) return;
        let_go();
        return;
    }
    if (ignoring) return;

    if (event.is_press()) {
        eng::Vec2 p = to_own(event.position);
        const bool in_box = p.x > 0.0 && p.x < TOUCH_BOX && p.y > 0.0 && p.y < TOUCH_BOX;
        if (in_box) {
            if (aimMode) return;
            joystick_active = true;
            centre_knob();
            joystick_vector = {};
            joystick_touch_id = touch_of(event);
        } else {
            restoreActive = joystick_active;
            joystick_active = false;
        }
        return;
    }

    if (event.is_drag()) {
        if (!joystick_active || touch_of(event) != joystick_touch_id) return;
        eng::Vec2 p = to_own(event.position);
        eng::Vec2 centre = get_center_of_joystick();
        eng::Vec2 away = centre - p;
        if (away.length() <= radius) {
            if (knob_) knob_->set_position(p - knobSize * 0.5);
            joystick_vector = radius > 0.0 ? away / radius : eng::Vec2{};
        } else {
            joystick_vector = away.normalized();
            if (knob_) knob_->set_position(centre - knobSize * 0.5 - joystick_vector * radius);
        }
        Joystick_Updated.emit();
    }
}

void Joystick::draw(eng::DrawList& list) {
    if (!baseStandIn_) {
        list.texture(texture, eng::Rect2({0, 0}, size));
    } else {
        eng::Vec2 c = get_center_of_joystick();
        double r = std::min(size.x, size.y) * 0.5 - 2.0;
        list.circle(c, r, {1, 1, 1, 0.1f}, 32);
        std::vector<eng::Vec2> rim;
        for (int i = 0; i < 32; ++i) rim.push_back(c + eng::Vec2::from_angle(eng::TAU * i / 32) * r);
        list.polyline(rim, {1, 1, 1, 0.45f}, 2.0, true);
    }
    if (knobStandIn_ && knob_)
        list.circle(knob_->get_position() + knobSize * 0.5, knobSize.x * 0.5, {1, 1, 1, joystick_active ? 0.7f : 0.4f}, 24);
}

}  // namespace player
