/*
 * Launches a goo on a straight line through its aim marker and eases it to a point well beyond.
 * shootGoo fixes the destination and keeps a reference to the new goo, _physics_process moves that
 * goo until it lands, and reset frees it. The goo is added to the level's container, or to the
 * level itself, so it does not move with the emitter.
 */
#include "monsters/raycast_goo_shot.hpp"

#include "engine/audio_player.hpp"
#include "game/scene_api.hpp"
#include "game/services.hpp"
#include "monsters/goo.hpp"

namespace monsters {

RaycastGooShot::RaycastGooShot(std::string name) : eng::Node2D(std::move(name)) {}

void RaycastGooShot::shootGoo() {
    if (auto* o = game::api<game::SlimeMakerApi>(owner_)) o->playSpitSounds();
    gooing_ = true;
    stopped_ = false;
    auto* aim = dynamic_cast<eng::Node2D*>(get_node("eggDestination"));
    const eng::Vec2 at = get_global_position();
    const eng::Vec2 target = aim ? aim->get_global_position() : at;
    // A marker 10 px away sends the goo 10 + 20 x 10 = 210 px; without a marker the target is the
    // emitter itself, so the goo lands on its first step.
    destination = target + (target - at) * kReach;
    eng::Node* lv = game::services().getLevel();
    eng::Node* parent = game::containerOf(lv);
    if (!parent) parent = lv;
    if (!parent) return;
    auto goo = std::make_unique<Goo>();
    goo->set_name("item");
    goo->set_position(at);
    goo->z_index = 90;
    goo->monster = owner_.get();
    goo_ = goo.get();
    parent->add_child(std::move(goo));
    flight = kFlight;
    // The goo has left: the owner may fire this emitter again.
    gooing_ = false;
}

void RaycastGooShot::reset() {
    gooing_ = false;
    stopped_ = true;
    if (eng::Node2D* g = goo_.get()) g->queue_free();
    goo_ = {};
}

void RaycastGooShot::_physics_process(double) {
    eng::Node2D* g = goo_.get();
    if (!g || stopped_) return;
    const eng::Vec2 at = g->get_global_position();
    if (at.distance_to(destination) <= kLands) {
        g->set_global_position(destination);
        stopped_ = true;
        if (!gooing_) game::services().playSound("splat");
        return;
    }
    g->set_global_position(at + (destination - at) * flight);
}

}  // namespace monsters
