/*
 * Restarts the ring node shockwave/wave at the boss, once when a roar starts and again on each
 * later step while the sprite shows a frame below SEND_FRAMES. A null holder is ignored.
 */
#include "bosses/roar_wave.hpp"

#include "engine/animated_sprite.hpp"
#include "game/effect_api.hpp"
#include "game/types.hpp"

namespace bosses::roar_wave {

namespace {

void send(eng::Node* holder, eng::Node2D* boss) {
    if (auto* ring = game::api<game::ShockWaveApi>(holder->get_node("shockwave/wave"))) ring->activate(boss);
}

}  // namespace

void keep(eng::Node* holder, eng::Node2D* boss) {
    if (!holder) return;
    if (auto* sprite = dynamic_cast<eng::AnimatedSprite*>(holder->get_node("shockwave"));
        sprite && sprite->get_frame() < SEND_FRAMES)
        send(holder, boss);
}

void start(eng::Node* holder, eng::Node2D* boss) {
    if (!holder) return;
    if (auto* sprite = dynamic_cast<eng::AnimatedSprite*>(holder->get_node("shockwave"))) {
        // Going back to frame 0 reopens the window that keep tests.
        sprite->set_frame(0);
        sprite->play();
    }
    send(holder, boss);
}

}  // namespace bosses::roar_wave
