/*
 * Gives props and effects short ways to the level, the player, the random streams and the pools.
 * Lookups fall back or do nothing when there is no level or player. The spawning helpers take a
 * pooled node, set its place and state, and only then let it run, so that nothing of its last use
 * shows. Thrown pieces draw from the cosmetic stream, not the gameplay one.
 */
#include "world/props/props_common.hpp"

#include <algorithm>

#include "engine/collision_shape.hpp"
#include "engine/scene_tree.hpp"
#include "game/camera_api.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "game/effect_api.hpp"
#include "world/props/gore_chunk.hpp"

namespace world {

eng::Node* layerOrLevel(eng::Node2D* (game::LevelApi::*layer)() const) {
    game::LevelApi* l = level();
    if (eng::Node* c = l ? (l->*layer)() : nullptr) return c;
    return levelNode();
}

eng::Rng& cosmetic() { return game::services().rng(game::Stream::Cosmetic); }
eng::Rng& gameplay() { return game::services().rng(game::Stream::Gameplay); }

eng::Vec2 playerVelocity() {
    game::PlayerApi* p = player();
    return p ? p->velocity() : eng::Vec2{};
}

void alertLevel() {
    if (game::LevelApi* l = level()) l->alert();
}

void atEndOfStep(eng::Node* n, std::function<void()> fn) {
    eng::SceneTree* t = n ? n->get_tree() : nullptr;
    // Outside a step, or without a node or tree, there is nothing to wait for, and fn runs before
    // this function returns.
    if (!t || !t->in_step()) {
        fn();
        return;
    }
    // The node may go before the queue runs, so the reference is asked again at that time; a raw n
    // could dangle.
    eng::NodeRef<eng::Node> ref(n);
    t->call_deferred([ref, fn = std::move(fn)] {
        if (ref.get()) fn();
    });
}

eng::Area2D* addArea(eng::Node* parent, const std::string& name, const eng::Shape2D& shape, uint32_t layer,
                     uint32_t mask, eng::Node* owner) {
    auto a = std::make_unique<eng::Area2D>(name);
    a->set_collision_layer(layer);
    a->set_collision_mask(mask);
    a->add_shape(shape);
    a->set_owner(owner);
    return static_cast<eng::Area2D*>(parent->add_child(std::move(a)));
}

void setAreaBits(eng::Area2D* a, uint32_t layer, uint32_t mask) {
    if (!a) return;
    a->set_collision_layer(layer);
    a->set_collision_mask(mask);
}

bool isDashContact(eng::Area2D* area, bool byKind) {
    if (!area) return false;
    eng::Node* owner = area->get_owner();
    if (!owner) return false;
    bool isPlayer = byKind ? owner->get_class() == game::kind::Player : owner->name() == "Player";
    if (!isPlayer) return false;
    auto* p = game::api<game::PlayerApi>(owner);
    if (!p || !p->is_dashing()) return false;
    return area->name() != "willHit" && area->name() != "willHitShort";
}

bool isMonsterHitArea(const game::MonsterApi& m, const eng::Area2D* area) {
    if (!area) return false;
    // When the monster names its area, that answer is final and neither area names nor layers are
    // looked at.
    if (const eng::Node* h = m.hitArea()) return h == area;
    if (area->name() == "scream" || area->name() == "bumper") return false;
    return (area->collision_layer() & game::layer::MONSTER_HIT) != 0;
}

void throwPieces(eng::Vec2 at, int count, const std::string& sheet, int frames, const VecDraw& impulse,
                 const VecDraw& jitter) {
    eng::Node* parent = layerOrLevel(&game::LevelApi::decos);
    if (!parent) return;
    eng::Rng& r = cosmetic();
    for (int i = 0; i < count; ++i) {
        eng::Node2D* holder = game::services().createPooled(state::PoolKind::Blob, parent);
        // When the pool gives none, the burst ends early and the pieces already thrown stay.
        if (!holder) return;
        auto* piece = holder->get_node_as<GoreChunk>("body");
        if (!piece) continue;
        eng::Vec2 start = at;
        if (jitter) start = start + jitter(r);
        piece->reset_state = start;
        piece->linear_velocity = {};
        piece->set_sleeping(false);
        piece->apply_central_impulse(impulse(r));
        piece->sheet = sheet;
        piece->frame = int(r.randi_below(std::max(1, frames)));
        holder->visible = true;
    }
}

eng::Vec2 followImpulse(eng::Rng& r, eng::Vec2 v, double cap, double bound, double spread) {
    auto axis = [&](double c) {
        double u1 = r.randf_range(-spread, spread);
        double u2 = r.randf_range(-spread, spread);
        double u3 = r.randf_range(-spread, spread);
        // With cap 600, bound 300, a small spread and a speed of 900, the sum 600 + u1 is cut to
        // 300 + u3. The cap acts on the upper side only; a speed of -900 is held by the clamp
        // alone, at -300 + u2.
        return eng::clamp(std::min(cap, c) + u1, -bound + u2, bound + u3);
    };
    // x draws its three numbers before y; swapping the two would change the result for the same
    // seed.
    double x = axis(v.x);
    double y = axis(v.y);
    return {x, y};
}

void contactBurst(eng::Vec2 at) {
    eng::Node* lvl = levelNode();
    if (!lvl) return;
    eng::Node2D* b = game::services().createPooled(state::PoolKind::Burst, lvl);
    if (!b) return;
    b->set_global_position(at);
    if (auto* r = game::api<game::ResettableEffectApi>(b)) r->reset();
}

eng::Color withAlpha(eng::Color c, float a) {
    c.a = a;
    return c;
}

bool startCloud(eng::Node2D* cloud, const std::string& name, uint64_t& token) {
    auto* api = game::api<game::CloudApi>(cloud);
    if (!api) return false;
    api->player(game::services().getPlayer());
    cloud->set_name(name);
    cloud->set_position({});
    api->start();
    // Read after start(), since the token has to name that very start when stopCloud() hands it
    // back.
    token = api->startToken();
    return true;
}

void stopCloud(eng::NodeRef<eng::Node2D>& cloud, uint64_t token) {
    if (auto* api = game::api<game::CloudApi>(cloud)) api->stopToken(token);
    // Let go even when the token no longer matches, so that no stale handle is kept.
    cloud.reset();
}

}  // namespace world
