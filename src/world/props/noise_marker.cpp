/*
 * Runs a half-second looping ripple and, through a separate call to sound(), alerts monsters;
 * start() itself makes no noise, and stop() only hides the marker.
 */
#include "world/props/noise_marker.hpp"

#include "game/monster_api.hpp"
#include "game/scene_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"

namespace world {

void NoiseMarker::start() {
    anim_.play("default", kFrames, kFps, true);
    visible = true;
}

void NoiseMarker::sound() {
    if (!soundName.empty()) game::services().playSound(soundName);
    eng::Node* o = owner.get() ? owner.get() : levelNode();
    eng::Node* container = game::containerOf(o);
    if (!container) return;
    eng::Vec2 at = get_global_position();
    // Only direct children are looked at; a monster nested deeper would not be called.
    for (const auto& c : container->children())
        if (c->get_class() == game::kind::Monster)
            if (auto* m = game::api<game::MonsterApi>(c.get())) m->alertAt(at);
}

void NoiseMarker::draw(eng::DrawList& list) {
    // t climbs from 0.1 to 1, so the outermost arc grows from radius 39 to 48.
    double t = double(anim_.frame() + 1) / kFrames;
    for (int k = 0; k < 3; ++k) {
        double r = 10 + 14 * k + 10 * t;
        list.polyline({eng::Vec2::from_angle(-0.6) * r, eng::Vec2::from_angle(0.0) * r, eng::Vec2::from_angle(0.6) * r},
                      {1.0f, 1.0f, 1.0f, float(0.9 - 0.25 * k)}, 2.0);
    }
}

}  // namespace world
