/*
 * Makes a decoration's rim light follow the player's distance while it is on screen. The
 * notifier's callbacks start and stop the physics step, the step turns the light on and off, and
 * settle lets the node rest when a step would do nothing.
 */
#include "world/ambience/deco.hpp"

#include "game/player_api.hpp"
#include "game/services.hpp"
#include "levelgen/generated_level.hpp"
#include "world/ambience/ambience_common.hpp"
#include "world/ambience/deco_art.hpp"

namespace world {

namespace {
constexpr double kSlack = 1e-9;
}

Deco::Deco() : DecoSprite("deco") {
    material = std::make_shared<eng::Material>();
    material->shader = "rimlight";
    notifier_ = amb::addNotifier(this, {-16, -16, 32, 32}, [this] { screenEntered(); }, [this] { screenExited(); });
}

void Deco::applyPlacement(const gen::PlacedObject& o) {
    applyDecoParams(*this, o);
    notifier_->set_rect(amb::decoRect(texture, centered));
    // The generator hands a rim-lit record its width and strength; they are
    // set once the decoration is in the level, as its placer would.
    if (o.param("lightRadius")) pendingLight_ = {{o.num("lightRadius"), o.num("lightStrength")}};
}

void Deco::_ready() {
    set_physics_process(radius != 0.0 && processByDefault);
    if (processByDefault) viewable = true;
    // Applied after the switch above, so that the physics step it turns on stays on.
    if (pendingLight_) {
        setLightProperties(pendingLight_->first, pendingLight_->second);
        pendingLight_.reset();
    }
    settle();
}

void Deco::setLightProperties(double r, double s) {
    set_physics_process(true);
    radius = r;
    strength = s;
    game::services().setRimLight(false, this, this, r, s);
    settle();
}

void Deco::screenEntered() {
    viewable = true;
    farAwaySince = 0.0;
    set_physics_process(true);
    settle();
}

void Deco::screenExited() {
    viewable = false;
    set_physics_process(false);
    settle();
}

void Deco::_physics_process(double delta) {
    if (!viewable || radius == 0.0) return;
    if (game::PlayerApi* p = amb::player(); p && p->is_spectral()) {
        modulate = SPECTRAL_TINT;
        return;
    }
    // Skipped steps add no time, so at 60 steps a second a far check comes about every 0.3 s, not
    // 0.2 s. While the player is near the count is not reset, so about two steps in three renew
    // the light.
    if (farAwaySince != 0.0 && amb::cosmetic().randf() < SKIP_ODDS) return;
    farAwaySince += delta;
    if (farAwaySince <= CHECK_EVERY + kSlack) return;
    auto d = amb::playerDistance(this);
    if (!d) return;
    // Full brightness up to 240 px, falling to 0.5 at 540 px.
    if (modulateBasedOnDistance) modulate = amb::grey(eng::clamp(1.4 - *d / 600.0, 0.5, 1.0));
    game::Services& s = game::services();
    if (*d < maxDistance) {
        lit = true;
        s.setRimLight(true, this, this, radius, strength, maxDistance);
    } else if (lit) {
        farAwaySince = 0.0;
        lit = false;
        s.setRimLight(false, this, this, radius, strength, maxDistance);
    } else {
        farAwaySince = 0.0;
    }
}

}  // namespace world
