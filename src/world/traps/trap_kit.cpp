/*
 * Shared working parts of the traps. A touching area is resolved to its owner and then to a
 * monster, player or crate, and the kill or smash goes through the interface that owner answers.
 * Kill areas and loop sounds are small switches that traps turn on and off. Random rolls, sounds
 * and detection changes go through the game services.
 */
#include "world/traps/trap_kit.hpp"

#include <algorithm>

#include "engine/draw_list.hpp"
#include "game/camera_api.hpp"
#include "game/services.hpp"
#include "game/prop_api.hpp"
#include "game/trap_api.hpp"

namespace world {

Victim victimOf(eng::Node* area) {
    Victim v;
    if (!area) return v;
    const std::string& n = area->name();
    if (n == "bumper" || n == "scream") return v;
    eng::Node* o = ownerOf(area);
    if (!o) return v;
    const std::string k = o->get_class();
    if (k == game::kind::Monster) {
        v.monster = game::api<game::MonsterApi>(o);
        // The node is set only together with an interface, so a Victim that tests true has a
        // monster or a player to call die on.
        if (v.monster) v.node = o;
    } else if (k == game::kind::Player) {
        v.player = game::api<game::PlayerApi>(o);
        if (v.player) v.node = o;
    }
    return v;
}

void kill(const Victim& v, const game::Kill& k) {
    if (v.monster) v.monster->die(k);
    else if (v.player) v.player->die(k);
}

void sawOrSmash(eng::Node* trap, eng::Node* area) {
    if (Victim v = victimOf(area)) {
        // Returning here also skips smashBox; a flying monster is a victim that is spared, not a
        // miss.
        if (v.flyingMonster()) return;
        kill(v, game::Kill::by(trap).sawing());
        return;
    }
    smashBox(area);
}

bool smashBox(eng::Node* area) {
    if (!area || area->name() == "bumper" || area->name() == "scream") return false;
    eng::Node* o = ownerOf(area);
    if (!o || o->get_class() != game::kind::Box) return false;
    // Only crates break under a crusher or a blade; barrels and chests stand.
    auto* b = game::api<game::SmashableApi>(o);
    if (!b) return false;
    b->smash();
    return true;
}

void sound(const std::string& name, double db) { game::services().playSound(name, db); }
double randRange(double lo, double hi) {
    return game::services().rng(game::Stream::Gameplay).randf_range(lo, hi);
}
double cosmeticRange(double lo, double hi) {
    return game::services().rng(game::Stream::Cosmetic).randf_range(lo, hi);
}

// The countdown starts at 0, so the first step rolls at once. A roll of 0.04 s lasts three steps
// of 1/60 s (0.023, 0.007, -0.010), and the fourth rolls anew.
void Flicker::step(double dt) {
    if (countdown <= 0.0) {
        countdown = cosmeticRange(0.01, 0.1);
        alpha = float(cosmeticRange(0.5, 1.0));
    }
    countdown -= dt;
}

KillArea::KillArea(std::string name, eng::Node* owner) : eng::Area2D(std::move(name)) {
    set_owner(owner);
    set_collision_layer(0);
    set_collision_mask(0);
    set_monitoring(false);
    set_monitorable(false);
}

void KillArea::arm(uint32_t layer, uint32_t mask) {
    set_collision_layer(layer);
    set_collision_mask(mask);
    game::services().setMonitorable(this, true);
}

// With detection false only the layer and mask are cleared, and the monitorable state stays as it
// was.
void KillArea::disarm(bool detection) {
    set_collision_layer(0);
    set_collision_mask(0);
    if (detection) game::services().setMonitorable(this, false);
}

LoopSound::LoopSound(std::string name, const std::string& sound, double db) : eng::AudioPlayer(std::move(name)) {
    set_stream(sound);
    set_loop(true);
    set_volume_db(db);
}

void LoopSound::start() {
    // Traps may call this repeatedly; the flag keeps a running loop from being started over.
    if (on_) return;
    on_ = true;
    play();
}

void LoopSound::halt() {
    if (!on_) return;
    on_ = false;
    stop();
}

void LoopSound::setDb(double db) { set_volume_db(db); }

// Appends to out without clearing it, and adds nothing when there is no level. Each part gives at
// most one area per name.
void gatherTrapExceptions(std::vector<const eng::Node*>& out) {
    game::LevelApi* l = level();
    if (!l) return;
    auto add = [&](eng::Node* t) {
        if (!t) return;
        for (const char* part : {"killArea", "avoid"})
            if (eng::Node* a = t->find_child(part, true)) out.push_back(a);
    };
    for (const auto& ref : l->getPlayerTraps()) {
        eng::Node* t = ref.get();
        add(t);
        if (auto* ta = game::api<game::TrapApi>(t))
            for (const auto& m : ta->traps())
                if (m.get() != t) add(m.get());
    }
}

void drawBlock(eng::DrawList& dl, eng::Rect2 r, eng::Color fill, eng::Color edge) {
    dl.rect(r, fill);
    dl.rect_outline(r, edge, 2.0);
}

}  // namespace world
