/*
 * Paints a simple figure out of ellipses and circles where the player's body and head sprites
 * would be. takeOver() zeroes only the alpha of self_modulate and leaves visible and modulate
 * alone, because draw() goes on reading those two from the sprites to decide what to paint and in
 * which tint. Both sprites are held through references that are checked for null at each use.
 */
#include "player/player_stand_in.hpp"

#include <vector>

#include "engine/animated_sprite.hpp"
#include "engine/draw_list.hpp"
#include "engine/sprite.hpp"
#include "engine/texture_cache.hpp"

namespace player {

namespace {

constexpr eng::Color kSkin{0.86f, 0.88f, 0.93f, 1.0f};
constexpr eng::Color kOutline{0.08f, 0.08f, 0.1f, 1.0f};
constexpr eng::Color kEye{0.05f, 0.05f, 0.07f, 1.0f};

}  // namespace

PlayerStandIn::PlayerStandIn(eng::AnimatedSprite* body, eng::Sprite* head)
    : eng::Node2D("standIn"), body_(body), head_(head) {
    visible = false;
}

bool PlayerStandIn::needed() { return eng::textures().is_stand_in("Assets/Player/default.png"); }

// Takes the first animation that has frames, whatever is playing now. A null node fails both casts
// and gives the empty string.
std::string PlayerStandIn::pictureOf(const eng::Node2D* n) {
    if (auto* s = dynamic_cast<const eng::Sprite*>(n)) return s->texture;
    if (auto* a = dynamic_cast<const eng::AnimatedSprite*>(n); a && a->frames) {
        for (const auto& [name, anim] : a->frames->animations)
            if (!anim.frames.empty()) return anim.frames.front().texture;
    }
    return "";
}

void PlayerStandIn::takeOver(const std::vector<eng::Node2D*>& others) {
    if (auto* b = body_.get()) b->self_modulate.a = 0.0f;
    if (auto* h = head_.get()) h->self_modulate.a = 0.0f;
    for (eng::Node2D* n : others) {
        std::string pic = pictureOf(n);
        if (n && !pic.empty() && eng::textures().is_stand_in(pic)) n->self_modulate.a = 0.0f;
    }
    visible = true;
}

void PlayerStandIn::draw(eng::DrawList& list) {
    if (auto* b = body_.get(); b && b->visible) {
        eng::Color tint = b->modulate;
        list.ellipse({-9.0, 0.0}, 15.0, 18.0, eng::Color{0, 0, 0, 0.25f} * tint);
        // Shoulders against the wall, the back to it.
        list.ellipse({-11.0, 0.0}, 11.0, 14.0, kOutline * tint);
        list.ellipse({-11.0, 0.0}, 9.5, 12.5, kSkin * tint);
    }
    if (auto* h = head_.get(); h && h->visible) {
        eng::Color tint = h->modulate;
        // The head's own position and rotation carry the points below: with the head at (-10, 0)
        // and a quarter turn, the eye at (-3.5, -2.5) lands at (-7.5, -3.5).
        eng::Transform2D at = eng::Transform2D::make(h->get_position(), h->get_rotation());
        auto p = [&](eng::Vec2 v) { return at.xform(v); };
        list.ellipse(p({0.0, 0.0}), 8.0, 8.0, kOutline * tint);
        list.ellipse(p({0.0, 0.0}), 6.5, 6.5, kSkin * tint);
        // Eyes on the room side of the head.
        list.circle(p({-3.5, -2.5}), 1.3, kEye * tint, 8);
        list.circle(p({-3.5, 2.5}), 1.3, kEye * tint, 8);
    }
}

}  // namespace player
