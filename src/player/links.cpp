/*
 * Gives the player's code one place to reach the level, the global state, the pools and the clock.
 * Most calls look up the global object or walk the tree, cast to the type they need, and turn into
 * a no-op or a default value when it is absent, so the player can also run without a full game
 * around him.
 */
#include "player/links.hpp"

#include "engine/animation_player.hpp"
#include "engine/rng.hpp"
#include "engine/scene_tree.hpp"
#include "level/level.hpp"
#include "level/room_door.hpp"
#include "level/start_gate.hpp"
#include "player/hooks.hpp"
#include "player/sanity_pts.hpp"
#include "player/trail_glow.hpp"
#include "state/global.hpp"
#include "state/pools.hpp"

namespace player::links {

namespace {
state::Global* global() { return state::Global::current(); }

// The pooled kinds the player owns, registered on first use.
void registerKinds() {
    // Runs once per process; createPooled() calls it before it asks for a factory, which would
    // otherwise not be registered for these kinds.
    static bool done = false;
    if (done) return;
    done = true;
    state::registerPoolFactory(state::PoolKind::TrailGlow, [] { return std::make_unique<TrailGlow>(); });
    state::registerPoolFactory(state::PoolKind::SanityPts, [] { return std::make_unique<SanityPts>(); });
}
}  // namespace

state::GameState& game() {
    if (state::Global* g = global()) return g->game;
    // One static state is shared by all calls made without a global object, so changes written
    // through the reference persist between them.
    static state::GameState fallback;
    return fallback;
}

bool storyBefore8() {
    const auto& g = game();
    return g.mode == state::Mode::Story && g.scriptPointer < 8;
}

// Searches from the nearest source outward: the node itself and its ancestors, then the global
// object's level, then the direct children of the tree's root. The first match wins, so a node
// inside a level gets that level even if the global object holds another.
lvl::Level* level(const eng::Node* from) {
    for (const eng::Node* n = from; n; n = n->get_parent()) {
        if (auto* lv = dynamic_cast<const lvl::Level*>(n)) return const_cast<lvl::Level*>(lv);
    }
    if (state::Global* g = global()) {
        if (auto* lv = dynamic_cast<lvl::Level*>(g->getLevel())) return lv;
    }
    if (from && from->get_tree()) {
        for (const auto& c : from->get_tree()->root()->children()) {
            if (auto* lv = dynamic_cast<lvl::Level*>(c.get())) return lv;
        }
    }
    return nullptr;
}

eng::Node* levelChild(const eng::Node* from, const std::string& path) {
    lvl::Level* lv = level(from);
    return lv ? lv->get_node(path) : nullptr;
}

void playSound(const std::string& name, double db, double pitch) {
    if (state::Global* g = global()) g->playSound(name, db, pitch);
}

void playBoom() {
    if (state::Global* g = global()) g->playBoom();
}

void emitEvent(const std::string& event, const std::optional<std::string>& key) {
    state::Global* g = global();
    if (!g) return;
    if (key) {
        g->emitEvent(event, state::EventKey(*key));
    } else {
        g->emitEvent(event);
    }
}

eng::Node2D* createPooled(const std::string& creator, eng::Node* parent) {
    registerKinds();
    auto kind = state::poolKindByCreator(creator);
    if (!kind || !parent) return nullptr;
    if (state::Global* g = global()) return dynamic_cast<eng::Node2D*>(g->createPooled(*kind, parent));
    // Without a global object (unit tests) the level's own pool list is used.
    auto* lv = dynamic_cast<lvl::Level*>(parent);
    lvl::NodeList* pool = lv ? lv->poolByName(std::string(state::poolInfo(*kind).field)) : nullptr;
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
    // Reuse moves the front node to the back, which keeps the list ordered by last use: with
    // capacity 2, [A, B] returns A and becomes [B, A]. The node comes back as it was left, so
    // resetting it is up to the caller. The empty check protects front() if the capacity is 0.
    if (int(pool->size()) >= cap && !pool->empty()) {
        eng::Node* n = pool->front().get();
        pool->erase(pool->begin());
        pool->push_back(n);
        return dynamic_cast<eng::Node2D*>(n);
    }
    std::unique_ptr<eng::Node> n = make();
    // Taken before the move, since the parent owns the node afterwards and the pool only refers to
    // it.
    eng::Node* raw = n.get();
    parent->add_child(std::move(n));
    pool->push_back(raw);
    return dynamic_cast<eng::Node2D*>(raw);
}

bool aimerButtonDown(lvl::Level* lv) {
    auto* o = lv ? dynamic_cast<AimerOverlayApi*>(lv->overlay()) : nullptr;
    return o && o->aimBtnDown;
}

void aimTurret(eng::Node* turret, double value) {
    if (auto* t = dynamic_cast<AimableTurretApi*>(turret)) t->aim(value);
}

eng::AnimationPlayer* startGateAnimation(lvl::Level* lv) {
    // A gate without an animation player falls through to the search among the direct children of
    // "beginning".
    if (lvl::StartGate* g = lv ? lv->startGate() : nullptr) {
        if (eng::AnimationPlayer* a = g->animationPlayer()) return a;
    }
    eng::Node* gate = lv ? lv->get_node("beginning") : nullptr;
    if (!gate) return nullptr;
    for (const auto& c : gate->children())
        if (auto* a = dynamic_cast<eng::AnimationPlayer*>(c.get())) return a;
    return nullptr;
}

void setThrowEnabled(lvl::Level* lv, bool on) {
    // Only dims the button; this call does not itself block a throw.
    if (eng::Node2D* t = lv ? lv->overlayPart("throw") : nullptr) t->modulate.a = on ? 1.0f : 0.5f;
}

void say(eng::Node* character, const std::string& line) {
    if (auto* t = dynamic_cast<state::TalkerApi*>(character)) t->say(line);
}

eng::Node2D* createSplatter(eng::Node*) { return nullptr; }

void enterDoor(eng::Node* door, eng::Node* player) {
    if (auto* d = dynamic_cast<lvl::RoomDoor*>(door)) d->onAreaEntered(player);
}

std::optional<int> camYOffset() {
    if (state::Global* g = global()) return g->lookup().getLevelCamYOffset();
    return std::nullopt;
}
bool showComboText() {
    // The defaults differ: a level that gives no setting hides the text, while running without a
    // global object shows it.
    if (state::Global* g = global()) return g->lookup().getLevelShowComboText().value_or(false);
    return true;
}
bool levelFreezes(const eng::Node* from) {
    state::Global* g = global();
    if (!g || !g->lookup().getLevelFreezes()) return false;
    lvl::Level* lv = from ? level(from) : nullptr;
    // With no level to search, the setting alone decides.
    if (!lv) return true;
    // Only a character who is there can give the controls back; without one
    // (a kind not built yet) the player would stay frozen for good.
    for (const char* path : {"sknpc", "npc", "abovecontainer2/sknpc", "abovecontainer2/npc"})
        if (lv->get_node(path)) return true;
    return false;
}

eng::Rng& cosmetic() { return eng::cosmetic_rng(); }
eng::Rng& gameplay() { return eng::gameplay_rng(); }

unsigned long long ticksMsec(const eng::Node* from) {
    eng::SceneTree* t = from ? from->get_tree() : nullptr;
    // A node outside the tree falls back to the current tree, so time can still be read before it
    // is added.
    if (!t) t = eng::SceneTree::current();
    return t ? t->get_ticks_msec() : 0ULL;
}

double timeScale(const eng::Node* from) {
    eng::SceneTree* t = from ? from->get_tree() : nullptr;
    if (!t) t = eng::SceneTree::current();
    return t ? t->time_scale() : 1.0;
}

void setTimeScale(const eng::Node* from, double s) {
    eng::SceneTree* t = from ? from->get_tree() : nullptr;
    if (!t) t = eng::SceneTree::current();
    if (t) t->set_time_scale(s);
}

double realDelta(const eng::Node* from, double delta) {
    eng::SceneTree* t = from ? from->get_tree() : nullptr;
    // Inside a step the tree already knows the unscaled time, and the delta passed in is ignored.
    // Otherwise the scale is divided out: 0.004 s at a time scale of 0.25 gives 0.016 s.
    if (t && t->in_step()) return t->unscaled_delta();
    return eng::safe_div(delta, timeScale(from), delta);
}

}  // namespace player::links
