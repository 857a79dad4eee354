/*
 * Builds a polygon area that watches for the player's areas and reports a touch to the player
 * through caughtBy.
 */
#include "monsters/boss_slimes.hpp"

#include "engine/draw_list.hpp"
#include "game/player_api.hpp"
#include "monsters/slime_catch.hpp"

namespace monsters {

BossSlimes::BossSlimes(std::vector<eng::Vec2> outline, std::string name)
    : eng::Area2D(std::move(name)), outline_(std::move(outline)) {
    add_shape(eng::Shape2D::polygon(outline_));
    // With no layer and monitoring by others off, the puddle detects but isn't detected.
    set_collision_layer(0);
    set_collision_mask(1 | 4);
    set_monitorable(false);
    area_entered.connect([this](eng::Area2D* a) { touched(areaOwner(a)); });
}

void BossSlimes::touched(eng::Node* other) {
    if (!other || other->get_class() != "Player") return;
    auto* p = game::api<game::PlayerApi>(other);
    if (!p) return;
    z_index = -3;
    // The owner is named as the catcher; without one, the parent takes its place.
    p->caughtBy(get_owner() ? get_owner() : get_parent());
    ++catches;
}

void BossSlimes::draw(eng::DrawList& list) {
    if (outline_.size() < 3) return;
    list.polygon(outline_, {0.3f, 0.55f, 0.15f, 0.55f});
}

}  // namespace monsters
