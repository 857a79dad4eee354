/*
 * Flies the bullet's picture straight to its destination and frees it there; until one is set it
 * stays still.
 */
#include "world/traps/bullet.hpp"

#include "engine/draw_list.hpp"

namespace world {

void Bullet::_physics_process(double delta) {
    if (!destination || is_queued_for_deletion()) return;
    const eng::Vec2 dest = *destination;
    eng::Vec2 at = get_global_position();
    set_rotation((at - dest).angle());
    // Half a step: at 1/60 s that is 12.5 px against a 25 px move.
    if ((dest - at).length() < kNear * delta) {
        queue_free();
        return;
    }
    at += (dest - at).normalized() * (kSpeed * delta);
    set_global_position(at);
    if ((dest - at).length() < kNear * delta) queue_free();
}

void Bullet::draw(eng::DrawList& dl) { dl.line({0, 0}, {14, 0}, {1.0f, 0.9f, 0.4f, 1.0f}, 2.0); }

}  // namespace world
