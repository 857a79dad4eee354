/*
 * Gives the player's code its way to the level, overlay, pools, doors and clock without knowing
 * their concrete classes. Most helpers ask a node or the services for an interface and fall back
 * to null, a default or doing nothing when it is absent, so callers can chain them without checks
 * of their own. The settings and the pools also work without a global object, and the time helpers
 * without a node.
 */
#include "player/reach.hpp"

#include "engine/animation_player.hpp"
#include "engine/scene_tree.hpp"
#include "game/dialogue_api.hpp"
#include "game/level_api.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/trap_api.hpp"
#include "player/sanity_pts.hpp"
#include "player/trail_glow.hpp"
#include "state/global.hpp"
#include "state/pools.hpp"

namespace player::reach {

namespace {
state::Global* global() { return state::Global::current(); }

// The pooled kinds the player owns, registered on first use.
void registerKinds() {
    static bool done = false;
    if (done) return;
    done = true;
    state::registerPoolFactory(state::PoolKind::TrailGlow, [] { return std::make_unique<TrailGlow>(); });
    state::registerPoolFactory(state::PoolKind::SanityPts, [] { return std::make_unique<SanityPts>(); });
}
}  // namespace

bool storyBefore8() {
    const auto& g = game::services().game();
    return g.mode == state::Mode::Story && g.scriptPointer < 8;
}

// The nearest level wins: first the node itself and its ancestors, then the level known to the
// services, last the children of the tree's root. A null start still gets the services' level.
game::LevelApi* level(const eng::Node* from) {
    for (const eng::Node* n = from; n; n = n->get_parent()) {
        if (auto* lv = game::api<game::LevelApi>(const_cast<eng::Node*>(n))) return lv;
    }
    if (auto* lv = game::services().level()) return lv;
    if (from && from->get_tree()) {
        for (const auto& c : from->get_tree()->root()->children()) {
            if (auto* lv = game::api<game::LevelApi>(c.get())) return lv;
        }
    }
    return nullptr;
}

eng::Node2D* levelNode(game::LevelApi* lv) { return dynamic_cast<eng::Node2D*>(lv); }

game::OverlayApi* overlay(game::LevelApi* lv) { return lv ? lv->overlay() : nullptr; }

eng::Node2D* playerNode(const eng::Node* from) {
    game::LevelApi* lv = level(from);
    return lv ? lv->playerNode() : nullptr;
}

void emitEvent(const std::string& event, const std::optional<std::string>& key) {
    if (key) {
        game::services().emitEvent(event, state::EventKey(*key));
    } else {
        game::services().emitEvent(event);
    }
}

eng::Node2D* createPooled(const std::string& creator, eng::Node* parent) {
    // Must come before the factory lookup below, which would otherwise have nothing registered for
    // the two kinds.
    registerKinds();
    auto kind = state::poolKindByCreator(creator);
    if (!kind || !parent) return nullptr;
    if (global()) return game::services().createPooled(*kind, parent);
    // Without a global object (unit tests) the level's own pool list is used.
    auto* lv = game::api<game::LevelApi>(parent);
    game::NodeList* pool = lv ? lv->poolByName(std::string(state::poolInfo(*kind).field)) : nullptr;
    const state::NodeFactory& make = state::poolFactory(*kind);
    if (!pool || !make) return nullptr;
    // Oldest first once the pool is full.
    for (auto it = pool->begin(); it != pool->end();) {
        if (!it->get()) {
            it = pool->erase(it);
        } else {
            ++it;
        }
    }
    int cap = state::poolInfo(*kind).capacity;
    // A full pool hands out its oldest node again and moves it to the back: with a capacity of 3,
    // [a, b, c] returns a and becomes [b, c, a]. The node is neither reset nor moved to the parent
    // here. The empty test protects front() if the capacity is zero.
    if (int(pool->size()) >= cap && !pool->empty()) {
        eng::Node* n = pool->front().get();
        pool->erase(pool->begin());
        pool->push_back(n);
        return dynamic_cast<eng::Node2D*>(n);
    }
    std::unique_ptr<eng::Node> n = make();
    // Taken before the move, which empties n. The parent owns the node from then on, and the pool
    // only refers to it.
    eng::Node* raw = n.get();
    parent->add_child(std::move(n));
    pool->push_back(raw);
    return dynamic_cast<eng::Node2D*>(raw);
}

bool aimerButtonDown(game::LevelApi* lv) {
    auto* o = lv ? dynamic_cast<game::AimerOverlayApi*>(lv->overlay()) : nullptr;
    return o && o->aimBtnDown();
}

void aimTurret(eng::Node* turret, double value) {
    if (auto* t = game::api<game::TurretApi>(turret)) t->aim(value);
}

eng::AnimationPlayer* startGateAnimation(game::LevelApi* lv) {
    game::StartGateApi* gate = lv ? lv->startGate() : nullptr;
    return gate ? gate->animationPlayer() : nullptr;
}

// Changes only the button's opacity, full or half; whether a throw is allowed is not decided here.
void setThrowEnabled(game::LevelApi* lv, bool on) {
    game::OverlayApi* o = overlay(lv);
    if (eng::Node2D* t = o ? o->playerPart(game::PlayerPart::ThrowButton) : nullptr)
        t->modulate.a = on ? 1.0f : 0.5f;
}

void say(eng::Node* character, const std::string& line) {
    if (auto* t = game::api<game::TalkerApi>(character)) t->say(line);
}

eng::Node2D* makeSplatter(game::LevelApi* lv) {
    eng::Node2D* at = levelNode(lv);
    if (!at || !game::services().hasKind("Scenes/splatter")) return nullptr;
    std::unique_ptr<eng::Node> made = game::services().makeObject("Scenes/splatter");
    // Checked while made still owns the object: if it is no Node2D, returning destroys it and the
    // level is left untouched.
    auto* s = dynamic_cast<eng::Node2D*>(made.get());
    if (!s) return nullptr;
    at->add_child(std::move(made));
    return s;
}

eng::Vec2 bumperFace(const eng::Node2D& bumper) {
    auto* b = dynamic_cast<const game::BumperApi*>(&bumper);
    std::optional<eng::Vec2> face = b ? b->facePoint() : std::nullopt;
    return face ? *face : bumper.get_global_position();
}

void enterDoor(eng::Node* door, eng::Node* player) {
    if (auto* d = game::api<game::DoorApi>(door)) d->onAreaEntered(player);
}

std::optional<int> camYOffset() {
    if (state::Global* g = global()) return g->lookup().getLevelCamYOffset();
    return std::nullopt;
}
// The two defaults differ: true without a global object, but false when there is one and the level
// sets no value.
bool showComboText() {
    if (state::Global* g = global()) return g->lookup().getLevelShowComboText().value_or(false);
    return true;
}
bool levelFreezes(const eng::Node* from) {
    state::Global* g = global();
    if (!g || !g->lookup().getLevelFreezes()) return false;
    // With a null start no level is looked up, and the setting alone decides.
    game::LevelApi* lv = from ? level(from) : nullptr;
    if (!lv) return true;
    // Only a character who is there can give the controls back; without one
    // (a kind not built yet) the player would stay frozen for good.
    return lv->spawnCharacter() != nullptr;
}

namespace {
// A node outside any tree, or none at all, falls back to the current tree.
eng::SceneTree* treeOf(const eng::Node* from) {
    eng::SceneTree* t = from ? from->get_tree() : nullptr;
    return t ? t : eng::SceneTree::current();
}
}  // namespace

unsigned long long ticksMsec(const eng::Node* from) {
    eng::SceneTree* t = treeOf(from);
    return t ? t->get_ticks_msec() : 0ULL;
}

double timeScale(const eng::Node* from) {
    eng::SceneTree* t = treeOf(from);
    return t ? t->time_scale() : 1.0;
}

void setTimeScale(const eng::Node* from, double s) {
    if (eng::SceneTree* t = treeOf(from)) t->set_time_scale(s);
}

// Inside a step the tree knows the unscaled time itself. Otherwise the scale is divided out again:
// 0.008 at a scale of 0.5 gives 0.016.
double realDelta(const eng::Node* from, double delta) {
    eng::SceneTree* t = from ? from->get_tree() : nullptr;
    if (t && t->in_step()) return t->unscaled_delta();
    return eng::safe_div(delta, timeScale(from), delta);
}

}  // namespace player::reach
