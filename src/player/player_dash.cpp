// The dash: its target from the hit wall tile, the flight with its speed ramp,
// bounces off bumpers, the landing with its corner correction and recovery,
// and riding a monster.
#include <cmath>

#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/area.hpp"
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
#include "player/joystick.hpp"
#include "player/level_camera.hpp"
#include "player/player.hpp"
#include "player/reach.hpp"
#include "player/trail_glow.hpp"

namespace player {

namespace {
// A single bit, 2 to the 18th, so the ride ray meets only objects on that one collision layer and
// looks straight past walls on other layers.
constexpr uint32_t RIDE_MASK = 262144u;
// The bound on dashRecursion, which both tile lookups raise before they compare: steps one to
// three go on and the fourth gives up with an empty result.
constexpr int RECURSION_LIMIT = 3;

// Looks at direct children only and returns the first match, or null when there is none; a player
// nested deeper is not found.
eng::AnimationPlayer* animationPlayerOf(eng::Node* n) {
    for (const auto& c : n->children())
        if (auto* a = dynamic_cast<eng::AnimationPlayer*>(c.get())) return a;
    return nullptr;
}
}  // namespace

// Leaves the answer to the monster's own aboutToDie() and tests no geometry. Null, or a node that
// is no monster, gives false because the cast fails.
bool Player::willHitEnemy(eng::Node* enemy, double /*visionscale*/) {
    auto* m = dynamic_cast<game::MonsterApi*>(enemy);
    bool hit = m && m->aboutToDie();
    eng::log_line(std::string("CHECKING IF HIT ") + (hit ? "true" : "false"));
    return hit;
}

// Turns an aim point into a flight: finds the wall tile or monster on the path, works out the
// clinging position, refuses poor targets and hands the rest to beginFlight. With final set there
// is no second try. A bounce passes dashWhenDashing to get past the check for a running flight,
// and dashWhenBouncing to keep the path already traced.
void Player::dash(eng::Vec2 pos, bool final, bool dashWhenDashing, std::optional<eng::Vec2> dashFrom,
                  std::optional<eng::Vec2> dashTo, bool dashWhenBouncing) {
    if (timeSlowed) game::services().game().usedTimeSlow = true;
    if (noMovement_ && !timeSlowed) return;

    dashFrame = true;
    dashFrame2_ = true;
    // Must be empty before the aim is traced: tile_at_direction fills it when the path meets a
    // rideable monster, and that is how the code below tells a ride from a wall landing.
    futureStuckTo.reset();
    // The slot holds a single monster and may be filled again just below, so one still waiting
    // from the previous dash is let go first.
    if (auto* m = dynamic_cast<game::MonsterApi*>(unstickOnLandOrDash.get())) m->unstuck();
    unstickOnLandOrDash.reset();
    // The monster being left is not let go at once. It waits in the slot so that beginFlight can
    // give it the dash hash, and stick() releases it on landing.
    if (stuckTo_) {
        unstickOnLandOrDash = stuckTo_;
        stuckTo_.reset();
    }

    if (Joystick* j = joystick.get(); j && j->joystick_active) {
        preDash = false;
        return;
    }

    bool refused = false;
    bool flying = is_dashing();
    if (!flying || timeSlowed || dashWhenDashing) {
        // Zero also restarts the speed ramp in stepFlight, so a redirected or bounced flight
        // accelerates afresh.
        timeSinceLastHit_ = 0.0;
        // Redirects and bounces keep the counts, so kills made over several legs add up to one
        // combo, which land() pays out.
        if (!timeSlowed && !dashWhenDashing) {
            combo = 0;
            boxCombo = 0;
        }
        // The fifth argument is false on a bounce: the rays and the remaining entries of
        // foundBumpers were traced for the whole path at the swipe, and tracing again would throw
        // away the bounces still to come.
        std::optional<eng::Vec2> t = tile_at_direction(pos, true, dashFrom, dashTo, !dashWhenBouncing);
        camera_->smoothing_enabled = false;
        std::optional<eng::Vec2> inWall;
        if (t) {
            // Set back once per dash, so the two lookups below share one budget of three steps.
            dashRecursion = 0;
            // A ride aims at the monster's own point, with no tile to cling to, so flight goal and
            // final position are the same.
            if (futureStuckTo) {
                dashTarget_ = *t;
                originalDashTarget = *t;
            } else {
                dashTarget_ = get_player_pos_from_tile_pos(*t);
                // The same lookup with an offset of 8 gives a point well inside the tile, which is
                // used below to read the cell he would cling to. For a plain tile at x = 320 that
                // is x = 328.
                inWall = get_player_pos_from_tile_pos(*t, POINTING::None, 8.0);
            }
        } else {
            dashTarget_.reset();
        }

        eng::Vec2 here = get_global_position();
        // A dash is refused without a target, with one nearer than a 32-unit cell, or with one on
        // an empty or BLACK cell. Nearness does not count in slow time or ghost form, where short
        // hops are allowed.
        if (!dashTarget_) {
            refused = true;
        } else if (!timeSlowed && !spectral && dashTarget_->distance_to(here) < 32.0) {
            refused = true;
        } else if (inWall) {
            game::LevelApi* lv = level();
            int id = cellIdAt(*inWall);
            if (id < 0 || (lv && id == lv->getTheme().BLACK)) refused = true;
        }
        // A target equal to his position starts no flight, yet it is not a refusal, so it brings
        // no second try either. The argument is true only for a dash from rest, which leaves an
        // impact mark on the wall.
        if (!refused && *dashTarget_ != here) beginFlight(!timeSlowed && !dashWhenDashing);
    }

    // A refused quick swipe gets one more try along its larger axis.
    if (refused && !final && (!is_dashing() || dashWhenDashing) && eng::withinWindow(swipe_timer, QUICK_RETRY_WINDOW)) {
        eng::Vec2 bp = bodyPointer_->get_global_position();
        // With d = (30, -80) the vertical part is larger, so the new aim is 100 units straight up
        // from the body. A tie goes to the horizontal axis. Passing final as true keeps the second
        // try from starting a third.
        eng::Vec2 d = pos - bp;
        eng::Vec2 retry = std::fabs(d.y) > std::fabs(d.x) ? bp + eng::Vec2{0.0, d.y > 0 ? 100.0 : -100.0}
                                                         : bp + eng::Vec2{d.x > 0 ? 100.0 : -100.0, 0.0};
        dash(retry, true);
    }
    (void)flying;
}

// Returns the global position of the wall cell the aim ray meets, the stuck point of a rideable
// monster, or nothing. On the way it sets futureStuckTo, originalDashTarget and lastCheckedTile,
// which the callers rely on. A given resultPosition replaces the ray's own end point.
std::optional<eng::Vec2> Player::tile_at_direction(eng::Vec2 aimed, bool /*stick*/, std::optional<eng::Vec2> bodyPos,
                                                   std::optional<eng::Vec2> resultPosition, bool setup) {
    eng::Vec2 b = bodyPos ? *bodyPos : trail_->get_global_position();
    if (setup) {
        trail_->set_global_position(b);
        trail_->look_at(aimed);
        trail_->rotation -= eng::PI / 2.0;
        foundBumpers.clear();
        AimRay* cur = trail_;
        // Follows the path from bumper to bumper: each record keeps the bumper, where the next ray
        // starts and where that ray ends, which may be empty. The size limit ends the walk when
        // bumpers face each other.
        while (cur && cur->trail && foundBumpers.size() < size_t(AimRay::MAX_CHAIN)) {
            cur->snapshot(true, 0.0);
            AimRay* next = cur->trail.get();
            if (cur->foundBumper && next) {
                foundBumpers.push_back({cur->foundBumper, next->get_global_position(), next->getDashPosition()});
                cur = next;
            } else {
                break;
            }
        }
    }

    // Riding: the first thing on the path, three times the aim's length, is
    // a rideable monster's "stuck" area.
    std::optional<eng::Vec2> g = trail_->getDashPosition();
    if (g) {
        if (eng::PhysicsWorld* w = eng::PhysicsWorld::of_node(this)) {
            eng::RayQuery q;
            q.from = b;
            q.to = b + (*g - b) * 3.0;
            q.mask = RIDE_MASK;
            // The ray starts at him, so without this list his own body and areas would be the
            // first thing it met.
            q.exclude = {this, strikeArea_, detectable_, willHit_, willHitShort_};
            q.collide_with_bodies = true;
            q.collide_with_areas = true;
            eng::RayHit hit = w->intersect_ray(q);
            if (hit && !hit.is_tile && hit.collider && hit.collider->name() == "stuck") {
                // The collider is just the "stuck" area. The monster is its scene owner if it has
                // one, otherwise its parent, otherwise the collider itself.
                eng::Node* owner = hit.collider;
                if (auto* co = dynamic_cast<eng::CollisionObject2D*>(hit.collider); co && co->get_owner())
                    owner = co->get_owner();
                else if (hit.collider->get_parent())
                    owner = hit.collider->get_parent();
                auto* mon = dynamic_cast<eng::Node2D*>(owner);
                if (mon) {
                    // Setting this marks the dash as a ride. The monster gets stick() now, at the
                    // aim, and again from Player::stick() on landing.
                    futureStuckTo = mon;
                    if (auto* mh = dynamic_cast<game::MonsterApi*>(mon)) mh->stick();
                    showUi(game::PlayerPart::ItemButton, false);
                    auto* sp = dynamic_cast<eng::Node2D*>(mon->get_node("stuckPos"));
                    return sp ? sp->get_global_position() : mon->get_global_position();
                }
            }
        }
    }

    if (!resultPosition) {
        resultPosition = trail_->getDashPosition();
        if (resultPosition) {
            originalDashTarget = *resultPosition;
            // On a vertically stretched map the distance from the body is divided by the scale.
            // With scale 2, b.y = 100 and y = 300 the result is 300 - 200 * 0.5 = 200, so 200
            // units become 100. A bounce arrives with its end already converted and skips this.
            if (eng::TileMap* m = wallMap(); m && m->scale.y > 1.0) {
                double y = resultPosition->y;
                resultPosition->y = y - (y - b.y) * (1.0 - 1.0 / m->scale.y);
            }
        }
    }
    // A cancelled ray supplies its own stopping spot, which goes back as it is, without being
    // moved to a cell's corner.
    if (trail_->cancelRay && trail_->canceledSpot) return trail_->canceledSpot;
    if (!resultPosition) return std::nullopt;
    originalDashTarget = *resultPosition;
    // The exact hit point is kept because outside corners later need to know which half of the
    // tile was struck.
    lastCheckedTile = *resultPosition;
    // The cell the ray met when the hit point is this ray's own (a point on
    // a cell's edge belongs to the wall it hit, not to the floor beside it).
    eng::TileMap* m = wallMap();
    if (m && trail_->lastCastPoint && trail_->collisionCell && *trail_->lastCastPoint == *resultPosition)
        return m->map_to_global(*trail_->collisionCell);
    eng::Vec2 p = resultPosition->floor();
    if (m) {
        // Nudge a point on an edge into the wall it lies on.
        eng::Vec2i c = m->global_to_map(p);
        // A wall's right or bottom edge already belongs to the next cell. With 32-unit cells, a
        // hit at x = 32 maps to cell 1, which is floor; one unit to the left, x = 31 maps to cell
        // 0, the wall. Left and top edges fall inside the wall cell by themselves, so three
        // directions are enough. If none holds a tile, c stays as it was.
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
    // Without a wall map the point is snapped to a plain 32-unit grid; floor and not truncation
    // keeps negative places right, so -5 goes to -32.
    return eng::Vec2{std::floor(p.x / 32.0) * 32.0, std::floor(p.y / 32.0) * 32.0};
}

// Finds where his body clings to a tile and leaves the matching rotation in final_rot for the
// landing. Plain walls are read from the tile's flip flags, corner tiles pass the question to a
// neighbour, and whatever remains is judged by its surroundings in get_player_pos_from_tile_pos2.
// The offset is how far into the tile, from its exposed edge, the point lies.
std::optional<eng::Vec2> Player::get_player_pos_from_tile_pos(eng::Vec2 pos, POINTING point, double offset) {
    afterDashPoint = point;
    game::LevelApi* lv = level();
    if (!lv) return std::nullopt;
    const gen::ThemeRecord& th = lv->getTheme();
    uint8_t flags = 0;
    // One unit inside, because a position exactly on the corner of a cell could be read as the
    // neighbouring cell.
    int id = cellIdAt(pos + eng::Vec2{1.0, 1.0}, &flags);

    // Corner tiles step to a neighbour; each step counts against the same
    // bound as the fallback, so thick blocks of corners cannot loop.
    auto step = [&](eng::Vec2 to) -> std::optional<eng::Vec2> {
        if (++dashRecursion > RECURSION_LIMIT) return std::nullopt;
        return get_player_pos_from_tile_pos(to, POINTING::None, offset);
    };
    if (id >= 0) {
        if (id == th.INSIDE_UP_LEFT || id == th.INSIDE_DOWN_LEFT) return step(pos + eng::Vec2{32.0, 0.0});
        if (id == th.INSIDE_UP_RIGHT || id == th.INSIDE_DOWN_RIGHT) return step(pos + eng::Vec2{-32.0, 0.0});
        // True when the hit lies more than half a tile right of the tile's left edge: 340 against
        // 320 gives 20, which is over 16. It picks which of the two walls meeting at an outside
        // corner he goes to.
        bool right = lastCheckedTile && lastCheckedTile->x - pos.x > 16.0;
        if (id == th.OUTSIDE_UP_LEFT) return step(pos + (right ? eng::Vec2{32, 0} : eng::Vec2{0, 32}));
        if (id == th.OUTSIDE_UP_RIGHT) return step(pos + (right ? eng::Vec2{0, 32} : eng::Vec2{-32, 0}));
        if (id == th.OUTSIDE_DOWN_LEFT) return step(pos + (right ? eng::Vec2{32, 0} : eng::Vec2{0, -32}));
        if (id == th.OUTSIDE_DOWN_RIGHT) return step(pos + (right ? eng::Vec2{0, -32} : eng::Vec2{-32, 0}));
        if (th.isRegularWall(id)) {
            // The flags tell which edge is exposed. For a tile at (320, 64) and an offset of 8: no
            // flip gives x = 328, flip X gives x = 344, transpose gives y = 72, and transpose with
            // flip Y gives y = 88. Flip X combined with either of the others matches no case and
            // goes on to the neighbour test.
            bool T = flags & eng::TILE_TRANSPOSE, Y = flags & eng::TILE_FLIP_Y, X = flags & eng::TILE_FLIP_X;
            if (X && !Y && !T) {
                final_rot = eng::PI;
                return eng::Vec2{pos.x + 32.0 - offset, pos.y};
            }
            if (!X && !T) {
                final_rot = 0.0;
                return eng::Vec2{pos.x + offset, pos.y};
            }
            if (T && Y && !X) {
                final_rot = -eng::PI / 2.0;
                return eng::Vec2{pos.x, pos.y + 32.0 - offset};
            }
            if (T && !Y && !X) {
                final_rot = eng::PI / 2.0;
                return eng::Vec2{pos.x, pos.y + offset};
            }
        }
    }
    return get_player_pos_from_tile_pos2(pos, point, offset);
}

// Judges a tile by its neighbours and by the side his body is on, for tiles whose id and flags do
// not settle it. It calls the first lookup for a neighbour and may be called back by it, so it
// counts against the shared step limit too.
std::optional<eng::Vec2> Player::get_player_pos_from_tile_pos2(eng::Vec2 pos, POINTING point, double offset) {
    if (++dashRecursion > RECURSION_LIMIT) return std::nullopt;
    afterDashPoint = point;
    eng::Vec2 bp = bodyPointer_->get_global_position();
    ORIENTATION ns = bp.y > pos.y ? ORIENTATION::South : ORIENTATION::North;
    ORIENTATION ew = bp.x > pos.x ? ORIENTATION::East : ORIENTATION::West;
    double x = pos.x, y = pos.y;
    // The probes reach 16 units before the tile and 1 unit past its far edge, 5 units in from the
    // corner to stay clear of the adjoining row or column. For a tile at (320, 64) they are (304,
    // 69), (353, 69), (325, 48) and (325, 97).
    bool left = tile_at_pos({x - 16.0, y + 5.0});
    bool right = tile_at_pos({x + 33.0, y + 5.0});
    bool above = tile_at_pos({x + 5.0, y - 16.0});
    bool below = tile_at_pos({x + 5.0, y + 33.0});

    bool horizontal = false;
    // Tiles on both sides mean a horizontal surface, and this is tested first, so a tile
    // surrounded on all four sides counts as horizontal.
    if (left && right) {
        horizontal = true;
    } else if (above && below) {
        horizontal = false;
    } else {
        bool vertical = false;
        bool matched = true;
        // Two neighbours at a right angle make a corner, and his side of it picks the arm to land
        // on. With tiles below and right and his body to the south-west, vertical is true: he
        // takes the arm below and points up, back towards the corner.
        if (below && right) {
            vertical = ns == ORIENTATION::South && ew == ORIENTATION::West;
            afterDashPoint = vertical ? POINTING::Up : POINTING::Left;
        } else if (below && left) {
            vertical = ns == ORIENTATION::South && ew == ORIENTATION::East;
            afterDashPoint = vertical ? POINTING::Up : POINTING::Right;
        } else if (above && right) {
            vertical = ns == ORIENTATION::North && ew == ORIENTATION::West;
            afterDashPoint = vertical ? POINTING::Down : POINTING::Left;
        } else if (above && left) {
            vertical = ns == ORIENTATION::North && ew == ORIENTATION::East;
            afterDashPoint = vertical ? POINTING::Down : POINTING::Right;
        } else {
            matched = false;
        }
        (void)matched;
        struct Try {
            bool holds;
            eng::Vec2 at;
        };
        // Neighbours along the chosen arm come first and the others serve as a fallback, so any
        // neighbour that exists is tried before giving up. In the example above the upper one is
        // missing and (x, y + 32) is taken.
        Try order[4];
        if (vertical) {
            order[0] = {above, {x, y - 32.0}};
            order[1] = {below, {x, y + 32.0}};
            order[2] = {left, {x - 32.0, y}};
            order[3] = {right, {x + 32.0, y}};
        } else {
            order[0] = {left, {x - 32.0, y}};
            order[1] = {right, {x + 32.0, y}};
            order[2] = {above, {x, y - 32.0}};
            order[3] = {below, {x, y + 32.0}};
        }
        for (const Try& t : order) {
            if (t.holds) return get_player_pos_from_tile_pos(t.at, afterDashPoint, offset);
        }
        horizontal = false;
    }

    double xo = 0.0, yo = 0.0;
    // Pointing right or down moves the result to the far end of the tile. For a tile at (320, 64),
    // offset 8 and his body above it, the answer is (320, 72) with a quarter turn; pointing right
    // makes it (352, 72).
    if (horizontal) {
        xo = afterDashPoint == POINTING::Right ? 32.0 : 0.0;
        current_orientation = ns;
        if (ns == ORIENTATION::North) {
            yo = offset;
            final_rot = eng::PI / 2.0;
        } else {
            yo = 32.0 - offset;
            final_rot = -eng::PI / 2.0;
        }
    } else {
        yo = afterDashPoint == POINTING::Down ? 32.0 : 0.0;
        current_orientation = ew;
        if (ew == ORIENTATION::East) {
            xo = 32.0 - offset;
            final_rot = eng::PI;
        } else {
            xo = offset;
            final_rot = 0.0;
        }
    }
    // Rounding brings a position that is off the grid back to a cell corner before the offsets are
    // added.
    return eng::Vec2{std::round(x / 32.0) * 32.0 + xo, std::round(y / 32.0) * 32.0 + yo};
}

// Stretches the held glow from the start of the dash to where he is now, plus 80 units, and sets
// it off. It does nothing when no glow is held.
void Player::emitHeldGlow() {
    if (TrailGlow* g = trailGlow.get()) {
        g->setSize(dashStart_.distance_to(get_global_position()) + 80.0, dashStart_, get_global_position());
        g->emit();
    }
}

// Starts a flight towards the targets that dash() has already set; dashTarget_ must hold a value
// because it is read unchecked. It ends ghost form and slow time, arms the strike areas and starts
// a new glow, while land() undoes the flight state.
void Player::beginFlight(bool freshDash) {
    game::LevelApi* lv = level();
    exitSpectralMode();
    game::services().playSound("dash");

    uint64_t m = reach::ticksMsec(this);
    currentDashHash_ = m;
    // In slow time the old dashHash_ stays, so the redirected leg still counts as the same dash.
    if (!timeSlowed) {
        dashHash_ = m;
        if (auto* ridden = dynamic_cast<game::MonsterApi*>(unstickOnLandOrDash.get())) ridden->stuckDashHash(m);
    }
    if (auto* next = dynamic_cast<game::MonsterApi*>(futureStuckTo.get())) next->stuckDashHash(m);

    if (freshDash && lv) {
        if (eng::Node2D* imp = reach::createPooled("createWallImpact", reach::levelNode(lv))) {
            imp->set_name("impact");
            imp->set_global_position(get_global_position());
            if (auto* as = dynamic_cast<eng::AnimatedSprite*>(imp)) as->set_frame(0);
            imp->look_at(*dashTarget_);
            imp->rotation += eng::PI;
            impact = imp;
        }
    }

    spriteTrail_->turnOn();
    reach::setTimeScale(this, 1.0);
    if (adjustPhysicsSpeed_ && lv) {
        if (auto* boss = lv->boss()) boss->unpause();
    }
    // The old value of timeSlowed is needed here and for the hashes above, so it may be cleared
    // only after both.
    slowTimeUp = timeSlowed;
    if (lv) lv->exitSavePoint();
    timeSlowed = false;
    showUi(game::PlayerPart::ItemButton, false);

    setStrikeLayers(true);

    dashStart_ = get_global_position();
    trail_->hide();
    camera_->shake(0.15, 5, 50, false);
    effect_->show();
    effect_->set_emitting(true);
    rotation_dir = 0.0;
    dash_time = DASH_MAX;
    flying_ = true;
    camera_->smoothing_enabled = false;
    // Faces along the line to originalDashTarget, the point stepFlight steers for, and not to
    // dashTarget_, where the landing puts him.
    rotation = (originalDashTarget - get_global_position()).angle() + eng::PI;

    emitHeldGlow();
    trailGlow.reset();
    if (lv) {
        if (auto* g = dynamic_cast<TrailGlow*>(reach::createPooled("createTrailGlow", reach::levelNode(lv)))) {
            g->set_global_position(get_global_position());
            g->look_at(*dashTarget_);
            g->activate();
            trailGlow = g;
        }
    }
}

// Moves him one frame towards the hit point, or ends the leg through dashHit() once he is close.
// The body sprites give way to the dash sprite until land() brings them back.
void Player::stepFlight(double delta) {
    // The ramp reaches full speed after a sixth of a second; at 0.05 s the factor is 0.3.
    double v = speed * dash_mult * std::min(1.0, 6.0 * timeSinceLastHit_);
    eng::Vec2 here = get_global_position();
    double dist = here.distance_to(originalDashTarget);
    // The second test keeps one step from overshooting the goal: at v = 3000 and a 60th of a
    // second the step is 50 units, so the leg already ends within 50 and not 32.
    if (dist > 32.0 && dist > v * delta) {
        if (timeSlowed && adjustPhysicsSpeed_) return;
        eng::Vec2 dir = (originalDashTarget - here).normalized();
        walkVelocity = move_and_slide(dir * (0.9666 * v), {}, 4, delta);
        body_->hide();
        head_->hide();
        dashSprite_->show();
        lines_->show();
        // The streaks start at half length, reach full length after 90 units and keep growing: 180
        // units give 1.5.
        lines_->scale.y = 0.5 + 0.5 * (get_global_position().distance_to(dashStart_) / 90.0);
    } else {
        dashHit();
    }
    if (TrailGlow* g = trailGlow.get())
        g->setSize(dashStart_.distance_to(get_global_position()) + 80.0, dashStart_, get_global_position());
}

// Ends one leg of the path: at a bumper it starts the next leg from the stored record, otherwise
// he lands. A bumper that has since disappeared, or a record without an end, also leads to the
// landing.
void Player::dashHit() {
    if (!foundBumpers.empty()) {
        BounceRecord rec = foundBumpers.front();
        // Removed before dash() runs, so that the list holds just the bounces after this one when
        // the next leg ends.
        foundBumpers.erase(foundBumpers.begin());
        if (eng::Node2D* bumper = rec.foundBumper.get()) {
            eng::Vec2 face = bumper->get_global_position();
            if (auto* fp = dynamic_cast<eng::Node2D*>(bumper->get_node("image/facePoint")))
                face = fp->get_global_position();
            originalDashTarget.x += face.x > originalDashTarget.x ? 0.001 : -0.001;
            if (eng::AnimationPlayer* ap = animationPlayerOf(bumper)) ap->play("bounce");
            game::services().playSound("bounce");
            game::LevelApi* lv = level();
            eng::Node2D* imp = lv ? reach::createPooled("createWallImpact", reach::levelNode(lv)) : nullptr;
            if (imp) {
                imp->set_name("impact");
                imp->set_global_position(face);
                if (auto* as = dynamic_cast<eng::AnimatedSprite*>(imp)) as->set_frame(0);
            }
            if (rec.end) {
                eng::Vec2 end = *rec.end;
                // The same shrinking as in tile_at_direction, done here because a given end point
                // skips it there.
                if (eng::TileMap* m = wallMap(); m && m->scale.y > 1.0) {
                    double ay = trail_->get_global_position().y;
                    end.y = end.y - (end.y - ay) * (1.0 - 1.0 / m->scale.y);
                }
                // Starts at the stored start of the next ray, not at his current place, and passes
                // the end as both the aim and the result.
                dash(end, false, true, rec.start, end, true);
                if (imp) {
                    imp->look_at(end);
                    imp->rotation += eng::PI;
                }
                // A bounce that found no landing ends the dash here.
                if (flying_ && !eng::timeUp(dash_time)) return;
            }
        }
    }
    land();
}

// Ends the flight, moves him from the hit point to the clinging position, tells the monsters and
// then corrects places where he would stand in a corner or inside a wall. The correction comes
// after the move because it probes the tiles around his new position.
void Player::land() {
    game::LevelApi* lv = level();
    flying_ = false;
    foundBumpers.clear();
    spriteTrail_->turnOff();
    game::services().playSound("dashhit");
    setStrikeLayers(false);

    game::services().game().comboCount += combo;
    emitHeldGlow();
    trailGlow.reset();
    combo = 0;
    boxCombo = 0;

    // Has to run before the rotation and the corner correction below: both look at stuckTo_ to
    // leave a rider alone, and this call sets it.
    stick();

    camera_->reset();
    camera_->shake(0.15, 20, 5, false);
    dust_->set_frame(0);
    dust_->play("default");
    dustEffect_->restart();
    effect_->set_emitting(false);

    walkVelocity = {};
    dash_time = 0.0;
    rotation_time = 0.0;
    if (dashTarget_) {
        set_global_position(*dashTarget_);
        target = position;
    }
    if (!stuckTo_) rotation = final_rot;
    resetSpeed();
    slowTimeUp = false;

    if (eng::Node* door = spectralDoor_.get()) {
        // The ghost passed through this door: it is entered now.
        reach::enterDoor(door, this);
        spectralDoor_.reset();
    }

    // Every monster of the tree hears the landing, listed or not; a listed
    // one outside the group still hears it, once.
    if (eng::SceneTree* tree = get_tree()) game::dashDoneAll(*tree);
    if (lv) {
        for (auto& ref : lv->getMonsters()) {
            eng::Node* n = ref.get();
            if (!n || n->is_in_group(game::kMonsterGroup)) continue;
            if (auto* m = dynamic_cast<game::MonsterApi*>(n)) m->dashDone();
        }
        if (auto* boss = lv->boss()) boss->dashDone();
    }

    if (!stuckTo_) {
        // Away from the corner the landing point may sit in.
        eng::Vec2 bp = bodyPointer_->get_global_position();
        bool a = tile_at_pos(bp);
        // Moves him one 32-unit cell away from a tile that blocks him and records that direction,
        // so the switch below can turn him to walk away from the corner.
        if (get_direction() == DIRECTION::Horizontal) {
            if (tile_at_pos(bp + eng::Vec2{-32.0, 0.0})) {
                position.x += 32.0;
                afterDashPoint = POINTING::Right;
            } else if (tile_at_pos(bp + eng::Vec2{32.0, 0.0})) {
                position.x -= 32.0;
                afterDashPoint = POINTING::Left;
            } else if (a) {
                position.x -= 32.0;
                afterDashPoint = POINTING::Left;
            }
        } else {
            if (tile_at_pos(bp + eng::Vec2{0.0, -32.0})) {
                position.y += 32.0;
                afterDashPoint = POINTING::Down;
            } else if (tile_at_pos(bp + eng::Vec2{0.0, 32.0})) {
                position.y -= 32.0;
                afterDashPoint = POINTING::Up;
            } else if (a) {
                position.y -= 32.0;
                afterDashPoint = POINTING::Up;
            }
        }
        switch (afterDashPoint) {
            case POINTING::Up:
                if (is_pointed_down()) flip(-1);
                break;
            case POINTING::Down:
                if (!is_pointed_down()) flip(-1);
                break;
            case POINTING::Right:
                if (!is_pointed_right()) flip(-1);
                break;
            default:
                if (is_pointed_right()) flip(-1);
                break;
        }
        // Tested after the turn, since turning changes where his body is. The first remedy is to
        // turn him back the other way.
        if (any_tile_at_pos(bodyPointer_->get_global_position())) {
            eng::log_line("VERY VERY VERY BAD. DID I RECOVER?");
            flip(-1);
            if (any_tile_at_pos(bodyPointer_->get_global_position())) {
                eng::Vec2 P = position;
                eng::log_line("EXTREMELY BAD " + std::to_string(P.x) + ", " + std::to_string(P.y));
                bool safe = false;
                bool alongX = afterDashPoint == POINTING::Up || afterDashPoint == POINTING::Down;
                // Searches outwards on both sides, nearest first: 0, +32, -32, +64 and so on up to
                // 288 units. Step 0 is useful too, because checkSafety also tries him turned by
                // half a circle.
                for (int i = 0; i < 10 && !safe; ++i) {
                    eng::Vec2 d = alongX ? eng::Vec2{32.0 * i, 0.0} : eng::Vec2{0.0, 32.0 * i};
                    position = P + d;
                    safe = checkSafety(safe, P);
                    if (safe) break;
                    position = P - d;
                    safe = checkSafety(safe, P);
                }
                if (!safe) position = P;
            }
        }
        // Brings the walking target along with the shifted position; otherwise it would still name
        // the place before the correction.
        target = position;
    }

    trail_->hide();
    eng::log_line("JS VIS1");
    if (!freeze) {
        if (Joystick* j = joystick.get()) j->show();
        showSpectralButton(!spectral && hasSpectralSkill);
    }
    if (reach::storyBefore8()) showUi(game::PlayerPart::SpectralButton, false);
    body_->show();
    head_->show();
    dashSprite_->hide();
    lines_->hide();
}

// A place is good when his body is clear of tiles while the point meant to be in the wall is in
// one. It tests the current rotation, then the opposite one, and keeps whichever fits. On failure
// rotation and position go back, so the next try starts from P.
bool Player::checkSafety(bool safe, eng::Vec2 P) {
    if (safe) return true;
    auto ok = [this] {
        return !any_tile_at_pos(bodyPointer_->get_global_position()) && any_tile_at_pos(inWallPos_->get_global_position());
    };
    if (ok()) return true;
    rotation += eng::PI;
    if (ok()) return true;
    rotation -= eng::PI;
    position = P;
    return false;
}

// Lets go of the monster he left and of the one he rode, then takes the new one, if any. Each slot
// is emptied after use, so nobody is released twice.
void Player::stick() {
    game::LevelApi* lv = level();
    bool hasItem = lv && lv->getCurrentItem();
    if (auto* m = dynamic_cast<game::MonsterApi*>(unstickOnLandOrDash.get())) {
        m->unstuck();
        if (hasItem) showUi(game::PlayerPart::ItemButton, true);
    }
    unstickOnLandOrDash.reset();
    if (auto* m = dynamic_cast<game::MonsterApi*>(stuckTo_.get())) {
        m->unstuck();
        if (hasItem) showUi(game::PlayerPart::ItemButton, true);
    }
    stuckTo_.reset();
    if (eng::Node2D* next = futureStuckTo.get()) {
        stuckTo_ = next;
        if (auto* m = dynamic_cast<game::MonsterApi*>(next)) m->stick();
        futureStuckTo.reset();
        // Comes last because a release above may have shown the button again, and it has to stay
        // hidden during a ride.
        if (hasItem) showUi(game::PlayerPart::ItemButton, false);
    }
}

// Pins him to the monster's stuck point, or to its own position if it has none. When the monster
// has a separate body that turns by itself, the body's rotation is added so that he turns with it.
void Player::stepRide() {
    eng::Node2D* m = stuckTo_.get();
    if (!m) return;
    auto* sp = dynamic_cast<eng::Node2D*>(m->get_node("stuckPos"));
    set_global_position(sp ? sp->get_global_position() : m->get_global_position());
    if (auto* b = dynamic_cast<eng::Node2D*>(m->get_node("body"))) {
        rotation = m->rotation + eng::PI / 2.0 + b->rotation;
    } else {
        rotation = m->rotation + eng::PI;
    }
}

}  // namespace player
