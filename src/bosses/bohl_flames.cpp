/*
 * Keeps the arena's flame traps in four rows and primes those a pattern picks; bind has to fill
 * the rows before light or ignite finds any trap.
 */
#include "bosses/bohl_flames.hpp"

#include "game/trap_api.hpp"
#include "game/types.hpp"

namespace bosses {

void BohlFlames::bind(eng::Node* level) {
    for (size_t g = 0; g < GROUPS.size(); ++g) {
        rows_[g].clear();
        eng::Node* row = level ? level->get_node(GROUPS[g]) : nullptr;
        if (!row) continue;
        for (int i = 0; i < row->get_child_count(); ++i) {
            eng::Node* t = row->get_child(i);
            // Children without the trap interface are skipped, so a row's index counts traps and
            // not child nodes.
            if (auto* trap = game::api<game::TrapApi>(t)) {
                trap->burnBare();
                rows_[g].emplace_back(t);
            }
        }
    }
}

bohl::GrateGroups BohlFlames::sizes() const {
    return {int(rows_[0].size()), int(rows_[1].size()), int(rows_[2].size()), int(rows_[3].size())};
}

bohl::IgniteMode BohlFlames::ignite(double hp, eng::Rng& rng) {
    auto m = bohl::IgniteMode(rng.randi_below(bohl::patternCount(hp)));
    light(m);
    return m;
}

void BohlFlames::light(bohl::IgniteMode m) {
    for (const bohl::GrateRef& r : bohl::patternTraps(m, sizes())) {
        // Group, GROUPS and sizes share the order left, right, top, bottom, so the enum value
        // picks the row directly.
        const auto& row = rows_[size_t(r.group)];
        if (auto* trap = game::api<game::TrapApi>(row[size_t(r.index)])) trap->primeAndActivate(bohl::FLAME_BURN);
    }
}

}  // namespace bosses
