/*
 * Moves a crate between intact and broken. A dash contact or destroy() queues smash() for the end
 * of the step, while a direct call runs it at once; smash() switches the look and the area bits,
 * throws the pieces and rolls for an item. reset() restores the state but leaves a dropped item
 * where it is.
 */
#include "world/props/crate.hpp"

#include "game/level_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "levelgen/generated_level.hpp"
#include "world/props/props_common.hpp"

namespace world {

Crate::Crate() : BreakableProp("box") {}

void Crate::setTextures(const std::vector<std::string>& p) {
    auto at = [&](size_t i, std::string& field) {
        // A short list or an empty entry leaves the field as it stands, which after an earlier
        // call need not be the default.
        if (i < p.size() && !p[i].empty()) field = p[i];
    };
    at(0, unbrokenTex);
    at(1, brokenTex);
    // particle1 goes to the fourth splinter, particle2..4 to the first three.
    at(2, splinters[3]);
    at(3, splinters[0]);
    at(4, splinters[1]);
    at(5, splinters[2]);
    at(6, sheet);
    // shownTex is a copy, so it would keep the old path if it weren't chosen again here.
    shownTex = broken ? brokenTex : unbrokenTex;
}

void Crate::applyPlacement(const gen::PlacedObject& o) {
    if (const gen::ParamValue* v = o.param("textures"))
        if (auto* list = std::get_if<std::vector<std::string>>(v)) setTextures(*list);
}

void Crate::touched(eng::Area2D* a) {
    if (broken || !isDashContact(a, false)) return;
    atEndOfStep(this, [this] { smash(true); });
}

void Crate::destroy() {
    atEndOfStep(this, [this] { smash(false); });
}

void Crate::smash(bool viaPlayer, bool playSound) {
    // Several contacts, or a contact and destroy(), can queue more than one smash in a step. The
    // first sets broken and the rest stop here, so the sound, the pieces and the item roll happen
    // once.
    if (broken) return;
    alertLevel();
    broken = true;
    z_index = kBrokenZ;
    shownTex = brokenTex;
    splintersShown = true;
    setAreaBits(area_, game::layer::BROKEN_CRATE, game::layer::BROKEN_CRATE);
    if (viaPlayer)
        if (game::PlayerApi* p = player()) {
            p->hit();
            p->destroyedBox();
        }
    if (playSound) game::services().playSound("breakbox");
    // Splinters are cosmetic: they never touch the gameplay stream.
    eng::Vec2 v = playerVelocity();
    throwPieces(get_global_position(), kDebris, sheet, kDebrisFrames,
                [v](eng::Rng& r) { return followImpulse(r, v, kDebrisCap, kDebrisBound, kDebrisSpread); });
    contactBurst(get_global_position());
    dropItem();
}

void Crate::dropItem() {
    game::Services& s = game::services();
    double odds = s.propReal(state::Key::boxItemOdds).value_or(0.0);
    // The roll comes before the level check, so a smash takes its gameplay draw even with no level
    // or zero odds. Missing odds count as 0, which no roll in [0, 1) can be below.
    if (!(gameplay().randf() < odds)) return;
    game::LevelApi* lvl = level();
    if (!lvl) return;
    std::unique_ptr<eng::Node> item = lvl->getItemFromRand();
    auto* n2 = dynamic_cast<eng::Node2D*>(item.get());
    if (!n2) return;
    n2->set_name("item");
    n2->set_position(get_global_position());
    n2->z_index = 10;
    eng::Node* parent = layerOrLevel(&game::LevelApi::container);
    eng::Node* raw = parent->add_child(std::move(item));
    lvl->addItem(raw);
}

void Crate::reset() {
    broken = false;
    z_index = kIntactZ;
    shownTex = unbrokenTex;
    // Gives back the bits that smash() replaced, so a dash can touch the crate again.
    resetArea();
    splintersShown = false;
}

void Crate::_physics_process(double) { lightStep(0.4, true); }

void Crate::draw(eng::DrawList& list) {
    if (!broken) {
        list.rect({{-22, -22}, {44, 44}}, {0.55f, 0.38f, 0.2f, 1.0f});
        list.rect_outline({{-22, -22}, {44, 44}}, {0.3f, 0.18f, 0.08f, 1.0f}, 3.0);
        list.line({-22, -22}, {22, 22}, {0.3f, 0.18f, 0.08f, 1.0f}, 3.0);
        list.line({-22, 22}, {22, -22}, {0.3f, 0.18f, 0.08f, 1.0f}, 3.0);
        return;
    }
    // Caved-in boards.
    eng::Color board{0.42f, 0.28f, 0.14f, 1.0f};
    list.polygon({{-22, -22}, {-4, -14}, {-12, 4}, {-22, 10}}, board);
    list.polygon({{22, 22}, {6, 16}, {12, -2}, {22, -8}}, board);
    list.polygon({{-18, 22}, {-2, 8}, {8, 22}}, board);
}

}  // namespace world
