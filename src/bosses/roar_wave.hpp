#pragma once
// A roar's shock wave: the animated sprite "shockwave" under `holder` (the
// arena or the boss) and its screen ring "wave". While the sprite is still on
// its first frames the ring keeps being started at the boss, so a ring that
// was running when the roar began is followed by a fresh one.
namespace eng {
class Node;
class Node2D;
}  // namespace eng

namespace bosses {

namespace roar_wave {

// The sprite's frames during which the ring is sent.
constexpr int SEND_FRAMES = 15;

// Every step: the ring starts at `boss` while the sprite shows an early frame.
void keep(eng::Node* holder, eng::Node2D* boss);
// A roar: the sprite plays from its first frame and the ring starts at `boss`.
void start(eng::Node* holder, eng::Node2D* boss);

}  // namespace roar_wave

}  // namespace bosses
