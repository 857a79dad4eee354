/*
 * Runs the barrel from its first hit to its blast. A dash contact or an outside destroy() sets hit
 * and starts "explode"; the physics step watches that animation and calls blow() once, which hands
 * the blast to the level and throws debris. The flags hit and exploded split its life into whole,
 * burning and burnt out, and draw() picks its picture by them. reset() clears both.
 */
#include "world/props/explosive_barrel.hpp"

#include <cmath>

#include "game/level_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"

namespace world {

ExplosiveBarrel::ExplosiveBarrel() : BurstProp("barrel") {}

void ExplosiveBarrel::touched(eng::Area2D* a) {
    if (hit || !isDashContact(a, false)) return;
    destroy(true);
}

void ExplosiveBarrel::destroy(bool viaPlayer) {
    if (hit) return;
    hit = true;
    anim_.play("explode", kExplodeFrames, kExplodeFps, false);
    // With its bits cleared the area takes no more contacts while the fuse burns.
    setAreaBits(area_, 0, 0);
    game::services().playSound("barrelhit");
    game::services().playSound("fuse");
    fuseSounding = true;
    if (viaPlayer)
        if (game::PlayerApi* p = player()) p->hit();
}

void ExplosiveBarrel::blow() {
    exploded = true;
    if (game::LevelApi* l = level()) l->explode(get_global_position());
    fuseSounding = false;
    z_index = -2;
    throwPieces(get_global_position(), kDebris, "Assets/Effects/red_barrel_pieces.png", 18, [](eng::Rng& r) {
        double x = r.randf_range(-kDebrisSpeed, kDebrisSpeed);
        double y = r.randf_range(-kDebrisSpeed, kDebrisSpeed);
        return eng::Vec2{x, y};
    });
    contactBurst(get_global_position());
}

void ExplosiveBarrel::reset() {
    whole();
    exploded = false;
    hit = false;
    z_index = 4;
    resetArea();
    fuseSounding = false;
}

void ExplosiveBarrel::_physics_process(double delta) {
    anim_.advance(delta);
    // Testing >= lets a step that jumps past frame 21 still blow, and exploded stops a repeat.
    if (anim_.is("explode") && !exploded && anim_.frame() >= kBlowFrame) blow();
    lightStep(0.4, !hit);
    if (hit && !exploded) modulate = kFuseTint;
}

void ExplosiveBarrel::draw(eng::DrawList& list) {
    if (exploded) {
        // A scorched ring where it stood.
        list.circle({0, 0}, 20, {0.12f, 0.08f, 0.06f, 0.9f});
        return;
    }
    eng::Color red{0.78f, 0.1f, 0.08f, 1.0f};
    if (hit) {
        // Pulsing faster as the fuse burns down.
        int f = anim_.frame();
        // The flash flips every 8 steps at frame 0 and every step at frame 21 (8 - 21/3 = 1);
        // max() prevents a division by zero from frame 24 on.
        bool flash = (int(anim_.steps) / std::max(1, 8 - f / 3)) % 2 == 0;
        if (flash) red = {1.0f, 0.75f, 0.2f, 1.0f};
    }
    list.circle({0, 0}, 20, red);
    list.circle({0, 0}, 20 * 0.7, {0.5f, 0.05f, 0.04f, 1.0f});
    list.circle({0, 0}, 6, {1.0f, 0.85f, 0.1f, 1.0f});  // the hazard cap
    if (hit) list.line({0, 0}, {8, -24}, {1.0f, 0.9f, 0.3f, 1.0f}, 2.0);  // the lit fuse
}

}  // namespace world
