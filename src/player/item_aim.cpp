/*
 * Carries an item throw from aiming to release. enter swaps the normal vision for the aiming one
 * and puts the joystick in aim mode, and exit undoes this. press only records the target and
 * starts the animation and timer; the range and wall checks wait for throwNow, which then throws
 * or refuses. setAimPoint is the other way to aim: it finds the mark by a ray from the player.
 */
#include "player/item_aim.hpp"

#include "engine/animated_sprite.hpp"
#include "engine/camera.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "engine/timer.hpp"
#include "engine/view_scaler.hpp"
#include "game/level_api.hpp"
#include "player/ghost_form.hpp"
#include "player/joystick.hpp"
#include "player/line_harness.hpp"
#include "player/player.hpp"
#include "player/player_rig.hpp"
#include "player/reach.hpp"
#include "player/wall_walker.hpp"
#include "sight/vision.hpp"

namespace player {

ItemAim::ItemAim(Player& player, PlayerRig& rig, GhostForm& ghost, WallWalker& walker)
    : player_(player), rig_(rig), ghost_(ghost), walker_(walker) {
    rig_.throwTimer()->wait_time = THROW_DELAY;
}

void ItemAim::enter(bool place) {
    rig_.vision()->deactivate();
    PlayerRig::switchOn(rig_.aimVision());
    placeTrap_ = place;
    if (Joystick* j = rig_.joystick()) j->aimMode = true;
    rig_.showUi(game::PlayerPart::SpectralButton, false);
}

void ItemAim::exit() {
    // The normal vision comes back only if the player's light is on and he is no ghost; otherwise
    // it is switched off.
    if (PlayerRig::playerLightOn() && !ghost_.spectral()) {
        PlayerRig::switchOn(rig_.vision());
    } else {
        rig_.vision()->deactivate();
    }
    rig_.vision()->scaleVision();
    rig_.aimVision()->deactivate();
    if (Joystick* j = rig_.joystick()) {
        j->aimMode = false;
        j->show();
    }
    rig_.showSpectralButton(ghost_.offersChange());
    rig_.aim()->hide();
    rig_.line()->hide();
}

void ItemAim::refuseThrow() {
    rig_.aim()->self_modulate = {1.0f, 0.0f, 0.0f, 1.0f};
    rig_.line()->hide();
    reach::setThrowEnabled(rig_.level(), false);
}

void ItemAim::setAimPoint() {
    eng::Vec2 start = PlayerRig::at(placeTrap_ ? rig_.itemDropPointer() : rig_.bodyPointer());
    eng::Vec2 ip = PlayerRig::at(rig_.itemPointer());
    // Runs on past the pointer by 20 times its distance from the start: from (0, 0) through (10,
    // 0) to (210, 0).
    eng::Vec2 far = ip + (ip - start) * 20.0;
    rig_.line()->show();
    eng::PhysicsWorld* w = eng::PhysicsWorld::of_node(&player_);
    if (!w) return;
    eng::RayHit hit = w->intersect_ray(start, far, 32u, {&player_}, true, false);
    if (hit && hit.is_tile) {
        eng::Vec2 m = hit.point;
        eng::Vec2 o = player_.get_global_position();
        if (walker_.get_direction() == DIRECTION::Horizontal) {
            bool north = walker_.is_north_of_wall();
            // Pulls the mark 20 back from the wall hit and keeps it within 300 along this axis.
            // For a walker at y 1000 on the north side, a hit at 800 gives 820; a hit at 600 gives
            // 620, which is 380 away, so 700 is used.
            m.y += north ? 20.0 : -20.0;
            if (m.distance_to(o) > 300.0) m.y = north ? o.y - 300.0 : o.y + 300.0;
        } else {
            bool east = walker_.is_east_of_wall();
            m.x += east ? -20.0 : 20.0;
            if (m.distance_to(o) > 300.0) m.x = east ? o.x + 300.0 : o.x - 300.0;
        }
        rig_.aim()->set_global_position(m);
        rig_.line()->setLine(player_.to_local(start), player_.to_local(m));
    }
    // Tests the way to the mark's final place. If the first ray met no tile, the mark is still
    // where it was last put, and that place is tested.
    eng::RayHit block = w->intersect_ray(start, rig_.aim()->get_global_position(), 32u, {&player_}, true, false);
    if (block && block.is_tile) refuseThrow();
}

void ItemAim::press(eng::Vec2 at) {
    game::LevelApi* lv = rig_.level();
    uint64_t now = reach::ticksMsec(&player_);
    // The times are unsigned, so the smaller is taken from the larger; a plain difference would
    // wrap to a huge value if `now` were behind.
    uint64_t since = now > lastThrewItemTimestamp_ ? now - lastThrewItemTimestamp_ : lastThrewItemTimestamp_ - now;
    if (since < 200 || throwing_ || !lv || !lv->isAimMode()) return;
    // Presses below the view's bottom edge are no targets.
    if (at.y >= eng::view_scaler().view_size_f().y) return;
    throwing_ = true;
    rig_.throwTimer()->start(THROW_DELAY);
    rig_.body()->play("throw");
    // Turned into a world point now, so camera movement during the delay does not shift the
    // target.
    throwEventPos_ = eng::view_to_world(player_.get_tree(), at);
}

void ItemAim::throwNow() {
    // Cleared before the checks, so a refused or abandoned throw does not block the next press.
    throwing_ = false;
    rig_.throwTimer()->stop();
    game::LevelApi* lv = rig_.level();
    // He may have died or aiming may have ended during the delay.
    if (player_.is_dead() || !lv || !lv->isAimMode()) return;
    rig_.aim()->set_global_position(throwEventPos_);
    rig_.aim()->show();
    if (throwEventPos_.distance_to(player_.get_global_position()) > THROW_RANGE) {
        refuseThrow();
        return;
    }
    rig_.aim()->self_modulate = {0.0f, 1.0f, 0.0f, 1.0f};
    if (eng::PhysicsWorld* w = eng::PhysicsWorld::of_node(&player_)) {
        eng::RayHit hit =
            w->intersect_ray(rig_.aimVision()->get_global_position(), throwEventPos_, 262144u, {&player_}, true, false);
        if (hit && hit.is_tile) {
            refuseThrow();
            return;
        }
    }
    // Only a throw that went through starts the 200 ms wait in press; after a refusal he can try
    // again at once.
    lastThrewItemTimestamp_ = reach::ticksMsec(&player_);
    lv->throwItem();
}

}  // namespace player
