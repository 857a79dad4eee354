/*
 * Throws a fixed set of child sprites from the node's origin to landing points, and separately
 * squirts short-lived pooled droplets. splatter() and squirt() only raise flags;
 * _physics_process() does the work, first moving what is already in the air and then letting
 * burstStep() launch more. The counter c says how many sprites have been used, flights_ holds
 * those still moving, and monitored_ those the burst has shown. clear() returns all of this to the
 * start. While off screen the step does none of this work, and the node may be put to sleep.
 */
#include "world/props/splatter.hpp"

#include <cmath>

#include "engine/camera.hpp"
#include "engine/particles.hpp"
#include "engine/view_scaler.hpp"
#include "game/camera_api.hpp"
#include "game/scene_api.hpp"
#include "game/services.hpp"
#include "world/props/blood_drop.hpp"
#include "world/props/wall_stain.hpp"

namespace world {

// The child names matter: sprite() and the spark loops find the nodes by "blood", "guts" or
// "spark" plus a number counted from 1.
Splatter::Splatter() : eng::Node2D("splatter") {
    kind_ |= kHearsPlacement | kViewSleeper;
    speed_ = 4.0;
    splatterDistance_ = 140.0;
    splatterMin_ = 0.0;
    splatterFile_ = "blood";
    for (int i = 1; i <= kBloodCount; ++i)
        add_child(std::make_unique<BloodDrop>("blood" + std::to_string(i), BloodDrop::Kind::Blood));
    for (int i = 1; i <= kGutCount; ++i)
        add_child(std::make_unique<BloodDrop>("guts" + std::to_string(i), BloodDrop::Kind::Guts));
    for (int i = 1; i <= 3; ++i) {
        auto* p = make_child<eng::Particles2D>("spark" + std::to_string(i));
        p->set_emitting(false);
        p->one_shot = true;
    }
    recalcSpeeds();
}

// Turns speed_ into the burst's timing: a speed of 4 gives 0.125 s in all, a gut time of 0.025 s
// and 12 sprites per step. A new speed has no effect until this runs, and running it also rewinds
// splatterTime.
void Splatter::recalcSpeeds() {
    splatterTimeMax = 0.5 / speed_;
    splatterTime = splatterTimeMax;
    gutTime = 0.1 / speed_;
    splattersPerLoop = int(std::lround(speed_ * 3.0));
}

void Splatter::_ready() {
    recalcSpeeds();
    if (!hasGuts) {
        splatterTimeMax = splatterTime = 0.3;
        gutTime = 0.0;
    }
    z_index = -2;
    z_as_relative = false;
}

// Maps one running number onto both groups: 22 is "blood22", 23 is "guts1" and 32 is "guts10".
// Other numbers give null.
BloodDrop* Splatter::sprite(int n) const {
    if (n >= 1 && n <= kBloodCount) return get_node_as<BloodDrop>("blood" + std::to_string(n));
    if (n > kBloodCount && n <= kBloodCount + kGutCount)
        return get_node_as<BloodDrop>("guts" + std::to_string(n - kBloodCount));
    return nullptr;
}

// Starts the burst, with the sprites following in later steps. It does not rewind c or
// splatterTime, so once all 32 sprites are used, another burst throws none until clear() has run.
// Passing false leaves out the sparks but not the gore pieces.
void Splatter::splatter(bool effects) {
    splattering = true;
    if (effects) {
        sparksEmitting = true;
        for (int i = 1; i <= 3; ++i)
            if (auto* p = get_node_as<eng::Particles2D>("spark" + std::to_string(i))) p->restart();
    }
    maxX = 99999.0;
    if (!hasGuts) return;
    eng::Vec2 v = playerVelocity();
    throwPieces(
        get_global_position(), kGoreChunks, "Assets/Effects/gibs/gutsheet.png", 17,
        [v](eng::Rng& r) { return followImpulse(r, v, 600.0, 300.0, 300.0); },
        [](eng::Rng& r) {
            double x = r.randf_range(-20.0, 20.0);
            double y = r.randf_range(-20.0, 20.0);
            return eng::Vec2{x, y};
        });
}

void Splatter::squirt() {
    // A squirt asked for off screen is dropped, not postponed.
    if (computeOnScreen()) squirting = true;
}

void Splatter::clear(bool showSparks) {
    flights_.clear();
    monitored_.clear();
    c = 0;
    // This hides the sparks as well, so their own visibility has to be set after it. Droplets come
    // from the squirt pool and are hidden through squirts_, before that list is emptied.
    for (const auto& ch : children())
        if (auto* n = dynamic_cast<eng::Node2D*>(ch.get())) n->visible = false;
    for (auto& s : squirts_)
        if (BloodDrop* d = s.drop.get()) d->visible = false;
    squirts_.clear();
    sparksShown = showSparks;
    for (int i = 1; i <= 3; ++i)
        if (auto* p = get_node_as<eng::Node2D>("spark" + std::to_string(i))) p->visible = showSparks;
    splattering = false;
    squirting = false;
    splatterTime = splatterTimeMax;
    squirtTime = 1.0;
    // 100 is the mark for no reset under way; reset() replaces it with 1 to start the fade.
    resetTime = 100.0;
    modulate = {1, 1, 1, 1};
}

void Splatter::resetImmediate() { clear(true); }

bool Splatter::computeOnScreen() const {
    if (forceOnScreen) return *forceOnScreen;
    game::CameraApi* cam = game::services().camera();
    if (!cam) return true;
    // The margin lies outside the zoomed half view, so at zoom 1 the effect still works up to 200
    // units past the edge. Without a camera it counts as on screen.
    eng::Vec2 half = eng::kBaseViewSize * (0.5 * cam->currentZoom()) + eng::Vec2{kOnScreenMargin, kOnScreenMargin};
    eng::Vec2 d = get_global_position() - cam->screenCenter();
    return std::abs(d.x) <= half.x && std::abs(d.y) <= half.y;
}

void Splatter::sleepOffScreen() {
    // Off screen is a point test against the game camera's centre, with
    // half the base view times its zoom and a margin around it. When that
    // camera is a plain current one, its view reaches at least as far, so
    // the view comes within the margin of the point before the test passes:
    // the point grown by the margin is what the view must meet to wake it.
    if (forceOnScreen || !is_inside_tree()) return;
    auto* cam = dynamic_cast<eng::Camera2D*>(game::services().camera());
    // With any other camera the node stays awake and repeats the on-screen test every step.
    if (!cam || cam != plain_camera(get_tree())) return;
    constexpr double kReach = kOnScreenMargin + 1.0;  // the one more absorbs roundings
    file_asleep(*this, eng::Rect2(get_global_position(), {}).grow(kReach), true);
    rest_passes(true, false);
}

void Splatter::view_met() {
    if (unfile()) rest_passes(false, false);
}

void Splatter::sleep_if_unseen(const eng::Rect2&) {
    // Its first step would find it off screen and only sleep.
    if (!onScreen && !is_sleeping() && !computeOnScreen()) sleepOffScreen();
}

void Splatter::_enter_tree() {
    // Out of the tree it kept its rest: back in, it looks afresh.
    rest_passes(false, false);
    note_entered(*this);
}

void Splatter::_exit_tree() { unfile(); }

// Ends the squirt and hides its droplets, but leaves flights_ and the burst timer alone, so
// sprites in the air carry on from where they stopped once the effect is on screen again.
void Splatter::leaveScreen() {
    onScreen = false;
    squirting = false;
    for (auto& s : squirts_)
        if (BloodDrop* d = s.drop.get()) d->visible = false;
    squirts_.clear();
}

BloodDrop* Splatter::takeDroplet() {
    eng::Node* lvl = levelNode();
    if (!lvl) return nullptr;
    eng::Node* n = state::createPooledInstance(kSquirtPool, lvl, squirtPool_, [] {
        return std::make_unique<BloodDrop>("blood", BloodDrop::Kind::Droplet);
    });
    return dynamic_cast<BloodDrop*>(n);
}

void Splatter::_physics_process(double delta) {
    bool now = computeOnScreen();
    if (!now) {
        if (onScreen) leaveScreen();
        sleepOffScreen();
        return;
    }
    onScreen = true;
    const double dt = delta;
    modulate = {1, 1, 1, modulate.a};
    // 1-2. The level and its maps.
    if (!level_.get()) {
        level_ = levelNode();
        walls_ = game::wallsOf(level_.get());
    }
    // walls_ is a plain pointer into the level, so it is used only while the level reference still
    // holds.
    eng::TileMap* walls = level_.get() ? walls_ : nullptr;
    // 3. Far from the player, the burst's sprites go for good.
    if (eng::Node2D* p = playerNode())
        if (!monitored_.empty() && p->get_global_position().distance_to(get_global_position()) > kFarAway) {
            // Only visibility and the list change; c stays, so these sprites are not thrown again
            // before a clear().
            for (auto& m : monitored_)
                if (BloodDrop* d = m.get()) d->visible = false;
            monitored_.clear();
        }
    // 4. Fading reset.
    if (resetTime != 100.0) {
        resetTime -= dt;
        if (resetTime <= 0.0) {
            clear(false);
            return;
        }
        // The seconds left serve directly as alpha: 0.4 s before the end the effect is at 0.4.
        modulate.a = float(resetTime);
    } else {
        modulate.a = 1.0f;
    }
    eng::Rng& r = cosmetic();
    // 5. Squirting.
    if (squirting && squirtTime >= 0.0) {
        squirtTime -= dt;
        // Time is rounded to hundredths and a droplet leaves on multiples of three: 0.96 s left
        // gives one, 0.95 s does not.
        if (std::lround(squirtTime * 100.0) % 3 == 0)
            if (BloodDrop* d = takeDroplet()) {
                // A reused droplet keeps the picture it was first given.
                if (d->texture.empty())
                    d->texture = "Assets/Effects/" + splatterFile_ + "_0" + std::to_string(1 + r.randi_below(4)) + ".png";
                d->set_scale(squirtScale);
                d->set_rotation(r.randf_range(-eng::PI, eng::PI));
                d->z_index = -1;
                d->set_global_position(get_global_position());
                d->visible = true;
                double vx = double(r.randi_range(-50, 49));
                double vy = double(r.randi_range(-50, 49));
                squirts_.push_back({d, 0.33, {vx, vy}});
            }
    }
    // 6. Droplets.
    for (size_t i = 0; i < squirts_.size();) {
        Squirt& s = squirts_[i];
        BloodDrop* d = s.drop.get();
        s.lifetime -= dt;
        if (!d || s.lifetime <= 0.0) {
            if (d) d->visible = false;
            // The next droplet moves into slot i, so the index must not advance here.
            squirts_.erase(squirts_.begin() + long(i));
            continue;
        }
        // The factor 3 turns a velocity of 50 into 150 units per second, about 50 units over the
        // 0.33 s life.
        d->set_position(d->get_position() + s.velocity * (dt * 3.0));
        ++i;
    }
    // 7. Flying sprites.
    for (size_t i = 0; i < flights_.size();) {
        Flight& f = flights_[i];
        BloodDrop* s = sprite(f.number);
        if (!s) {
            flights_.erase(flights_.begin() + long(i));
            continue;
        }
        eng::Vec2 at = s->get_global_position();
        // The easing below only ever approaches the landing point, so a sprite within 5 units is
        // snapped onto it and its flight ends.
        if (at.distance_to(f.landing) <= kLanded) {
            s->set_global_position(f.landing);
            s->set_scale({1, 1});
            flights_.erase(flights_.begin() + long(i));
            if (walls) paintWall(*s, bloodColor);
            continue;
        }
        if (s->get_scale().x < 1.0) {
            double k = std::min(1.0, s->get_scale().x + 8.0 * dt);
            s->set_scale({k, k});
        }
        // Covers a share of the remaining way: with 100 units left and a step of 1/60 s it moves
        // 20, then 16, slowing as it nears.
        s->set_global_position(at + (f.landing - at) * (12.0 * dt));
        ++i;
    }
    // 8.
    burstStep(dt);
}

// Takes the next unused sprite, picks its landing point and queues its flight. spread is the
// height of the band the landing points fall in, and is used only when the burst has a direction.
void Splatter::throwOne(eng::Rng& r, int spread) {
    ++c;
    BloodDrop* s = sprite(c);
    if (!s) return;
    const bool blood = c <= kBloodCount;
    if (blood) {
        if (s->vframes == 4) {
            static constexpr int kFrames[] = {0, 1, 2, 4};
            s->frame = kFrames[r.randi_below(4)];
        }
    } else {
        s->frame = int(r.randi_below(16));
    }
    double x, y;
    if (!noDirection_) {
        // Later sprites land farther out along the local x axis: blood 5 and gut 5 both aim at 70,
        // then vary by -20 to 19. With a spread of 100, y falls between -82 and 17.
        x = 14.0 * (blood ? c : c - kBloodCount);
        x = std::min(maxX, x) + double(r.randi_range(-20, 19));
        y = -32.0 + double(r.randi_below(std::max(1, spread))) - double(spread / 2);
    } else {
        // Without a direction the landing points fill a square: a distance of 140 gives -70 to 69
        // on both axes, moved by splatterMin_. The lower limit of 1 keeps the random range from
        // being empty.
        int d = std::max(1, int(splatterDistance_));
        x = double(r.randi_below(d)) - double(d / 2) + splatterMin_;
        y = double(r.randi_below(d)) - double(d / 2) + splatterMin_;
    }
    s->set_scale({0.1, 0.1});
    monitored_.emplace_back(s);
    // The landing point is fixed in world space now, so moving the node later does not shift it.
    eng::Vec2 landing = to_global({x, y});
    s->set_rotation(r.randf_range(-eng::PI, eng::PI));
    s->visible = true;
    if (bloodZIndex > -999) s->z_index = bloodZIndex;
    s->set_position({});
    eng::TileMap* walls = level_.get() ? walls_ : nullptr;
    if (walls && walls->get_cell_at_global(landing) >= 0) {
        // A sprite bound for a wall cell flies unseen but still reaches paintWall() on landing.
        // maxX then holds back the later sprites of a directed burst, so they stop around the
        // wall.
        s->visible = false;
        maxX = x;
    }
    flights_.push_back({c, landing});
}

// Launches up to splattersPerLoop sprites per step while time remains; at 12 per step all 32 leave
// in three steps, as 12, 12 and 8.
void Splatter::burstStep(double dt) {
    if (!splattering || splatterTime < 0.0) return;
    splatterTime -= dt;
    eng::Rng& r = cosmetic();
    int spread = 100;
    if (c < 31 && splatterTime > gutTime) {
        int a = 1 + 10 * int(r.randi_range(0, 3));
        // Early in the burst the band depends on the time left: 0.08 s above gutTime gives at most
        // 79, while a can raise it to 1, 11, 21 or 31. Afterwards the fixed 100 applies.
        int b = int(double(r.randi_range(0, 999)) * (splatterTime - gutTime));
        spread = std::max(a, b);
    }
    for (int k = 0; k < splattersPerLoop; ++k) {
        if (c >= kBloodCount + kGutCount) break;
        throwOne(r, spread);
    }
}

}  // namespace world
