/*
 * Carries the player from where he stands to a wall along an aimed ray. dash() has refuses() pick
 * a target and beginFlight() start the flight; from then on tick() feeds the speed ramp,
 * countDown() runs the clock, and stepFlight() moves him until dashHit() turns him at a bumper or
 * lands him. Two targets are kept: the flight heads for originalDashTarget_, while land() puts him
 * on dashTarget_. flying_ means a landing is still owed and dashTime_ is only the clock, so
 * cancel() can end the clock and leave the landing to the next countDown().
 */
#include "player/dash_controller.hpp"

#include <cmath>

#include "engine/animated_sprite.hpp"
#include "engine/area.hpp"
#include "engine/exact_clock.hpp"
#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "engine/tile_map.hpp"
#include "game/boss_api.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/services.hpp"
#include "player/aim_ray.hpp"
#include "player/dup_trail.hpp"
#include "player/ghost_form.hpp"
#include "player/joystick.hpp"
#include "player/level_camera.hpp"
#include "player/player.hpp"
#include "player/player_rig.hpp"
#include "player/reach.hpp"
#include "player/slow_time.hpp"
#include "player/touch_input.hpp"
#include "player/trail_glow.hpp"
#include "player/wall_walker.hpp"

namespace player {


bool DashController::inFlight() const { return !eng::timeUp(dashTime_); }

// Reading clears the flag, so a second call gets false until dash() raises it again. dash() raises
// it before the target is checked, so a refused swipe counts too.
bool DashController::takeDashFrame() {
    bool was = dashFrame_;
    dashFrame_ = false;
    return was;
}

// A null pointer or a node that is not a monster fails the cast and gives false.
bool DashController::willHitEnemy(eng::Node* enemy) const {
    auto* m = dynamic_cast<game::MonsterApi*>(enemy);
    bool hit = m && m->aboutToDie();
    eng::log_line(std::string("CHECKING IF HIT ") + (hit ? "true" : "false"));
    return hit;
}

void DashController::destroyedBox() {
    ++boxCombo_;
    auto& g = game::services().game();
    // Spoken from the third box on, and once only, since did5HitCombo is set even when there is no
    // level. A landing and a fresh dash both zero boxCombo_, so the boxes must fall within one
    // flight, its bounces included.
    if (boxCombo_ >= 3 && !g.did5HitCombo) {
        g.did5HitCombo = true;
        if (game::LevelApi* lv = rig_.level()) reach::say(lv->getShopkeeper(), "Good. You are coming together.");
    }
}

// ---- aiming the dash -----------------------------------------------------------

void DashController::dash(eng::Vec2 pos, bool final, bool dashWhenDashing, std::optional<eng::Vec2> dashFrom,
                          std::optional<eng::Vec2> dashTo, bool dashWhenBouncing) {
    bool slowed = slowTime_.slowed();
    if (slowed) game::services().game().usedTimeSlow = true;
    // A held player can still dash while time is slowed.
    if (player_.movementHeld() && !slowed) return;

    dashFrame_ = true;
    dashFrame2_ = true;
    ride_.leave();

    if (Joystick* j = rig_.joystick(); j && j->joystick_active) {
        input_.dropSwipe();
        return;
    }

    bool refused = false;
    // A dash under way blocks a new one, except in slow time or when bounce() calls with
    // dashWhenDashing set.
    if (!player_.is_dashing() || slowed || dashWhenDashing) {
        // Restarts the speed ramp of stepFlight(), for a bounce as much as for a fresh dash.
        timeSinceLastHit_ = 0.0;
        // A bounce or a dash in slow time carries on the combos of the flight it continues; a
        // fresh dash starts them over.
        if (!slowed && !dashWhenDashing) {
            combo_ = 0;
            boxCombo_ = 0;
        }
        refused = refuses(pos, dashWhenBouncing, dashFrom, dashTo);
        // Once refuses() has returned false dashTarget_ holds a value, so it can be dereferenced.
        // A target equal to his own position starts no flight.
        if (!refused && *dashTarget_ != player_.get_global_position()) beginFlight(!slowed && !dashWhenDashing);
    }
    // The retry itself comes in with final set, which keeps it from retrying again.
    if (refused && !final && (!player_.is_dashing() || dashWhenDashing) &&
        eng::withinWindow(input_.swipeTimer(), QUICK_RETRY_WINDOW))
        retryAlongAxis(pos);
}

// Sets the dash target; true when there is none, it lies too near, or it
// would land him in a wall of black fill.
bool DashController::refuses(eng::Vec2 pos, bool dashWhenBouncing, std::optional<eng::Vec2> dashFrom,
                             std::optional<eng::Vec2> dashTo) {
    // A bounce passes setup as false: casting the ray afresh would replace foundBumpers_, which
    // still holds the bumpers ahead.
    std::optional<eng::Vec2> t = tile_at_direction(pos, dashFrom, dashTo, !dashWhenBouncing);
    rig_.camera()->set_smoothing_enabled(false);
    std::optional<eng::Vec2> inWall;
    if (t) {
        spot_.freshLookUp();
        // A ride target is used as the point itself, while a wall cell goes through spot_ to
        // become a player position. inWall serves only the tile check further down.
        if (ride_.futureStuckTo()) {
            dashTarget_ = *t;
            originalDashTarget_ = *t;
        } else {
            dashTarget_ = spot_.get_player_pos_from_tile_pos(*t);
            inWall = spot_.get_player_pos_from_tile_pos(*t, POINTING::None, 8.0);
        }
    } else {
        dashTarget_.reset();
    }
    if (!dashTarget_) return true;
    // A hop of 20 px is refused and one of exactly 32 px is allowed; slow time and the spectral
    // form lift the limit.
    if (!slowTime_.slowed() && !ghost_.spectral() && dashTarget_->distance_to(player_.get_global_position()) < 32.0)
        return true;
    if (inWall) {
        game::LevelApi* lv = rig_.level();
        int id = rig_.cellIdAt(*inWall);
        // A negative id means no tile at that point, which is refused just like black fill.
        if (id < 0 || (lv && id == lv->getTheme().BLACK)) return true;
    }
    return false;
}

// A refused quick swipe gets one more try along its larger axis.
void DashController::retryAlongAxis(eng::Vec2 pos) {
    // Only the sign of the larger difference counts, and a tie goes to x. A swipe 30 px right and
    // 80 px up is retried at a point 100 px straight above the body pointer.
    eng::Vec2 bp = PlayerRig::at(rig_.bodyPointer());
    eng::Vec2 d = pos - bp;
    eng::Vec2 retry = std::fabs(d.y) > std::fabs(d.x) ? bp + eng::Vec2{0.0, d.y > 0 ? 100.0 : -100.0}
                                                     : bp + eng::Vec2{d.x > 0 ? 100.0 : -100.0, 0.0};
    dash(retry, true);
}

std::optional<eng::Vec2> DashController::tile_at_direction(eng::Vec2 aimed, std::optional<eng::Vec2> bodyPos,
                                                           std::optional<eng::Vec2> resultPosition, bool setup) {
    AimRay* trail = rig_.trail();
    eng::Vec2 b = bodyPos ? *bodyPos : trail->get_global_position();
    // The ray has to be cast before getDashPosition() is read below; on a bounce it is left as it
    // was.
    if (setup) recordBounces(aimed, b);
    if (std::optional<eng::Vec2> g = rig_.trail()->getDashPosition())
        if (std::optional<eng::Vec2> ride = ride_.aim(b, *g)) return ride;

    // A bounce brings its own end point, already scaled in bounce(), so the scaling here is for
    // points read from the ray.
    if (!resultPosition) {
        resultPosition = trail->getDashPosition();
        if (resultPosition) {
            originalDashTarget_ = *resultPosition;
            if (eng::TileMap* m = rig_.wallMap(); m && m->get_scale().y > 1.0) {
                double y = resultPosition->y;
                // Shrinks the vertical distance from the start by the map's scale. With a scale of
                // 2, a start at y 100 and a hit at y 300, the result is 300 - 200 * 0.5 = 200.
                resultPosition->y = y - (y - b.y) * (1.0 - 1.0 / m->get_scale().y);
            }
        }
    }
    // A cancelled ray's spot goes before the hit point and is returned as it is, without
    // wallCellOf().
    if (trail->cancelRay && trail->canceledSpot) return trail->canceledSpot;
    if (!resultPosition) return std::nullopt;
    originalDashTarget_ = *resultPosition;
    spot_.lastChecked(*resultPosition);
    return wallCellOf(*resultPosition);
}

// The aim ray is cast along the swipe, and each bumper of its chain noted.
void DashController::recordBounces(eng::Vec2 aimed, eng::Vec2 from) {
    AimRay* trail = rig_.trail();
    trail->set_global_position(from);
    trail->look_at(aimed);
    trail->set_rotation(trail->get_rotation() - eng::PI / 2.0);
    foundBumpers_.clear();
    AimRay* cur = trail;
    // The walk ends at the first ray that met no bumper, and MAX_CHAIN bounds it. Records are
    // stored in flight order, which bounce() relies on when it takes them from the front.
    while (cur && cur->trail && foundBumpers_.size() < size_t(AimRay::MAX_CHAIN)) {
        cur->snapshot(true, 0.0);
        AimRay* next = cur->trail.get();
        if (!cur->foundBumper || !next) break;
        foundBumpers_.push_back({cur->foundBumper, next->get_global_position(), next->getDashPosition()});
        cur = next;
    }
}

// The cell the ray met when the hit point is this ray's own (a point on a
// cell's edge belongs to the wall it hit, not to the floor beside it).
std::optional<eng::Vec2> DashController::wallCellOf(eng::Vec2 hitPoint) const {
    AimRay* trail = rig_.trail();
    eng::TileMap* m = rig_.wallMap();
    // The comparison is exact, so a point that was scaled or moved since the cast falls through to
    // the lookup by position.
    if (m && trail->lastCastPoint && trail->collisionCell && *trail->lastCastPoint == hitPoint)
        return m->map_to_global(*trail->collisionCell);
    eng::Vec2 p = hitPoint.floor();
    // With no map the point snaps down to a 32 px grid; floor keeps this right below zero, so x 70
    // gives 64 and y -5 gives -32.
    if (!m) return eng::Vec2{std::floor(p.x / 32.0) * 32.0, std::floor(p.y / 32.0) * 32.0};
    // Nudge a point on an edge into the wall it lies on.
    eng::Vec2i c = m->global_to_map(p);
    // A wall's right or lower edge already counts as the next cell. With 32 px cells, a hit at x
    // 96 on a wall spanning 64 to 96 falls in the empty cell beside it, and one pixel left finds
    // the wall. Left is tried first, then up, then both; if none is filled, the empty cell stands.
    if (m->get_cell(c.x, c.y) < 0) {
        for (eng::Vec2 n : {eng::Vec2{-1, 0}, eng::Vec2{0, -1}, eng::Vec2{-1, -1}}) {
            eng::Vec2i c2 = m->global_to_map(p + n);
            if (m->get_cell(c2.x, c2.y) >= 0) {
                c = c2;
                break;
            }
        }
    }
    return m->map_to_global(c);
}

// ---- the flight ------------------------------------------------------------------------

void DashController::emitHeldGlow() {
    if (TrailGlow* g = trailGlow_.get()) {
        eng::Vec2 here = player_.get_global_position();
        // The glow reaches 80 px beyond the distance flown, so 200 px of flight give a length of
        // 280.
        g->setSize(dashStart_.distance_to(here) + 80.0, dashStart_, here);
        g->emit();
    }
}

// Gives the glow its last size and emit, then clears the reference so that later frames no longer
// resize it.
void DashController::dropGlow() {
    emitHeldGlow();
    trailGlow_.reset();
}

// A dash made in slow time gets a new currentDashHash_ but keeps the dashHash_ of the dash before
// it.
void DashController::stampHashes() {
    uint64_t m = reach::ticksMsec(&player_);
    currentDashHash_ = m;
    if (!slowTime_.slowed()) dashHash_ = m;
    ride_.stampDash(m, !slowTime_.slowed());
}

// A pooled wall impact at `at`, turned away from `facing`; null while that kind is missing.
void DashController::placeImpact(eng::Vec2 at, std::optional<eng::Vec2> facing) {
    game::LevelApi* lv = rig_.level();
    eng::Node2D* imp = lv ? reach::createPooled("createWallImpact", reach::levelNode(lv)) : nullptr;
    if (!imp) return;
    imp->set_name("impact");
    imp->set_global_position(at);
    // A pooled node can come back on a later frame from its last use.
    if (auto* as = dynamic_cast<eng::AnimatedSprite*>(imp)) as->set_frame(0);
    if (facing) {
        imp->look_at(*facing);
        imp->set_rotation(imp->get_rotation() + eng::PI);
    }
}

void DashController::beginFlight(bool freshDash) {
    game::LevelApi* lv = rig_.level();
    ghost_.exit();
    game::services().playSound("dash");
    // Must come before slowTime_.endForFlight(), since the stamps depend on whether time is still
    // slowed.
    stampHashes();
    if (freshDash) placeImpact(player_.get_global_position(), *dashTarget_);

    rig_.spriteTrail()->turnOn();
    slowTime_.endForFlight();
    if (lv) lv->exitSavePoint();
    rig_.showUi(game::PlayerPart::ItemButton, false);
    rig_.setStrikeLayers(true);

    dashStart_ = player_.get_global_position();
    rig_.trail()->hide();
    rig_.camera()->shake(0.15, 5, 50, false);
    rig_.effect()->show();
    rig_.effect()->set_emitting(true);
    walker_.clearTurnWay();
    // Every segment starts with the full time, so a bounce refills the clock.
    dashTime_ = maxFlight_;
    flying_ = true;
    rig_.camera()->set_smoothing_enabled(false);
    player_.set_rotation((originalDashTarget_ - player_.get_global_position()).angle() + eng::PI);

    dropGlow();
    if (lv) {
        if (auto* g = dynamic_cast<TrailGlow*>(reach::createPooled("createTrailGlow", reach::levelNode(lv)))) {
            g->set_global_position(player_.get_global_position());
            g->look_at(*dashTarget_);
            g->activate();
            trailGlow_ = g;
        }
    }
}

void DashController::countDown(double delta) {
    // The clock keeps falling below zero after a landing; settled() waits for it to reach -0.016.
    dashTime_ -= delta;
    // flying_ makes this landing happen once. It also catches cancel(), which sets the clock to -1
    // and leaves flying_ set.
    if (flying_ && eng::timeUp(dashTime_) && !player_.is_dead()) {
        foundBumpers_.clear();
        land();
    }
}

void DashController::stepFlight(double delta) {
    // Speed climbs from zero to full in a sixth of a second: 0.1 s into a segment the factor is
    // 0.6.
    double v = walker_.speed() * dashMult_ * std::min(1.0, 6.0 * timeSinceLastHit_);
    eng::Vec2 here = player_.get_global_position();
    double dist = here.distance_to(originalDashTarget_);
    // He arrives within 32 px, or sooner if one frame's step would carry him past. At v 1500 and
    // 60 frames a second the step is 25 px, so the 32 px decide; at v 3000 it is 50 px and the
    // step decides.
    if (dist > 32.0 && dist > v * delta) {
        if (slowTime_.slowed() && player_.adjustPhysicsSpeed()) return;
        eng::Vec2 dir = (originalDashTarget_ - here).normalized();
        walker_.setVelocity(player_.move_and_slide(dir * (0.9666 * v), {}, 4, delta));
        rig_.body()->hide();
        rig_.head()->hide();
        rig_.dashSprite()->show();
        rig_.lines()->show();
        // The lines stretch with the distance flown: half size at the start, 1.0 at 90 px, 1.5 at
        // 180 px.
        rig_.lines()->set_scale({rig_.lines()->get_scale().x, 0.5 + 0.5 * (player_.get_global_position().distance_to(dashStart_) / 90.0)});
    } else {
        dashHit();
    }
    // Read again after the move, because a landing has dropped the glow and a bounce may have put
    // a new one in its place.
    if (TrailGlow* g = trailGlow_.get()) {
        eng::Vec2 now = player_.get_global_position();
        g->setSize(dashStart_.distance_to(now) + 80.0, dashStart_, now);
    }
}

void DashController::dashHit() {
    if (bounce()) return;
    land();
}

// The next bumper of the chain turns the flight; true while it flies on.
bool DashController::bounce() {
    if (foundBumpers_.empty()) return false;
    BounceRecord rec = foundBumpers_.front();
    // Taken off before dash() is called below, so the front of the list is the next bumper ahead.
    foundBumpers_.erase(foundBumpers_.begin());
    eng::Node2D* bumper = rec.foundBumper.get();
    // The bumper may have gone since the aim was cast; the flight then lands.
    if (!bumper) return false;
    eng::Vec2 face = reach::bumperFace(*bumper);
    originalDashTarget_.x += face.x > originalDashTarget_.x ? 0.001 : -0.001;
    if (auto* b = game::api<game::BumperApi>(bumper)) b->bounce();
    game::services().playSound("bounce");
    // The chained ray hit nothing, so there is nowhere to fly on to and dashHit() lands him.
    if (!rec.end) {
        placeImpact(face, std::nullopt);
        return false;
    }
    eng::Vec2 end = *rec.end;
    // The same vertical scaling as in tile_at_direction(), which leaves a point handed to it
    // unscaled.
    if (eng::TileMap* m = rig_.wallMap(); m && m->get_scale().y > 1.0) {
        double ay = rig_.trail()->get_global_position().y;
        end.y = end.y - (end.y - ay) * (1.0 - 1.0 / m->get_scale().y);
    }
    placeImpact(face, end);
    dash(end, false, true, rec.start, end, true);
    // A bounce that found no landing ends the dash here.
    return flying_ && inFlight();
}

// ---- the landing -------------------------------------------------------------------------

void DashController::land() {
    // Comes first, so that the flight is over and the strike layers are off before he is moved.
    finishFlight();
    ride_.land();

    rig_.camera()->reset();
    rig_.camera()->shake(0.15, 20, 5, false);
    rig_.dust()->set_frame(0);
    rig_.dust()->play("default");
    rig_.dustEffect()->restart();
    rig_.effect()->set_emitting(false);

    walker_.stop();
    dashTime_ = 0.0;
    walker_.endTurn();
    if (dashTarget_) {
        // The flight stops short of the wall, so he is set on the exact landing place here; a
        // flight that ran out of time is put there as well.
        player_.set_global_position(*dashTarget_);
        walker_.standHere();
    }
    if (!ride_.stuckTo()) player_.set_rotation(spot_.finalRot());
    slowTime_.resetSpeed();
    slowTime_.allowAgain();
    ghost_.enterPassedDoor();
    // Told after he has been placed and turned, but before the corrections below can still shift
    // him.
    hearLanding();
    if (!ride_.stuckTo()) {
        stepOffCorner();
        pointAfterLanding();
        recoverFromWall();
        // The corrections may have moved him, so the walker takes his place anew.
        walker_.standHere();
    }
    showControlsAfterLanding();
}

void DashController::finishFlight() {
    flying_ = false;
    foundBumpers_.clear();
    rig_.spriteTrail()->turnOff();
    game::services().playSound("dashhit");
    rig_.setStrikeLayers(false);
    // Banked before combo_ is zeroed below.
    game::services().game().comboCount += combo_;
    dropGlow();
    combo_ = 0;
    boxCombo_ = 0;
}

// Every monster of the tree hears the landing, listed or not; a listed one
// outside the group still hears it, once.
void DashController::hearLanding() const {
    if (eng::SceneTree* tree = player_.get_tree()) game::dashDoneAll(*tree);
    game::LevelApi* lv = rig_.level();
    if (!lv) return;
    for (auto& ref : lv->getMonsters()) {
        eng::Node* n = ref.get();
        if (!n || n->is_in_group(game::kMonsterGroup)) continue;
        if (auto* m = dynamic_cast<game::MonsterApi*>(n)) m->dashDone();
    }
    if (auto* boss = lv->boss()) boss->dashDone();
}

// Away from the corner the landing point may sit in.
void DashController::stepOffCorner() {
    eng::Vec2 bp = PlayerRig::at(rig_.bodyPointer());
    bool a = rig_.tileAt(bp);
    bool horizontal = walker_.get_direction() == DIRECTION::Horizontal;
    auto shift = [&](double d) {
        eng::Vec2 p = player_.get_position();
        (horizontal ? p.x : p.y) += d;
        player_.set_position(p);
    };
    eng::Vec2 back = horizontal ? eng::Vec2{-32.0, 0.0} : eng::Vec2{0.0, -32.0};
    POINTING forward = horizontal ? POINTING::Right : POINTING::Down;
    POINTING backward = horizontal ? POINTING::Left : POINTING::Up;
    // Looks one 32 px tile to either side along the walking axis. With a tile at x 68 and the body
    // pointer at x 100, he moves 32 px right and is pointed right. A tile behind wins when both
    // sides are filled.
    if (rig_.tileAt(bp + back)) {
        shift(32.0);
        spot_.pointAfter(forward);
    } else if (rig_.tileAt(bp - back) || a) {
        shift(-32.0);
        spot_.pointAfter(backward);
    }
}

// Runs after stepOffCorner(), which may have changed the pointing that spot_ reports. The default
// case serves Left and None alike.
void DashController::pointAfterLanding() {
    bool flip = false;
    switch (spot_.afterDashPoint()) {
        case POINTING::Up: flip = walker_.is_pointed_down(); break;
        case POINTING::Down: flip = !walker_.is_pointed_down(); break;
        case POINTING::Right: flip = !walker_.is_pointed_right(); break;
        default: flip = walker_.is_pointed_right(); break;
    }
    if (flip) rig_.flip(-1);
}

// A landing inside a wall tries the other side, then walks along the wall
// line cell by cell until he stands free.
void DashController::recoverFromWall() {
    if (!rig_.anyTileAt(PlayerRig::at(rig_.bodyPointer()))) return;
    eng::log_line("VERY VERY VERY BAD. DID I RECOVER?");
    // The cheap cure first: if flipping him frees the body pointer, he keeps his place.
    rig_.flip(-1);
    if (!rig_.anyTileAt(PlayerRig::at(rig_.bodyPointer()))) return;
    eng::Vec2 P = player_.get_position();
    eng::log_line("EXTREMELY BAD " + std::to_string(P.x) + ", " + std::to_string(P.y));
    bool safe = false;
    POINTING after = spot_.afterDashPoint();
    bool alongX = after == POINTING::Up || after == POINTING::Down;
    // Tries offsets 0, +32, -32, +64, -64 and so on up to 288 px from P, so the nearest place wins
    // and the positive side wins a tie.
    for (int i = 0; i < 10 && !safe; ++i) {
        eng::Vec2 d = alongX ? eng::Vec2{32.0 * i, 0.0} : eng::Vec2{0.0, 32.0 * i};
        player_.set_position(P + d);
        safe = checkSafety(safe, P);
        if (safe) break;
        player_.set_position(P - d);
        safe = checkSafety(safe, P);
    }
    // With no free place found he stays where he landed.
    if (!safe) player_.set_position(P);
}

// A place is good when the body pointer is free of tiles and the in-wall point is inside one, so
// he has a wall to hold. It is tried as he stands and then turned by half; a turn that works is
// kept.
bool DashController::checkSafety(bool safe, eng::Vec2 P) {
    if (safe) return true;
    auto ok = [this] {
        return !rig_.anyTileAt(PlayerRig::at(rig_.bodyPointer())) && rig_.anyTileAt(PlayerRig::at(rig_.inWallPos()));
    };
    if (ok()) return true;
    player_.set_rotation(player_.get_rotation() + eng::PI);
    if (ok()) return true;
    // Neither way round fits, so both the turn and the move are undone before the caller tries the
    // next offset.
    player_.set_rotation(player_.get_rotation() - eng::PI);
    player_.set_position(P);
    return false;
}

void DashController::showControlsAfterLanding() {
    rig_.trail()->hide();
    eng::log_line("JS VIS1");
    if (!player_.is_frozen()) {
        if (Joystick* j = rig_.joystick()) j->show();
        rig_.showSpectralButton(ghost_.offersChange());
    }
    // Has to follow showSpectralButton() above, which could otherwise leave the button on show.
    if (reach::storyBefore8()) rig_.showUi(game::PlayerPart::SpectralButton, false);
    rig_.body()->show();
    rig_.head()->show();
    rig_.dashSprite()->hide();
    rig_.lines()->hide();
}

// Clears flying_ as well as the clock, so countDown() does not land a dead player.
void DashController::stopForDeath() {
    flying_ = false;
    rig_.setStrikeLayers(false);
    dashTime_ = 0.0;
}

// Puts the tuning back too, so a time set through setMaxFlight() does not outlast a life.
void DashController::resetLife() {
    dashHash_ = 0;
    ride_.resetLife();
    maxFlight_ = 20.0;
    dashMult_ = 15.0;
    // This is the zero point, not an empty optional: dashTarget() still reports a value after a
    // reset.
    dashTarget_ = eng::Vec2{};
    originalDashTarget_ = {};
    dashStart_ = {};
    spot_.resetLife();
    dashTime_ = 0.0;
    flying_ = false;
    rig_.setStrikeLayers(false);
    timeSinceLastHit_ = 0.0;
    combo_ = 0;
    boxCombo_ = 0;
    trailGlow_.reset();
}

}  // namespace player
