/*
 * Senses areas that touch a slime smear and hands them, with the blob's maker, to the shared catch
 * rules. The visible flag gates both entry and exit, so a hidden blob stays inert.
 */
#include "monsters/slime_blob.hpp"

#include "engine/draw_list.hpp"
#include "monsters/slime_catch.hpp"

namespace monsters {

SlimeBlob::SlimeBlob() : eng::Sprite("slime") {
    auto* a = make_child<eng::Area2D>("area");
    a->add_shape(eng::Shape2D::circle(kRadius));
    // On no layer and not monitorable, the area notices others through its mask but is not noticed
    // itself.
    a->set_collision_layer(0);
    a->set_collision_mask(1);
    a->set_monitorable(false);
    a->set_owner(this);
    a->area_entered.connect([this](eng::Area2D* other) { entered(other); });
    a->area_exited.connect([this](eng::Area2D* other) {
        if (visible && monster_) blobLeft(monster_.get(), other);
    });
    area_ = a;
}

void SlimeBlob::entered(eng::Area2D* a) {
    if (!visible) return;
    if (blobCatch(monster_.get(), a, true)) ++catches;
}

void SlimeBlob::draw(eng::DrawList& list) {
    // A wet smear, brighter at its heart.
    list.circle({0.0, 0.0}, kRadius, {0.45f, 0.75f, 0.25f, 0.35f}, 14);
    list.circle({2.0, -1.0}, kRadius * 0.55, {0.6f, 0.9f, 0.35f, 0.45f}, 10);
    list.circle({-3.0, 3.0}, kRadius * 0.3, {0.7f, 1.0f, 0.5f, 0.5f}, 8);
}

}  // namespace monsters
