/*
 * Decides whether a touch on a blob counts as a catch and, if so, feeds the player's area straight
 * into the vision of the blob's maker. blobCatch handles the entry and blobLeft the exit, and both
 * tolerate a maker without vision.
 */
#include "monsters/slime_catch.hpp"

#include "game/boss_api.hpp"
#include "game/monster_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "sight/vision.hpp"

namespace monsters {

namespace {
constexpr double kPause = 1.0;      // seconds between two catches of one maker
constexpr double kTooNear = 50.0;   // a blob under its maker's feet catches no one

sight::Vision* makerVision(eng::Node* maker) {
    auto* m = game::api<game::SlimeMakerApi>(maker);
    return m ? dynamic_cast<sight::Vision*>(m->slimeVision()) : nullptr;
}
}  // namespace

eng::Node* areaOwner(eng::Area2D* area) {
    if (!area) return nullptr;
    return area->get_owner() ? area->get_owner() : area->get_parent();
}

bool blobCatch(eng::Node* maker, eng::Area2D* area, bool spareSpectral) {
    auto* m = game::api<game::MonsterApi>(maker);
    eng::Node* owner = areaOwner(area);
    if (!m || m->dead() || !owner || owner->get_class() != "Player") return false;
    // The clock belongs to the maker, so its blobs share one pause: a touch 0.6 s after a catch by
    // another of them is ignored.
    if (m->timeSinceSlime() <= kPause) return false;
    auto* p = game::api<game::PlayerApi>(owner);
    if (!p || (spareSpectral && p->is_spectral())) return false;
    auto* makerAt = dynamic_cast<eng::Node2D*>(maker);
    if (area->get_name() != "detectable" || !makerAt ||
        makerAt->get_global_position().distance_to(p->worldPosition()) <= kTooNear)
        return false;
    m->timeSinceSlime(0.0);
    if (auto* v = makerVision(maker)) {
        // The flag is lowered just around this call, so the touch enters without a sight check;
        // afterwards it is true whatever it was before.
        v->needToCheckSight = false;
        v->entered(area);
        v->needToCheckSight = true;
    }
    return true;
}

void blobLeft(eng::Node* maker, eng::Area2D* area) {
    if (!maker) return;
    if (auto* v = makerVision(maker)) v->exited(area);
    if (auto* b = game::api<game::BossApi>(maker)) b->detected(area);
}

}  // namespace monsters
