// Wall walking, corner turns, ghost floating, the body's animations and the
// idle head glance.
#include <cmath>

#include "engine/animated_sprite.hpp"
#include "engine/audio_player.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "engine/rng.hpp"
#include "engine/sprite.hpp"
#include "engine/tile_map.hpp"
#include "game/level_api.hpp"
#include "game/services.hpp"
#include "player/joystick.hpp"
#include "player/player.hpp"
#include "player/reach.hpp"

namespace player {

namespace {
bool held(const char* action) { return eng::Input::get().is_action_pressed(action); }
}  // namespace

// The pointer lies along the wall he walks on, so Vertical means a face that runs up and down,
// where processMovement() lets only Up and Down act. Equal distances count as Horizontal.
DIRECTION Player::get_direction() const {
    eng::Vec2 d = pointer_->get_global_position() - get_global_position();
    return std::fabs(d.y) > std::fabs(d.x) ? DIRECTION::Vertical : DIRECTION::Horizontal;
}

// The body stands out from the wall, so its place against the origin tells which side he is on;
// the blade tells in the same way where he is headed. Screen y grows downward, hence the smaller y
// for north.
bool Player::is_north_of_wall() const { return bodyPointer_->get_global_position().y < get_global_position().y; }
bool Player::is_east_of_wall() const { return bodyPointer_->get_global_position().x > get_global_position().x; }
bool Player::is_pointed_down() const { return bladePointer_->get_global_position().y > get_global_position().y; }
bool Player::is_pointed_right() const { return bladePointer_->get_global_position().x > get_global_position().x; }

// Finds an end of the wall. The first probe, 47 px along it, must meet no wall; the second, 47 px
// to one side, must meet some and so tells where the block lies. The corner is the block's own:
// nothing above and the block to the right gives UpLeft. The first match wins.
CORNER Player::is_outside() const {
    auto T = [this](double x, double y) { return tiletest(x, y); };
    if (get_direction() == DIRECTION::Vertical) {
        if (!T(0, -47) && T(47, -1)) return CORNER::UpLeft;
        if (!T(0, -47) && T(-47, -1)) return CORNER::UpRight;
        if (!T(0, 47) && T(47, 1)) return CORNER::DownLeft;
        if (!T(0, 47) && T(-47, 1)) return CORNER::DownRight;
    } else {
        if (!T(-47, 0) && T(-1, 47)) return CORNER::UpLeft;
        if (!T(47, 0) && T(1, 47)) return CORNER::UpRight;
        if (!T(-47, 0) && T(-1, -47)) return CORNER::DownLeft;
        if (!T(47, 0) && T(1, -47)) return CORNER::DownRight;
    }
    return CORNER::None;
}

// Finds a wall that blocks the way along this one. Here the corner is the room's: a wall on his
// left and a ceiling above give UpLeft. T and B probe from different points, and both must meet
// the crossing wall.
CORNER Player::is_inside() const {
    auto T = [this](double x, double y) { return tiletest(x, y); };
    auto B = [this](double x, double y) { return bodytiletest(x, y); };
    if (get_direction() == DIRECTION::Vertical) {
        if (T(33, -45) && B(0, -45) && !B(33, -12)) return CORNER::UpLeft;
        if (T(-33, -45) && B(0, -45) && !B(-33, -12)) return CORNER::UpRight;
        if (T(33, 45) && B(0, 45) && !B(33, 12)) return CORNER::DownLeft;
        if (T(-33, 45) && B(0, 45) && !B(-33, 12)) return CORNER::DownRight;
    } else {
        // The side he is on picks the corners that can be met: on top of a wall only the lower
        // ones of the room, underneath only the upper ones.
        bool north = is_north_of_wall();
        if (!north && T(-45, 33) && B(-45, 0)) return CORNER::UpLeft;
        if (!north && T(45, 33) && B(45, 0)) return CORNER::UpRight;
        if (north && T(-45, -33) && B(-45, 0)) return CORNER::DownLeft;
        if (north && T(45, -33) && B(45, 0)) return CORNER::DownRight;
    }
    return CORNER::None;
}

void Player::get_input(double delta) {
    if (spectral) {
        spectralInput(delta);
        return;
    }
    // During a turn this leaves before the resets below, since stepTurn() still needs target and
    // rotation_dir. set_rot() in turn adds to rotation_dir and counts on the zero written here.
    if (!eng::timeUp(rotation_time)) return;
    moved = false;
    didMove = false;
    walkVelocity = {};
    rotation_dir = 0.0;
    target = position;

    Joystick* j = joystick.get();
    if (dead || is_dashing() || !j || !j->is_visible_in_tree()) return;
    pointing.clear();
    timeSinceLastRotate += delta;
    if (preDash) return;
    eng::Vec2 v = j->joystick_vector;
    if (v.length() <= JOYSTICK_DEADZONE / 2.0) return;

    // With equal parts none of the four tests holds and the direction of an earlier call stays in
    // force: (0.6, 0.2) gives Left, (0.5, 0.5) changes nothing.
    double ax = std::fabs(v.x), ay = std::fabs(v.y);
    // The vector points from the finger toward the centre: a positive x
    // means the finger is left of it.
    if (v.x > 0 && ax > ay) primaryDirection = POINTING::Left;
    else if (v.x < 0 && ax > ay) primaryDirection = POINTING::Right;
    else if (v.y < 0 && ax < ay) primaryDirection = POINTING::Down;
    else if (v.y > 0 && ax < ay) primaryDirection = POINTING::Up;
    if (primaryDirection == POINTING::None) return;

    processMovement({primaryDirection}, true);
    // On a vertical wall a stick at (0.8, 0.4) gives Left first, which does nothing there, so Up
    // is tried next and a slanted stick still carries him along the wall. An empty list is
    // harmless: processMovement() returns at once.
    if (!moved && !didMove) {
        std::vector<POINTING> more;
        if (v.x > 0.3 && primaryDirection != POINTING::Left) more.push_back(POINTING::Left);
        if (v.x < -0.3 && primaryDirection != POINTING::Right) more.push_back(POINTING::Right);
        if (v.y < -0.3 && primaryDirection != POINTING::Down) more.push_back(POINTING::Down);
        if (v.y > 0.3 && primaryDirection != POINTING::Up) more.push_back(POINTING::Up);
        processMovement(more, true);
    }
    if (moved && eng::timeUp(rotation_time) && eng::timeUp(dash_time)) {
        walkVelocity = walkVelocity.normalized() * double(speed);
    }
}

// Each way either adds to walkVelocity and sets moved, or asks for a turn. A held action counts as
// well as the ways in dirs, so a call for one way can also act on another.
void Player::processMovement(const std::vector<POINTING>& dirs, bool setLastEst) {
    game::LevelApi* lv = level();
    if (lv && lv->isAimMode()) return;
    if (dirs.empty() || !eng::timeUp(rotation_time)) return;
    pointing = dirs;
    auto wants = [&](POINTING p, const char* action) {
        for (POINTING d : dirs)
            if (d == p) return true;
        return held(action);
    };

    for (POINTING d : {POINTING::Down, POINTING::Up, POINTING::Right, POINTING::Left}) {
        if (!eng::timeUp(rotation_time)) break;  // a turn has started: the other ways wait for it
        const char* action = d == POINTING::Down ? "Down" : d == POINTING::Up ? "Up" : d == POINTING::Right ? "Right" : "Left";
        if (!wants(d, action)) continue;
        inside = is_inside();
        outside = is_outside();
        DIRECTION line = get_direction();
        switch (d) {
            case POINTING::Down:
                if (line != DIRECTION::Vertical) break;
                // The pattern for all four ways. With wall still there 33 px on, an inner corner
                // means a turn onto the crossing wall, and no corner means a step along this one,
                // with flip() if the blade points backward. Without wall he turns round the outer
                // corner, or stays put if none was found.
                if (tiletest(0, 33)) {
                    // Coming down a wall on his left, he goes one cell right and one down while
                    // his rotation falls from pi to pi/2. His x axis then points into the floor,
                    // and he stands on its north face headed right.
                    if (inside == CORNER::DownLeft) set_rot(1, 1, -1, ORIENTATION::North, POINTING::Right, setLastEst);
                    else if (inside == CORNER::DownRight) set_rot(-1, 1, 1, ORIENTATION::North, POINTING::Left, setLastEst);
                    else {
                        walkVelocity.y += 1.0;
                        moved = true;
                        if (!is_pointed_down()) flip(-1);
                    }
                } else if (outside == CORNER::DownLeft) {
                    convexTurn({0, 1}, 1, 1, -1, ORIENTATION::South, POINTING::Right, setLastEst);
                } else if (outside == CORNER::DownRight) {
                    convexTurn({0, 1}, -1, 1, 1, ORIENTATION::South, POINTING::Left, setLastEst);
                }
                break;
            case POINTING::Up:
                if (line != DIRECTION::Vertical) break;
                if (tiletest(0, -33)) {
                    if (inside == CORNER::UpRight) set_rot(-1, -1, -1, ORIENTATION::South, POINTING::Left, setLastEst);
                    else if (inside == CORNER::UpLeft) set_rot(1, -1, 1, ORIENTATION::South, POINTING::Right, setLastEst);
                    else {
                        walkVelocity.y -= 1.0;
                        moved = true;
                        if (is_pointed_down()) flip(-1);
                    }
                } else if (outside == CORNER::UpRight) {
                    convexTurn({0, -1}, -1, -1, -1, ORIENTATION::North, POINTING::Left, setLastEst);
                } else if (outside == CORNER::UpLeft) {
                    convexTurn({0, -1}, 1, -1, 1, ORIENTATION::North, POINTING::Right, setLastEst);
                }
                break;
            case POINTING::Right:
                if (line != DIRECTION::Horizontal) break;
                if (tiletest(33, 0)) {
                    if (inside == CORNER::DownRight) set_rot(1, -1, -1, ORIENTATION::West, POINTING::Up, setLastEst);
                    else if (inside == CORNER::UpRight) set_rot(1, 1, 1, ORIENTATION::West, POINTING::Down, setLastEst);
                    else {
                        walkVelocity.x += 1.0;
                        moved = true;
                        if (!is_pointed_right()) flip(-1);
                    }
                } else if (outside == CORNER::UpRight) {
                    convexTurn({1, 0}, 1, 1, 1, ORIENTATION::East, POINTING::Down, setLastEst);
                } else if (outside == CORNER::DownRight) {
                    convexTurn({1, 0}, 1, -1, -1, ORIENTATION::East, POINTING::Up, setLastEst);
                }
                break;
            case POINTING::Left:
                if (line != DIRECTION::Horizontal) break;
                if (tiletest(-33, 0)) {
                    if (inside == CORNER::DownLeft) set_rot(-1, -1, 1, ORIENTATION::East, POINTING::Up, setLastEst);
                    else if (inside == CORNER::UpLeft) set_rot(-1, 1, -1, ORIENTATION::East, POINTING::Down, setLastEst);
                    else {
                        walkVelocity.x -= 1.0;
                        moved = true;
                        if (is_pointed_right()) flip(-1);
                    }
                } else if (outside == CORNER::UpLeft) {
                    convexTurn({-1, 0}, -1, 1, -1, ORIENTATION::West, POINTING::Down, setLastEst);
                } else if (outside == CORNER::DownLeft) {
                    convexTurn({-1, 0}, -1, -1, 1, ORIENTATION::West, POINTING::Up, setLastEst);
                }
                break;
            default:
                break;
        }
    }
}

// A turn round the end of a wall is reckoned from a cell before that end.
// Walking, the probe ahead finds the end about a cell and a half off, and the
// nearest cell to him is that one; but a player who stood still while the end
// appeared beside him (a door opening next to him) is nearer the end than
// that, and reckoned from where he stands the turn would end a cell past the
// corner, off every wall.
void Player::convexTurn(eng::Vec2i ahead, int x, int y, int dir, ORIENTATION orientation, POINTING point,
                        bool setLastEst) {
    std::optional<eng::Vec2> from;
    if (eng::TileMap* m = wallMap()) {
        eng::Vec2i c = m->global_to_map(inWallPos_->get_global_position());
        auto wall = [&](eng::Vec2i cell) { return tile_at_pos(m->map_to_global(cell) + eng::Vec2{16.0, 16.0}); };
        if (wall(c)) {
            // Goes on at most two cells to find the last one of the wall. If it ends at x = 320
            // and he stands at 310 going right, a cell before the end is 288, and set_rot() gets
            // (9 + 1) * 32 + 1 = 321, just off the end face. From 310 it would get (10 + 1) * 32 +
            // 1 = 353.
            for (int i = 0; i < 2 && wall(c + ahead); ++i) c = c + ahead;
            const eng::Vec2 lo = m->map_to_global(c), hi = m->map_to_global(c + eng::Vec2i{1, 1});
            eng::Vec2 g = get_global_position();
            if (ahead.x != 0) g.x = (ahead.x > 0 ? hi.x : lo.x) - 32.0 * ahead.x;
            else g.y = (ahead.y > 0 ? hi.y : lo.y) - 32.0 * ahead.y;
            // The shift is found in global coordinates but added to the local position, because
            // set_rot() rounds and sets local ones.
            from = position + (g - get_global_position());
        }
    }
    set_rot(x, y, dir, orientation, point, setLastEst, true, from);
}

// Only prepares a quarter turn: it stores start, goal, angle and time, and stepTurn() carries them
// out. x and y count cells, and a positive dir turns clockwise on screen.
void Player::set_rot(int x, int y, int dir, ORIENTATION orientation, POINTING point, bool /*setLastEst*/,
                     bool /*pushUpPlayer*/, std::optional<eng::Vec2> from) {
    // A turn the opposite way too soon after the last is refused, which keeps him from swinging to
    // and fro at a corner. Nothing is changed then, so didMove does not report a turn.
    if (double(dir) != lastDir && eng::withinWindow(timeSinceLastRotate, TURN_BACK_WAIT)) return;
    ogposition = position;
    current_orientation = orientation;
    double dx = 0.0, dy = 0.0;
    switch (orientation) {
        case ORIENTATION::North: dy = PLAYER_WALL_OFFSET; break;
        case ORIENTATION::South: dy = -PLAYER_WALL_OFFSET; break;
        case ORIENTATION::West: dx = PLAYER_WALL_OFFSET; break;
        case ORIENTATION::East: dx = -PLAYER_WALL_OFFSET; break;
        default: break;
    }
    if (orientation == ORIENTATION::North || orientation == ORIENTATION::South) {
        if (point == POINTING::Right) dx = 12.0;
        if (point == POINTING::Left) dx = -12.0;
    } else {
        if (point == POINTING::Up) dy = -12.0;
        if (point == POINTING::Down) dy = 12.0;
    }
    const eng::Vec2 at = from.value_or(position);
    // Rounds to a cell boundary, steps whole cells, then adds the offsets. From (33, 100), going
    // one right and one down to North and Right, this is (1 + 1) * 32 + 12 = 76 and (3 + 1) * 32 -
    // 1 = 127: a pixel above a floor at 128.
    target = {(std::round(at.x / 32.0) + x) * 32.0 + dx, (std::round(at.y / 32.0) + y) * 32.0 + dy};
    targetRot = rotation + dir * eng::PI / 2.0;
    didMove = true;
    // The time a quarter turn takes at rotation_mult radians a second. stepTurn() works out the
    // same figure as D, and the two must agree for its progress to run from 0 to 1.
    rotation_time = eng::PI / (2.0 * rotation_mult);
    rotation_dir += dir;
    timeSinceLastRotate = 0.0;
    lastDir = dir;
}

void Player::stepTurn(double delta) {
    double D = eng::PI / (2.0 * rotation_mult);
    double p = eng::clamp((D - rotation_time) / D, 0.0, 1.0);
    if (position.distance_to(target) > 7.0) {
        double dx = target.x - ogposition.x, dy = target.y - ogposition.y;
        // x moves evenly and y along a quarter circle, so the path is an arc; the turn's sense and
        // the signs of dx and dy choose the side it bulges to. Halfway, q is 0.866 on the first
        // curve and 0.134 on the second.
        double q = ((rotation_dir > 0 && dx * dy < 0) || (rotation_dir < 0 && dx * dy > 0))
                       ? std::sqrt(std::max(0.0, 1.0 - (p - 1.0) * (p - 1.0)))
                       : 1.0 - std::sqrt(std::max(0.0, 1.0 - p * p));
        position = ogposition + eng::Vec2{p * dx, q * dy};
    } else {
        position = target;
    }
    rotation += rotation_dir * delta * rotation_mult;
    rotation_time -= delta;
    // Time or angle ends the turn, whichever comes first. The exact values drop the error of the
    // summed steps, which later turns would build on, and the zero time lets get_input() act
    // again.
    if (eng::timeUp(rotation_time) || std::fabs(eng::wrap_angle(rotation - targetRot)) < 0.03) {
        position = target;
        rotation = targetRot;
        rotation_time = 0.0;
    }
}

void Player::spectralInput(double delta) {
    Joystick* j = joystick.get();
    if (!j) return;
    eng::Vec2 v = j->joystick_vector;
    bool collided = false;
    if (v.length() > JOYSTICK_DEADZONE / 2.0) {
        walkVelocity = v.normalized() * double(speed);
        // walkVelocity keeps the stick's sense, from finger to centre, so the move itself is
        // turned by pi. The rotation below follows the unturned vector, and his x axis ends up
        // pointing backward.
        if (auto hit = move_and_collide(walkVelocity.rotated(eng::PI) * delta)) collided = true;
        rotation = walkVelocity.angle();
    }
    if (collided) {
        // Pressed against something, the ghost is squashed to about 0.75 in a quarter of a second
        // while its offset shifts 12.5 px. Both are undone at the same rates, so the two must
        // change together.
        if (ghostSprite_->scale.y > 0.75) {
            ghostSprite_->scale.y -= delta;
            ghostSprite_->offset.y -= 50.0 * delta;
        }
    } else if (ghostSprite_->scale.y < 1.0) {
        ghostSprite_->scale.y += delta;
        ghostSprite_->offset.y += 50.0 * delta;
    }
}

void Player::stepHead(double delta) {
    game::LevelApi* lv = level();
    eng::Node2D* aimer = lv ? lv->getAimer() : nullptr;
    if (aimer && aimer->is_visible_in_tree()) {
        double x = 107.0;
        if (eng::Node2D* btn = ui(game::PlayerPart::AimerKnob)) x = btn->position.x;
        // Turns the knob's x into an angle: the fallback 107 gives 111.5 / 222.5 * 2 - 1.745,
        // about -0.74. The lerp weight is capped at 1 so that a long frame cannot carry the head
        // past the goal.
        double goal = ((x + 4.5) / 222.5) * 2.0 - eng::PI / 1.8;
        head_->rotation = eng::lerp(head_->rotation, goal, std::min(1.0, 2.0 * delta));
        return;
    }
    head_rot_cooldown -= delta;
    if (eng::timeUp(head_rot_cooldown)) {
        head_rot_cooldown = HEAD_GLANCE_EVERY;
        head_rot_time = HEAD_GLANCE_TIME;
        // An angle from minus a quarter turn to zero. The start is kept because the step below is
        // a share of the whole way: at three times that way per second a full glance needs a third
        // of a second.
        head_rot = -eng::PI / 2.0 * game::services().rng(game::Stream::Cosmetic).randf();
        head_rot_start = head_->rotation;
    }
    if (!eng::timeUp(head_rot_time)) {
        head_rot_time -= delta;
        head_->rotation += (head_rot - head_rot_start) * 3.0 * delta;
    }
}

void Player::stepAnimations(double delta) {
    // Both are switched off first and come back only in the branches below, so they stay off when
    // neither branch runs.
    walkEffect_->set_emitting(false);
    shadow_->hide();
    game::LevelApi* lv = level();
    auto* noise = lv ? lv->staticNoise() : nullptr;
    const std::string& anim = body_->get_animation();
    if (is_walking()) {
        shadow_->show();
        walkEffect_->set_emitting(true);
        if (anim != "walk") body_->play("walk");
        if (!audio_->is_playing() && !spectral) audio_->play();
        // The noise climbs to about -35 dB while he walks and sinks to about -50 dB while he
        // stands, 1.5 seconds from end to end at 10 dB a second.
        if (noise && noise->get_volume_db() < -35.0) noise->set_volume_db(noise->get_volume_db() + 10.0 * delta);
    } else if (!dead && !is_dashing() && anim != "throw" && anim != "execute" && anim != "spectral") {
        shadow_->show();
        eng::Node2D* aimer = ui(game::PlayerPart::Aimer);
        if (aimer && aimer->visible) {
            if (anim != "aim" && anim != "aimIdle") body_->play("aim");
        } else {
            const char* idle = tile_at_pos(arm_->get_global_position()) ? "default" : "idleNoArm";
            if (anim != idle) body_->play(idle);
        }
        audio_->stop();
        if (noise && noise->get_volume_db() > -50.0) noise->set_volume_db(noise->get_volume_db() - 10.0 * delta);
    }
    // The standing branch leaves a throw alone, so this is what ends it for a player who does not
    // walk.
    if (body_->get_animation() == "throw" && body_->get_frame() >= 7) body_->play("default");
    // Read again because play() may have changed the name. PlayerStandIn::draw() reads the head's
    // flag too, so the drawn head comes and goes with it.
    const std::string& now = body_->get_animation();
    head_->visible = body_->is_visible_in_tree() && (now == "default" || now == "idleNoArm" || now == "walk");
}

}  // namespace player

namespace player {

// ---- footing ----------------------------------------------------------------------
// Only a room door changes wall cells while he plays: opening clears its
// threshold, closing puts it back. A player standing on a threshold as it
// opens would be left on the face of nothing (the joystick finds no wall to
// walk along), and one standing in a doorway as it shuts would be walled in;
// either way he steps to the nearest face he can walk along.

Player::FootCells Player::readFootCells() const {
    FootCells f;
    eng::TileMap* m = wallMap();
    if (!m) return f;
    f.valid = true;
    f.wall = m->global_to_map(inWallPos_->get_global_position());
    f.body = m->global_to_map(bodyPointer_->get_global_position());
    f.wallHeld = m->get_cellv(f.wall) >= 0;
    f.bodyHeld = m->get_cellv(f.body) >= 0;
    return f;
}

// In any state but standing or walking freely an empty record is kept; it is not valid, so the
// next checkFooting() leaves him alone.
void Player::recordFooting() {
    bool standing = !dead && !spectral && !is_dashing() && !is_turning() && !stuckTo_ && !futureStuckTo;
    footCells_ = standing ? readFootCells() : FootCells{};
}

// Uses the record up, so that it is judged once, and tests his state again because it may have
// changed since the record was taken.
void Player::checkFooting() {
    FootCells was = footCells_;
    footCells_ = {};
    if (!was.valid || dead || spectral || is_dashing() || is_turning() || stuckTo_ || futureStuckTo) return;
    FootCells now = readFootCells();
    // The same cells as at the end of the last frame, changed under him.
    if (!now.valid || now.wall != was.wall || now.body != was.body) return;
    bool wallGone = was.wallHeld && !now.wallHeld;
    bool walledIn = !was.bodyHeld && now.bodyHeld;
    if (!wallGone && !walledIn) return;
    std::optional<Footing> f = nearestFooting();
    if (!f) return;
    eng::log_line(wallGone ? "WALL GONE UNDER THE PLAYER: STEPPED ASIDE" : "WALL CLOSED ON THE PLAYER: STEPPED ASIDE");
    set_global_position(f->position);
    set_global_rotation(f->rotation);
    target = position;
    walkVelocity = {};
    moved = didMove = false;
}

// Scores the cell boundaries within reach cells of him for all four facings and returns the
// lowest. It gives nothing without a map or level or when no face fits, and checkFooting() then
// leaves him in place.
std::optional<Player::Footing> Player::nearestFooting(int reach) const {
    eng::TileMap* m = wallMap();
    game::LevelApi* lv = level();
    if (!m || !lv) return std::nullopt;
    const eng::Vec2 here = get_global_position();
    const eng::Vec2 ahead = bladePointer_->get_global_position() - here;
    const double rot = get_global_rotation();
    const eng::Vec2i c0 = m->global_to_map(here);
    auto walkable = [&](eng::Vec2i c) {
        int id = m->get_cellv(c);
        return id >= 0 && id != lv->getTheme().BLACK;
    };
    auto faceOpen = [&](eng::Vec2i c, eng::Vec2i out) { return walkable(c) && m->get_cellv(c + out) < 0; };
    // He stands where a cell boundary meets a face two cells long or more, as
    // landings leave him: from there the wall goes on one way, and the other
    // way either goes on too or ends a cell off, where a corner turn is sure.
    std::optional<Footing> best;
    double bestScore = 0.0;
    for (int cy = c0.y - reach; cy <= c0.y + reach; ++cy) {
        for (int cx = c0.x - reach; cx <= c0.x + reach; ++cx) {
            const eng::Vec2i c{cx, cy};
            for (eng::Vec2i out : {eng::Vec2i{-1, 0}, eng::Vec2i{1, 0}, eng::Vec2i{0, -1}, eng::Vec2i{0, 1}}) {
                const eng::Vec2i along = out.x != 0 ? eng::Vec2i{0, 1} : eng::Vec2i{1, 0};
                if (!faceOpen(c, out) || !faceOpen(c - along, out)) continue;
                const eng::Vec2 lo = m->map_to_global(c), hi = m->map_to_global(c + eng::Vec2i{1, 1});
                eng::Vec2 at = lo;
                // One pixel out from the face: a wall cell that starts at x = 96 and is open to
                // the left gives 96 - (-1 * -1) = 95, with rotation 0.
                if (out.x != 0) at.x = (out.x < 0 ? lo.x : hi.x) - PLAYER_WALL_OFFSET * out.x;
                else at.y = (out.y < 0 ? lo.y : hi.y) - PLAYER_WALL_OFFSET * out.y;
                // His x axis points into the wall.
                const double r = (out.to_vec2() * -1.0).angle();
                eng::Transform2D pose = eng::Transform2D::make(at, r);
                // The pose is tried before it is accepted: his wall point must meet wall and his
                // body point must be clear of tiles.
                if (!tile_at_pos(pose.xform(inWallPos_->position)) || any_tile_at_pos(pose.xform(bodyPointer_->position)))
                    continue;
                // His own wall line first, then the nearest; a tie goes the way he faces.
                bool turned = std::fabs(eng::wrap_angle(r - rot)) > 0.1;
                // A face of his present rotation 64 px off scores 64, a turned one only 5 px off
                // 1000005. The 0.001 settles equal distances, 16 against 16.001.
                double score = (turned ? 1e6 : 0.0) + at.distance_to(here) + ((at - here).dot(ahead) > 0.0 ? 0.0 : 1e-3);
                if (!best || score < bestScore) {
                    best = Footing{at, r};
                    bestScore = score;
                }
            }
        }
    }
    return best;
}

}  // namespace player
