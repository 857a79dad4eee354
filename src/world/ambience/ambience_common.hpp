#pragma once
// What the ambience kinds share: the player's place, cosmetic randomness,
// hooking a node to an on-screen notifier, and the stand-in drawing helpers.
#include <functional>
#include <optional>
#include <string>

#include "engine/math.hpp"
#include "engine/node2d.hpp"
#include "engine/rng.hpp"
#include "engine/visibility_notifier.hpp"

namespace game {
struct PlayerApi;
}

namespace world::amb {

// The current player node, or null.
eng::Node* playerNode();
game::PlayerApi* player();
// The player's world position, when there is a player.
std::optional<eng::Vec2> playerPosition();
// The player's distance to a node, or none.
std::optional<double> playerDistance(const eng::Node2D* n);

eng::Rng& cosmetic();
eng::Rng& gameplay();
double nowMsec();

// A notifier child that calls on / off when `rect` (local to owner) comes
// into and leaves the view.
eng::VisibilityNotifier2D* addNotifier(eng::Node2D* owner, eng::Rect2 rect, std::function<void()> on,
                                       std::function<void()> off);

// True when a real file backs the texture (else the kind draws its own stand-in).
bool hasArt(const std::string& texture);

// Grey of value v, opaque.
constexpr eng::Color grey(double v) { return {float(v), float(v), float(v), 1.0f}; }
// A fifth of the way (or weight t) from a toward b.
eng::Color toward(eng::Color a, eng::Color b, double t);

// The lit-body tint step of things the player's light reacts to: a fifth of
// the way toward grey 0.7 x clamp(300 / d, 1, k) while lit within 100 ms,
// else toward grey 0.5.
eng::Color litBodyTint(eng::Color now, bool litRecently, double distance, double k);

}  // namespace world::amb
