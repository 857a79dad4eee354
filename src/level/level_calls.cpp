/*
 * Wraps game services, pools and engine nodes in free functions that keep no state of their own.
 * Each lookup that can fail ends in a plain empty result (null, nullopt or an empty string) or
 * does nothing, so level code can call without checking first. Pooled effects go through the
 * services while a level is current and otherwise through the nearest pool holder above the
 * parent.
 */
#include "level/level_calls.hpp"

#include "engine/label.hpp"
#include "engine/physics_world.hpp"
#include "engine/view_scaler.hpp"
#include "game/services.hpp"
#include "state/pools.hpp"
#include "state/property_lookup.hpp"

namespace lvl::calls {

namespace {
// An absent key becomes monostate, while an empty string stays a text key, so the two remain
// distinct for listeners.
state::EventKey key(const std::optional<std::string>& k) {
    if (!k) return std::monostate{};
    return *k;
}
}  // namespace

void emitEvent(const std::string& event, const std::optional<std::string>& k, const std::optional<std::string>& k2) {
    game::services().emitEvent(event, key(k), key(k2));
}

// The parent is both where the effect goes and where the search for a pool starts, so it must
// already sit below a PoolHolder when no level is current.
eng::Node2D* createPooled(const std::string& creator, eng::Node* parent) {
    auto kind = state::poolKindByCreator(creator);
    if (!kind || !parent) return nullptr;
    game::Services& s = game::services();
    if (s.getLevel()) return s.createPooled(*kind, parent);
    // No global (or no current level): the nearest pool holder's own pool.
    for (eng::Node* n = parent; n; n = n->get_parent())
        if (auto* h = dynamic_cast<state::PoolHolder*>(n)) {
            const state::NodeFactory& make = state::poolFactory(*kind);
            // A kind can be known by its creator's name and still have no factory; the search
            // stops here rather than trying a holder further up.
            if (!make) return nullptr;
            return dynamic_cast<eng::Node2D*>(
                state::createPooledInstance(state::poolInfo(*kind).capacity, parent, h->poolSet()[*kind], make));
        }
    return nullptr;
}

std::vector<state::ItemOdds> itemOdds() {
    game::Services& s = game::services();
    auto span = state::PropertyLookup(s.tables(), s.game()).getList<state::ItemOdds>(state::Key::itemOdds);
    return {span.begin(), span.end()};
}

// No level, no physics world and no hit all give nullopt, so a caller can't tell a clear line from
// a failed query.
std::optional<eng::Vec2> rayToWall(eng::Node* level, eng::Vec2 from, eng::Vec2 to, uint32_t mask) {
    if (!level) return std::nullopt;
    eng::PhysicsWorld* w = eng::PhysicsWorld::of_node(level);
    if (!w) return std::nullopt;
    eng::RayHit h = w->intersect_ray(from, to, mask);
    if (!h) return std::nullopt;
    return h.point;
}

void setText(eng::Node* label, const std::string& text) {
    if (auto* l = dynamic_cast<eng::Label*>(label)) l->set_text(text);
}

std::string getText(eng::Node* label) {
    if (auto* l = dynamic_cast<eng::Label*>(label)) return l->get_text();
    return {};
}

// The running program's view, which follows the window.
eng::Vec2 viewSize() { return eng::view_scaler().view_size_f(); }

}  // namespace lvl::calls
