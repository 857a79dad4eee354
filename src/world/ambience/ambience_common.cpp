/*
 * Small helpers over the game services. The player lookups build on one another, from node to
 * position to distance, and give null or an empty optional when there is no player, so callers
 * test the result instead of asking first.
 */
#include "world/ambience/ambience_common.hpp"

#include <unordered_map>

#include "engine/texture_cache.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"

namespace world::amb {

eng::Node* playerNode() { return game::services().getPlayer(); }

game::PlayerApi* player() { return game::api<game::PlayerApi>(playerNode()); }

std::optional<eng::Vec2> playerPosition() {
    eng::Node* n = playerNode();
    if (!n) return std::nullopt;
    // The position comes from the player's own interface where the node has one, and from the
    // plain 2D node otherwise.
    if (auto* p = game::api<game::PlayerApi>(n)) return p->worldPosition();
    if (auto* n2 = dynamic_cast<eng::Node2D*>(n)) return n2->get_global_position();
    return std::nullopt;
}

std::optional<double> playerDistance(const eng::Node2D* n) {
    auto p = playerPosition();
    if (!p || !n) return std::nullopt;
    return n->get_global_position().distance_to(*p);
}

eng::Rng& cosmetic() { return game::services().rng(game::Stream::Cosmetic); }
eng::Rng& gameplay() { return game::services().rng(game::Stream::Gameplay); }
double nowMsec() { return double(game::services().ticksMsec()); }

eng::VisibilityNotifier2D* addNotifier(eng::Node2D* owner, eng::Rect2 rect, std::function<void()> on,
                                       std::function<void()> off) {
    auto* v = owner->make_child<eng::VisibilityNotifier2D>("VisibilityNotifier2D", rect);
    v->screen_entered.connect(std::move(on), owner);
    v->screen_exited.connect(std::move(off), owner);
    return v;
}

bool hasArt(const std::string& texture) {
    if (texture.empty()) return false;
    // The answer is kept for the life of the program, so each texture is looked up once and a file
    // added later goes unnoticed.
    static std::unordered_map<std::string, bool> known;
    auto it = known.find(texture);
    if (it != known.end()) return it->second;
    const bool real = !eng::textures().is_stand_in(texture);
    known.emplace(texture, real);
    return real;
}

eng::Color toward(eng::Color a, eng::Color b, double t) { return a.lerp(b, float(t)); }

eng::Color litBodyTint(eng::Color now, bool litRecently, double distance, double k) {
    // With k = 1.4 at 250 px, m is 1.2 and the target grey 0.84, so a body at 0.5 goes to about
    // 0.57 in one step.
    const double m = eng::clamp(eng::safe_div(300.0, distance, k), 1.0, k);
    return toward(now, litRecently ? grey(0.7 * m) : grey(0.5), 0.2);
}

}  // namespace world::amb
