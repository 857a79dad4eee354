/*
 * Stamps a clock at each light ray and, on every physics step, turns the stamp's age into a tint
 * and a rim light.
 */
#include "world/ambience/rim_lit.hpp"

#include "game/services.hpp"
#include "world/ambience/ambience_common.hpp"
#include "world/ambience/deco_sprite.hpp"

namespace world {

RimLit::RimLit(std::string texture) : eng::Node2D("Rimlit") {
    sprite_ = make_child<DecoSprite>("sprite", std::move(texture));
    sprite_->material = std::make_shared<eng::Material>();
    sprite_->material->shader = "rimlight";
}

void RimLit::inLight() { lastInLight = amb::nowMsec(); }

bool RimLit::litRecently() const { return amb::nowMsec() - lastInLight < LIT_MS; }

void RimLit::applyPlacement(const gen::PlacedObject& o) { applyDecoParams(*sprite_, o); }

void RimLit::_physics_process(double) {
    game::Services& s = game::services();
    // Without a light or a known distance to the player, the tint stays as it was.
    if (s.hasLight(this))
        if (auto d = amb::playerDistance(this)) modulate = amb::litBodyTint(modulate, litRecently(), *d, LIGHT_K);
    // Called lit or not, so the service also hears when the light has gone.
    s.setRimLight(litRecently(), this, sprite_, RIM_WIDTH, RIM_INTENSITY, RIM_REACH);
}

}  // namespace world
