#include "player/wall_walker.hpp"

#include <cmath>

#include "engine/exact_clock.hpp"
#include "engine/input.hpp"
#include "engine/kinematic_body.hpp"
#include "engine/log.hpp"
#include "engine/sprite.hpp"
#include "engine/tile_map.hpp"
#include "game/level_api.hpp"
#include "player/dash_controller.hpp"
#include "player/ghost_form.hpp"
#include "player/joystick.hpp"
#include "player/player.hpp"
#include "player/player_rig.hpp"
#include "player/touch_input.hpp"

namespace player {

namespace {
bool held(const char* action) { return eng::Input::get().is_action_pressed(action); }

// A quarter turn round a corner: the cell step, the turn's way, the wall
// side he ends on and the way he then points.
struct Turn {
    CORNER corner;
    int x, y, dir;
    ORIENTATION orientation;
    POINTING point;
};
// What a push one way does on a wall line along it: a wall ahead (the probe)
// means a walk or an inside turn; none means an outside turn.
struct WayRule {
    POINTING way;
    const char* action;
    DIRECTION line;
    eng::Vec2 probe;
    eng::Vec2 step;
    bool vertical;      // the way is checked against is_pointed_down, else is_pointed_right
    bool flipPointed;   // he flips when pointed that way already
    Turn inside[2];
    Turn outside[2];
};
using O = ORIENTATION;
using P = POINTING;
using C = CORNER;
constexpr WayRule kWays[] = {
    {P::Down, "Down", DIRECTION::Vertical, {0, 33}, {0, 1}, true, false,
     {{C::DownLeft, 1, 1, -1, O::North, P::Right}, {C::DownRight, -1, 1, 1, O::North, P::Left}},
     {{C::DownLeft, 1, 1, -1, O::South, P::Right}, {C::DownRight, -1, 1, 1, O::South, P::Left}}},
    {P::Up, "Up", DIRECTION::Vertical, {0, -33}, {0, -1}, true, true,
     {{C::UpRight, -1, -1, -1, O::South, P::Left}, {C::UpLeft, 1, -1, 1, O::South, P::Right}},
     {{C::UpRight, -1, -1, -1, O::North, P::Left}, {C::UpLeft, 1, -1, 1, O::North, P::Right}}},
    {P::Right, "Right", DIRECTION::Horizontal, {33, 0}, {1, 0}, false, false,
     {{C::DownRight, 1, -1, -1, O::West, P::Up}, {C::UpRight, 1, 1, 1, O::West, P::Down}},
     {{C::UpRight, 1, 1, 1, O::East, P::Down}, {C::DownRight, 1, -1, -1, O::East, P::Up}}},
    {P::Left, "Left", DIRECTION::Horizontal, {-33, 0}, {-1, 0}, false, true,
     {{C::DownLeft, -1, -1, 1, O::East, P::Up}, {C::UpLeft, -1, 1, -1, O::East, P::Down}},
     {{C::UpLeft, -1, 1, -1, O::West, P::Down}, {C::DownLeft, -1, -1, 1, O::West, P::Up}}},
};
}  // namespace

bool WallWalker::turning() const { return !eng::timeUp(rotationTime_); }

void WallWalker::turnedLately(double dir, double secondsAgo) {
    lastDir_ = dir;
    timeSinceLastRotate_ = secondsAgo;
}

void WallWalker::standHere() { target_ = player_.get_position(); }

// ---- the wall around him --------------------------------------------------------

DIRECTION WallWalker::get_direction() const {
    eng::Vec2 d = PlayerRig::at(rig_.pointer()) - player_.get_global_position();
    return std::fabs(d.y) > std::fabs(d.x) ? DIRECTION::Vertical : DIRECTION::Horizontal;
}

bool WallWalker::is_north_of_wall() const { return PlayerRig::at(rig_.bodyPointer()).y < player_.get_global_position().y; }
bool WallWalker::is_east_of_wall() const { return PlayerRig::at(rig_.bodyPointer()).x > player_.get_global_position().x; }
bool WallWalker::is_pointed_down() const { return PlayerRig::at(rig_.bladePointer()).y > player_.get_global_position().y; }
bool WallWalker::is_pointed_right() const { return PlayerRig::at(rig_.bladePointer()).x > player_.get_global_position().x; }

CORNER WallWalker::is_outside() const {
    auto T = [this](double x, double y) { return rig_.wallTest(x, y); };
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

CORNER WallWalker::is_inside() const {
    auto T = [this](double x, double y) { return rig_.wallTest(x, y); };
    auto B = [this](double x, double y) { return rig_.bodyTest(x, y); };
    if (get_direction() == DIRECTION::Vertical) {
        if (T(33, -45) && B(0, -45) && !B(33, -12)) return CORNER::UpLeft;
        if (T(-33, -45) && B(0, -45) && !B(-33, -12)) return CORNER::UpRight;
        if (T(33, 45) && B(0, 45) && !B(33, 12)) return CORNER::DownLeft;
        if (T(-33, 45) && B(0, 45) && !B(-33, 12)) return CORNER::DownRight;
    } else {
        bool north = is_north_of_wall();
        if (!north && T(-45, 33) && B(-45, 0)) return CORNER::UpLeft;
        if (!north && T(45, 33) && B(45, 0)) return CORNER::UpRight;
        if (north && T(-45, -33) && B(-45, 0)) return CORNER::DownLeft;
        if (north && T(45, -33) && B(45, 0)) return CORNER::DownRight;
    }
    return CORNER::None;
}

// ---- the joystick ----------------------------------------------------------------

void WallWalker::get_input(double delta) {
    if (ghost_.spectral()) {
        spectralInput(delta);
        return;
    }
    if (turning()) return;
    moved_ = false;
    didMove_ = false;
    velocity_ = {};
    rotationDir_ = 0.0;
    target_ = player_.get_position();

    Joystick* j = rig_.joystick();
    if (player_.is_dead() || player_.is_dashing() || !j || !j->is_visible_in_tree()) return;
    timeSinceLastRotate_ += delta;
    if (input_.preDash()) return;
    eng::Vec2 v = j->joystick_vector;
    if (v.length() <= JOYSTICK_DEADZONE / 2.0) return;

    pickPrimary(v);
    if (primaryDirection_ == POINTING::None) return;
    processMovement({primaryDirection_});
    if (!moved_ && !didMove_) tryOtherWays(v);
    if (moved_ && !turning() && !player_.is_dashing()) velocity_ = velocity_.normalized() * double(speed_);
}

// The vector points from the finger toward the centre: a positive x means
// the finger is left of it.
void WallWalker::pickPrimary(eng::Vec2 v) {
    double ax = std::fabs(v.x), ay = std::fabs(v.y);
    if (v.x > 0 && ax > ay) primaryDirection_ = POINTING::Left;
    else if (v.x < 0 && ax > ay) primaryDirection_ = POINTING::Right;
    else if (v.y < 0 && ax < ay) primaryDirection_ = POINTING::Down;
    else if (v.y > 0 && ax < ay) primaryDirection_ = POINTING::Up;
}

// A push that moves him nowhere the main way tries the other ways it leans.
void WallWalker::tryOtherWays(eng::Vec2 v) {
    std::vector<POINTING> more;
    if (v.x > 0.3 && primaryDirection_ != POINTING::Left) more.push_back(POINTING::Left);
    if (v.x < -0.3 && primaryDirection_ != POINTING::Right) more.push_back(POINTING::Right);
    if (v.y < -0.3 && primaryDirection_ != POINTING::Down) more.push_back(POINTING::Down);
    if (v.y > 0.3 && primaryDirection_ != POINTING::Up) more.push_back(POINTING::Up);
    processMovement(more);
}

void WallWalker::processMovement(const std::vector<POINTING>& dirs) {
    game::LevelApi* lv = rig_.level();
    if (lv && lv->isAimMode()) return;
    if (dirs.empty() || turning()) return;
    for (const WayRule& rule : kWays) {
        if (turning()) break;  // a turn has started: the other ways wait for it
        bool wanted = held(rule.action);
        for (POINTING d : dirs) wanted = wanted || d == rule.way;
        if (!wanted) continue;
        CORNER inside = is_inside();
        CORNER outside = is_outside();
        if (get_direction() != rule.line) continue;
        if (rig_.wallTest(rule.probe.x, rule.probe.y)) {
            const Turn* turn = nullptr;
            for (const Turn& t : rule.inside)
                if (!turn && inside == t.corner) turn = &t;
            if (turn) {
                set_rot(turn->x, turn->y, turn->dir, turn->orientation, turn->point);
            } else {
                velocity_ += rule.step;
                moved_ = true;
                bool pointed = rule.vertical ? is_pointed_down() : is_pointed_right();
                if (pointed == rule.flipPointed) rig_.flip(-1);
            }
        } else {
            const eng::Vec2i ahead{int(rule.step.x), int(rule.step.y)};
            for (const Turn& t : rule.outside) {
                if (outside != t.corner) continue;
                convexTurn(ahead, t.x, t.y, t.dir, t.orientation, t.point);
                break;
            }
        }
    }
}

// A turn round the end of a wall is reckoned from a cell before that end.
// Walking, the probe ahead finds the end about a cell and a half off, and the
// nearest cell to him is that one; but a player who stood still while the end
// appeared beside him (a door opening next to him) is nearer the end than
// that, and reckoned from where he stands the turn would end a cell past the
// corner, off every wall.
void WallWalker::convexTurn(eng::Vec2i ahead, int x, int y, int dir, ORIENTATION orientation, POINTING point) {
    std::optional<eng::Vec2> from;
    if (eng::TileMap* m = rig_.wallMap()) {
        eng::Vec2i c = m->global_to_map(PlayerRig::at(rig_.inWallPos()));
        auto wall = [&](eng::Vec2i cell) { return rig_.tileAt(m->map_to_global(cell) + eng::Vec2{16.0, 16.0}); };
        if (wall(c)) {
            for (int i = 0; i < 2 && wall(c + ahead); ++i) c = c + ahead;
            const eng::Vec2 lo = m->map_to_global(c), hi = m->map_to_global(c + eng::Vec2i{1, 1});
            const eng::Vec2 here = player_.get_global_position();
            eng::Vec2 g = here;
            if (ahead.x != 0) g.x = (ahead.x > 0 ? hi.x : lo.x) - 32.0 * ahead.x;
            else g.y = (ahead.y > 0 ? hi.y : lo.y) - 32.0 * ahead.y;
            from = player_.get_position() + (g - here);
        }
    }
    set_rot(x, y, dir, orientation, point, from);
}

// ---- corner turns ------------------------------------------------------------------

void WallWalker::set_rot(int x, int y, int dir, ORIENTATION orientation, POINTING point,
                         std::optional<eng::Vec2> from) {
    if (double(dir) != lastDir_ && eng::withinWindow(timeSinceLastRotate_, TURN_BACK_WAIT)) return;
    eng::Vec2 position = player_.get_position();
    turnFrom_ = position;
    orientation_ = orientation;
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
    target_ = {(std::round(at.x / 32.0) + x) * 32.0 + dx, (std::round(at.y / 32.0) + y) * 32.0 + dy};
    targetRot_ = player_.get_rotation() + dir * eng::PI / 2.0;
    didMove_ = true;
    rotationTime_ = eng::PI / (2.0 * rotationMult_);
    rotationDir_ += dir;
    timeSinceLastRotate_ = 0.0;
    lastDir_ = dir;
}

void WallWalker::stepTurn(double delta) {
    double D = eng::PI / (2.0 * rotationMult_);
    double p = eng::clamp((D - rotationTime_) / D, 0.0, 1.0);
    if (player_.get_position().distance_to(target_) > 7.0) {
        double dx = target_.x - turnFrom_.x, dy = target_.y - turnFrom_.y;
        double q = ((rotationDir_ > 0 && dx * dy < 0) || (rotationDir_ < 0 && dx * dy > 0))
                       ? std::sqrt(std::max(0.0, 1.0 - (p - 1.0) * (p - 1.0)))
                       : 1.0 - std::sqrt(std::max(0.0, 1.0 - p * p));
        player_.set_position(turnFrom_ + eng::Vec2{p * dx, q * dy});
    } else {
        player_.set_position(target_);
    }
    player_.set_rotation(player_.get_rotation() + rotationDir_ * delta * rotationMult_);
    rotationTime_ -= delta;
    if (!turning() || std::fabs(eng::wrap_angle(player_.get_rotation() - targetRot_)) < 0.03) {
        player_.set_position(target_);
        player_.set_rotation(targetRot_);
        rotationTime_ = 0.0;
    }
}

void WallWalker::walk(double delta) {
    if (!moved_ || player_.movementHeld()) return;
    velocity_ = player_.move_and_slide(velocity_, {}, 4, delta);
    timeSinceLastRotate_ += 0.1;
}

// The ghost floats free, squashed a little against what it bumps.
void WallWalker::spectralInput(double delta) {
    Joystick* j = rig_.joystick();
    if (!j) return;
    eng::Vec2 v = j->joystick_vector;
    bool collided = false;
    if (v.length() > JOYSTICK_DEADZONE / 2.0) {
        velocity_ = v.normalized() * double(speed_);
        if (auto hit = player_.move_and_collide(velocity_.rotated(eng::PI) * delta)) collided = true;
        player_.set_rotation(velocity_.angle());
    }
    eng::Sprite* ghost = rig_.ghostSprite();
    if (collided) {
        if (ghost->get_scale().y > 0.75) {
            ghost->set_scale({ghost->get_scale().x, ghost->get_scale().y - delta});
            ghost->offset.y -= 50.0 * delta;
        }
    } else if (ghost->get_scale().y < 1.0) {
        ghost->set_scale({ghost->get_scale().x, ghost->get_scale().y + delta});
        ghost->offset.y += 50.0 * delta;
    }
}

void WallWalker::resetLife() {
    rotationMult_ = 5.0;
    velocity_ = {};
    rotationDir_ = 0.0;
    rotationTime_ = 0.0;
    timeSinceLastRotate_ = 0.0;
    target_ = player_.get_position();
    moved_ = didMove_ = false;
    orientation_ = ORIENTATION::None;
    primaryDirection_ = POINTING::None;
}

// ---- footing ----------------------------------------------------------------------
// Only a room door changes wall cells while he plays: opening clears its
// threshold, closing puts it back. A player standing on a threshold as it
// opens would be left on the face of nothing (the joystick finds no wall to
// walk along), and one standing in a doorway as it shuts would be walled in;
// either way he steps to the nearest face he can walk along.

WallWalker::FootCells WallWalker::readFootCells() const {
    FootCells f;
    eng::TileMap* m = rig_.wallMap();
    if (!m) return f;
    f.valid = true;
    f.wall = m->global_to_map(PlayerRig::at(rig_.inWallPos()));
    f.body = m->global_to_map(PlayerRig::at(rig_.bodyPointer()));
    f.wallHeld = m->get_cellv(f.wall) >= 0;
    f.bodyHeld = m->get_cellv(f.body) >= 0;
    return f;
}

bool WallWalker::standingStill() const {
    return !player_.is_dead() && !ghost_.spectral() && !player_.is_dashing() && !player_.is_turning() &&
           !dash_.attached();
}

void WallWalker::recordFooting() { footCells_ = standingStill() ? readFootCells() : FootCells{}; }

void WallWalker::checkFooting() {
    FootCells was = footCells_;
    footCells_ = {};
    if (!was.valid || !standingStill()) return;
    FootCells now = readFootCells();
    // The same cells as at the end of the last frame, changed under him.
    if (!now.valid || now.wall != was.wall || now.body != was.body) return;
    bool wallGone = was.wallHeld && !now.wallHeld;
    bool walledIn = !was.bodyHeld && now.bodyHeld;
    if (!wallGone && !walledIn) return;
    std::optional<Footing> f = nearestFooting();
    if (!f) return;
    eng::log_line(wallGone ? "WALL GONE UNDER THE PLAYER: STEPPED ASIDE" : "WALL CLOSED ON THE PLAYER: STEPPED ASIDE");
    player_.set_global_position(f->position);
    player_.set_global_rotation(f->rotation);
    target_ = player_.get_position();
    velocity_ = {};
    moved_ = didMove_ = false;
}

std::optional<WallWalker::Footing> WallWalker::nearestFooting(int reach) const {
    eng::TileMap* m = rig_.wallMap();
    game::LevelApi* lv = rig_.level();
    if (!m || !lv) return std::nullopt;
    const eng::Vec2 here = player_.get_global_position();
    const eng::Vec2 ahead = PlayerRig::at(rig_.bladePointer()) - here;
    const double rot = player_.get_global_rotation();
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
                if (out.x != 0) at.x = (out.x < 0 ? lo.x : hi.x) - PLAYER_WALL_OFFSET * out.x;
                else at.y = (out.y < 0 ? lo.y : hi.y) - PLAYER_WALL_OFFSET * out.y;
                // His x axis points into the wall.
                const double r = (out.to_vec2() * -1.0).angle();
                eng::Transform2D pose = eng::Transform2D::make(at, r);
                if (!rig_.tileAt(pose.xform(rig_.inWallPos()->get_position())) ||
                    rig_.anyTileAt(pose.xform(rig_.bodyPointer()->get_position())))
                    continue;
                // His own wall line first, then the nearest; a tie goes the way he faces.
                bool turned = std::fabs(eng::wrap_angle(r - rot)) > 0.1;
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
