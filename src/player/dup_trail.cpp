/*
 * Leaves copies of the dash sprite behind while `on` is set and fades them out, both in the same
 * physics step. The level node, or else this node's parent, owns the copies; the list here only
 * refers to them. Fading does not depend on `on`, so copies already left still fade after the
 * trail is turned off.
 */
#include "player/dup_trail.hpp"

#include "engine/collision_object.hpp"
#include "engine/sprite.hpp"
#include "game/level_api.hpp"
#include "player/player_types.hpp"
#include "player/reach.hpp"

namespace player {

void DupTrail::_physics_process(double delta) {
    double ts = reach::timeScale(this);
    if (ts > 0.0) clock += reach::realDelta(this, delta);

    eng::Sprite* og = original_.get();
    if (on && og && eng::timePast(clock, COPY_EVERY)) {
        // Set to zero, not lowered by COPY_EVERY, so a step leaves at most one copy: a step of
        // 0.0167 s leaves one and drops the other 0.0067 s.
        clock = 0.0;
        eng::Node* holder = reach::levelNode(reach::level(this));
        if (!holder) holder = get_parent();
        if (holder) {
            auto copy = std::make_unique<eng::Sprite>("trail", og->texture);
            copy->visible = true;
            copy->self_modulate = corrupt ? eng::Color{1.0f, 0.0f, 0.0f, 1.0f} : eng::Color{1.0f, 1.0f, 1.0f, 1.0f};
            copy->hframes = og->hframes;
            copy->vframes = og->vframes;
            copy->frame = og->frame;
            copy->centered = og->centered;
            copy->offset = og->offset;
            copy->flip_h = og->flip_h;
            copy->flip_v = og->flip_v;
            eng::Transform2D t = og->get_global_transform();
            copy->set_position(t.origin);
            double playerRot = 0.0;
            for (eng::Node* n = get_parent(); n; n = n->get_parent()) {
                if (auto* b = dynamic_cast<eng::CollisionObject2D*>(n)) {
                    playerRot = b->get_rotation();
                    break;
                }
            }
            copy->set_rotation(playerRot + og->get_rotation());
            copy->set_scale(t.scale());
            copy->z_index = og->get_global_z() - 1;
            // The reference is taken before the move, which leaves `copy` empty.
            copies_.push_back(copy.get());
            holder->add_child(std::move(copy));
        }
    }

    for (size_t i = 0; i < copies_.size();) {
        eng::Sprite* c = copies_[i].get();
        if (!c) {
            copies_.erase(copies_.begin() + long(i));
            continue;
        }
        // At 60 steps a second each step takes about 0.133, so a full copy is gone after 8 steps.
        c->self_modulate.a -= float(8.0 * delta);
        if (c->self_modulate.a <= 0.0f) {
            c->queue_free();
            // `i` stays put after an erase, because the next copy has moved into its place.
            copies_.erase(copies_.begin() + long(i));
            continue;
        }
        ++i;
    }
}

}  // namespace player
