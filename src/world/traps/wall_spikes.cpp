/*
 * An area overlap becomes the player's death here: the constructor sets up the trigger, and
 * touched() sorts out each area that enters it. The picture number comes from the placement, or
 * from _ready() while it is still negative, and only draw() uses it.
 */
#include "world/traps/wall_spikes.hpp"

#include <cmath>

#include "engine/draw_list.hpp"
#include "levelgen/generated_level.hpp"
#include "world/traps/trap_kit.hpp"

namespace world {

WallSpikes::WallSpikes() : eng::Node2D("spikes") {
    area_ = make_child<eng::Area2D>("area");
    area_->set_owner(this);
    // Detects the player's areas only; nothing detects the spikes.
    area_->set_collision_layer(0);
    area_->set_collision_mask(game::layer::KILL | game::layer::PLAYER_BODY);
    area_->set_monitorable(false);
    area_->add_shape(eng::Shape2D::rectangle({8.0, 14.0}), eng::Transform2D::make({8.0, 0.0}, 0.0, {1, 1}));
    area_->area_entered.connect([this](eng::Area2D* a) { touched(a); }, this);
}

// A placement without a variant gives 0, so _ready() leaves it alone; a negative number asks for a
// random picture.
void WallSpikes::applyPlacement(const gen::PlacedObject& o) { variant = int(o.num("variant", 0.0)); }

void WallSpikes::_ready() {
    if (variant < 0) variant = int(cosmeticRange(0.0, double(kVariants)));
}

void WallSpikes::touched(eng::Node* a) {
    // These two are passed over by name, even when the player owns them.
    if (!a || a->name() == "willHit" || a->name() == "willHitShort") return;
    eng::Node* o = ownerOf(a);
    if (!o || o->get_class() != game::kind::Player) return;
    auto* p = game::api<game::PlayerApi>(o);
    auto* pn = dynamic_cast<eng::Node2D*>(o);
    if (!p || !pn) return;
    if (p->is_dashing()) {
        const double px = pn->get_global_position().x, sx = get_global_position().x;
        // Mounted on a left wall (rotation 0) he may leave rightwards from it, and the mirror.
        const bool leftWall = get_rotation() == 0.0;
        // With the spikes at x 100 and rotation 0, a dash at x 100 or less is spared and one at
        // 101 dies; any other rotation swaps the sides.
        if (leftWall ? px <= sx : px >= sx) return;
    }
    p->die(game::Kill::by(this).exploding());
}

void WallSpikes::draw(eng::DrawList& dl) {
    const eng::Color steel{0.72f, 0.74f, 0.8f, 1.0f};
    const int points = 3 + variant;
    for (int i = 0; i < points; ++i) {
        // Each point sits in the middle of its share of 28 px: three points give y -9.33, 0 and
        // 9.33.
        const double y = -14.0 + 28.0 * (i + 0.5) / points;
        const double len = 12.0 + 3.0 * ((i + variant) % 2);
        dl.polygon({{0.0, y - 4.0}, {0.0, y + 4.0}, {len, y}}, steel);
    }
    dl.rect({{-4, -16}, {4, 32}}, {0.25f, 0.22f, 0.2f, 1.0f});
}

}  // namespace world
