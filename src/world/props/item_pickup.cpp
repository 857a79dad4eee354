/*
 * Lets the player touch an item lying in the level and plays its disappearance. A touch by an
 * ordinary item is only reported to the level, while an end-level item plays its pickup and ends
 * the level itself. pickup() starts the dieIn timer, and the physics step counts it up and hides
 * the node. players_ records who is inside, so entering and leaving are reported in pairs.
 */
#include "world/props/item_pickup.hpp"

#include <cmath>

#include "game/level_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "levelgen/generated_level.hpp"
#include "world/props/pickup_background.hpp"

namespace world {

ItemPickup::ItemPickup(const ItemRecord& r) : eng::Node2D("item"), record_(r), count_(r.count) {
    colour_ = r.colour;
    eng::Area2D* a = addArea(this, "area", eng::Shape2D::circle(kTouchRadius), 0, kMask, this);
    a->area_entered.connect([this](eng::Area2D* o) { entered(o); }, this);
    a->area_exited.connect([this](eng::Area2D* o) { left(o); }, this);
    area_ = a;
    z_index = 10;
}

void ItemPickup::applyPlacement(const gen::PlacedObject& o) {
    // Without a "count" parameter the record's count stands.
    if (o.param("count")) count_ = int(o.num("count", count_));
}

// Can be called repeatedly: an existing background is kept. pickup() relies on this, as it may run
// before _ready().
void ItemPickup::ensureBackground() {
    if (part) return;
    auto bg = std::make_unique<PickupBackground>();
    part = static_cast<PickupBackground*>(add_child(std::move(bg)));
}

void ItemPickup::_ready() { ensureBackground(); }

void ItemPickup::entered(eng::Area2D* a) {
    if (!a) return;
    game::PlayerApi* p = player();
    // A spectral player is turned away before being recorded, so walking off again does not reach
    // the level either.
    if (p && p->is_spectral()) return;
    eng::Node* owner = a->get_owner();
    // Only the player takes items; a monster or a trap wandering over the
    // artifact ends nothing, and the level ends once.
    if (!owner || owner->get_class() != game::kind::Player) return;
    // A second area of a player already inside is dropped here, so one visit is reported once.
    if (!players_.enter(owner)) return;
    game::LevelApi* lvl = level();
    if (record_.endLevelItem) {
        if (ended_) return;
        // Set before anything else runs, so a later touch cannot end the level again.
        ended_ = true;
        game::services().playSound("item");
        pickup();
        if (lvl) lvl->end();
        return;
    }
    if (lvl) lvl->pickedUpItem(this);
}

// Only the player walking off this pickup forgets it as the waiting item.
void ItemPickup::left(eng::Area2D* a) {
    if (!a) return;
    eng::Node* owner = a->get_owner();
    if (!owner || owner->get_class() != game::kind::Player) return;
    // Goes on only when the set reports the player gone, the counterpart of enter() above.
    if (!players_.leave(owner)) return;
    game::LevelApi* lvl = level();
    if (lvl) lvl->forgetBufferedItem(this);
}

void ItemPickup::pickup() {
    // Only the item's own outline vanishes now. The node stays visible while the background plays
    // its pickup effect, and the physics step hides it when the timer runs out.
    self_modulate.a = 0.0f;
    shake(0.15, 20, 5, false);
    dieIn = 0.0;
    ensureBackground();
    if (PickupBackground* bg = part.get()) {
        bg->particlesVisible = false;
        bg->playPickup();
    }
}

void ItemPickup::freeTouchArea() {
    if (eng::Area2D* a = area_.get()) a->queue_free();
    // The reference is dropped at once, so a second call finds nothing to free.
    area_.reset();
}

void ItemPickup::_physics_process(double delta) {
    double t = double(game::services().ticksMsec());
    bobOffset = std::sin(t / kBobPeriodMs) * kBob;
    // A negative dieIn means no pickup is running; pickup() sets it to 0 to start the count.
    if (dieIn >= 0) {
        dieIn += ticksOf(delta);
        if (past(dieIn, kFadeSteps)) {
            dieIn = -1.0;
            // Alpha is restored as the node is hidden, so the outline draws again if the item is
            // made visible later.
            self_modulate.a = 1.0f;
            visible = false;
        }
    }
}

void ItemPickup::draw(eng::DrawList& list) {
    float a = self_modulate.a;
    if (a <= 0.0f) return;
    eng::Vec2 o{0, bobOffset};
    eng::Color c = withAlpha(colour_, a);
    eng::Color dark{0.1f, 0.08f, 0.08f, a};
    // Each kind has its own outline so that it reads at a glance.
    switch (record_.itemId) {
        case 5: case 6: case 8:  // blades
            list.polygon({o + eng::Vec2{0, -16}, o + eng::Vec2{4, 6}, o + eng::Vec2{-4, 6}}, c);
            list.rect({o + eng::Vec2{-6, 6}, {12, 3}}, dark);
            list.rect({o + eng::Vec2{-2, 9}, {4, 7}}, dark);
            // Item 5 gets a second, smaller blade beside the first.
            if (record_.itemId == 5) list.polygon({o + eng::Vec2{8, -12}, o + eng::Vec2{11, 6}, o + eng::Vec2{5, 6}}, c);
            break;
        case 3:  // pills
            list.rect({o + eng::Vec2{-8, -4}, {16, 8}}, c);
            list.rect({o + eng::Vec2{0, -4}, {8, 8}}, {0.9f, 0.2f, 0.2f, a});
            break;
        case 7:  // ward
            list.polygon({o + eng::Vec2{-10, -10}, o + eng::Vec2{10, -10}, o + eng::Vec2{10, 2},
                          o + eng::Vec2{0, 12}, o + eng::Vec2{-10, 2}},
                         c);
            break;
        case 98:  // artifact
            list.polygon({o + eng::Vec2{0, -14}, o + eng::Vec2{10, 0}, o + eng::Vec2{0, 14}, o + eng::Vec2{-10, 0}},
                         c);
            list.circle(o, 4, {1.0f, 1.0f, 0.9f, a});
            break;
        // Any other itemId is drawn as a plain round token in the record's colour.
        default:
            list.circle(o, 10, c);
            list.circle(o, 10, dark, 12);
            list.circle(o, 7, c);
            break;
    }
}

}  // namespace world
