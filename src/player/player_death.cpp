/*
 * Takes the player from a reported cause to his death pose through one entry, die(), which weighs
 * the cause, stops his other systems, informs the level and then picks the animation. The dead
 * flag joins the steps: it is raised while the systems are being stopped, gates the thud check and
 * is cleared on revival. Those systems are held by reference and belong to others, so they must
 * outlive this object.
 */
#include "player/player_death.hpp"

#include "engine/animated_sprite.hpp"
#include "engine/exact_clock.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "game/level_api.hpp"
#include "game/services.hpp"
#include "player/aim_ray.hpp"
#include "player/dash_controller.hpp"
#include "player/dup_trail.hpp"
#include "player/ghost_form.hpp"
#include "player/joystick.hpp"
#include "player/line_harness.hpp"
#include "player/player.hpp"
#include "player/player_rig.hpp"
#include "player/reach.hpp"
#include "player/sanity_meter.hpp"
#include "player/shield.hpp"
#include "player/slow_time.hpp"
#include "sight/vision.hpp"

namespace player {

// The corrupted exemption covers only causes without saw, burn or explode: with sanity 5 he
// survives a fall, while a saw passes on to the ghost test. The other three tests ignore the
// cause.
bool PlayerDeath::spared(const Cause& d) const {
    game::LevelApi* lv = rig_.level();
    if (lv && lv->bossDying()) return true;
    if (eng::withinWindow(player_.aliveFor(), SanityMeter::LIFE_GRACE)) return true;
    if (player_.is_corrupted() && sanity_.sanity() > 0.0 && !d.saw && !d.burn && !d.explode) return true;
    return ghost_.spectral();
}

void PlayerDeath::die(const game::Kill& k) {
    Cause d{k.fall, k.burn, k.saw, k.explode, k.cause};
    if (spared(d)) return;
    // Tested before stopEverything raises dead_, so a repeated call while he is dead keeps its own
    // cause. Changing d here also makes the report to the level and the splatter follow the
    // explosion.
    if (!dead_ && explodeOnSanityDeath_ && !d.burn) d.explode = true;

    stopEverything();
    if (d.burn || d.fall || d.saw || d.explode) {
        if (game::LevelApi* lv = rig_.level()) lv->playerCaught(game::Kill{false, d.fall, nullptr, d.burn, d.saw, d.explode, d.cause});
    }
    player_.move_and_slide({0.0, 0.0}, {}, 1, 0.0);
    if (auto* m = sanity_.inSightMonster()) {
        auto* mh = dynamic_cast<game::MonsterApi*>(m);
        if (mh && m->get_class() == "Monster" && mh->turnsOnDeath()) mh->facePlayer();
    }
    showAnimation(d);
    if (d.saw || d.explode) leaveSplatter();
}

void PlayerDeath::stopEverything() {
    ghost_.exit(false, true);
    rig_.spriteTrail()->turnOff();
    rig_.showUi(game::PlayerPart::Aimer, false);
    rig_.hitFlash()->hide();
    rig_.walkEffect()->set_emitting(false);
    sanity_.stopTick();
    rig_.vision()->deactivate();
    slowTime_.resetSpeed();
    dead_ = true;
    dash_.stopForDeath();
    if (Joystick* j = rig_.joystick()) j->hide();
    rig_.showUi(game::PlayerPart::SpectralButton, false);
    rig_.aim()->hide();
    rig_.line()->hide();
    dash_.dropGlow();
    rig_.showUi(game::PlayerPart::CancelButton, false);
    rig_.showUi(game::PlayerPart::HelloButton, false);
}

void PlayerDeath::showAnimation(const Cause& d) {
    rig_.effect()->hide();
    shield_.drop();
    rig_.body()->show();
    rig_.dashSprite()->hide();
    rig_.lines()->hide();
    rig_.trail()->hide();
    rig_.head()->hide();
    // Causes can be combined, so the order decides: a saw death with explode also set plays
    // explode, without the yell. A fall has no branch of its own and gets predie.
    if (d.burn) {
        rig_.body()->play("burn");
        game::services().playSound("thud");
        game::services().playSound("yell_01");
    } else if (d.explode) {
        rig_.body()->play("explode");
        game::services().playSound("splatgore");
    } else if (d.saw) {
        rig_.body()->play("saw");
        game::services().playSound("splatgore");
        game::services().playSound("yell_01");
    } else {
        rig_.body()->play("predie");
    }
}

// The player's own splatter, made once and reused.
void PlayerDeath::leaveSplatter() {
    game::LevelApi* lv = rig_.level();
    if (!lv) return;
    eng::Node2D* s = splatter_.get();
    if (!s) {
        if ((s = reach::makeSplatter(lv))) splatter_ = s;
    }
    if (!s) return;
    s->z_index = -1;
    s->set_global_position(player_.get_global_position());
    s->show();
}

// The body hits the floor on the death animation's third frame.
void PlayerDeath::stepThud() {
    if (!dead_) return;
    // Remembering the last answer turns a held frame into one sound: at 12 frames a second a frame
    // lasts about 83 ms, long enough for several steps.
    bool f2 = rig_.body()->get_frame() == 2;
    if (f2 && !lastBodyFrame2_) game::services().playSound("thud");
    lastBodyFrame2_ = f2;
}

void PlayerDeath::hideSplatter() {
    if (eng::Node2D* s = splatter_.get()) s->hide();
}

void PlayerDeath::revive() { dead_ = false; }

}  // namespace player
