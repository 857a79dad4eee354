/*
 * Throws a ring of pooled flames and then drives each one by its animation frame: movement, size,
 * tint, the end of its hit area and its removal. trigger() only arms the burst; the next physics
 * step finds it active with no flames and calls start(). Contacts of the flames' areas go to
 * burn(), which kills or destroys the owner. The burst is dead when the last flame goes or kill()
 * is called, and a dead burst does nothing until trigger() arms it again.
 */
#include "world/props/flame_burst.hpp"

#include <cmath>

#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "game/prop_api.hpp"
#include "world/props/flame.hpp"

namespace world {

FlameBurst::FlameBurst() : eng::Node2D("explosion") {}

void FlameBurst::_ready() { trigger(); }

void FlameBurst::trigger() {
    alerted = false;
    active = true;
    lifetime = 0.0;
    visible = true;
    dead = false;
    for (auto& f : flames_)
        if (Flame* fl = f.flame.get()) fl->visible = false;
    flames_.clear();
}

// Ends a flame's burning. The flames are pooled, so the connection to this burst must go before
// another user gets the area. Setting connection to -1 makes repeated calls harmless; the physics
// step makes them on each step after frame 6.
void FlameBurst::switchOff(FlameRec& f) {
    if (eng::Area2D* a = f.area.get()) {
        a->set_collision_layer(0);
        a->set_collision_mask(0);
        a->set_monitoring(false);
        if (f.connection >= 0) a->area_entered.disconnect(f.connection);
    }
    f.connection = -1;
}

void FlameBurst::kill() {
    alerted = false;
    dead = true;
    visible = false;
    for (auto& f : flames_) {
        if (Flame* fl = f.flame.get()) fl->visible = false;
        switchOff(f);
    }
    flames_.clear();
}

void FlameBurst::start() {
    game::services().playSound("explosion");
    // The clock starts at 1, not 0: the alert at 1.5 comes half a second after the flames, and
    // burn() stops working two seconds after them.
    lifetime = 1.0;
    spriteFrame = 0;
    spriteTicks_ = 0.0;
    spritePlaying = true;
    shake(1.5, 40, 10);
    eng::Rng& r = cosmetic();
    for (int i = 0; i < kFlames; ++i) {
        eng::Node2D* n = game::services().createPooled(state::PoolKind::Flame, this);
        auto* f = dynamic_cast<Flame*>(n);
        if (!f) break;
        f->set_frame(0);
        f->set_scale({0, 0});
        f->speed_scale = 1.0;
        FlameRec rec;
        rec.flame = f;
        // A flame used before may still carry its hit area as first child; it is switched on again
        // instead of adding a second one.
        auto* area = f->get_child_count() > 0 ? dynamic_cast<eng::Area2D*>(f->get_child(0)) : nullptr;
        // Flame 1 is the slow one and burns nothing. Of the others, even ones get an area if they
        // lack it, while odd ones burn only if they already have one.
        if (i == 1) {
            f->speed_scale = r.randf_range(0.6, 0.9);
        } else if (i % 2 == 0 && !area) {
            area = addArea(f, "hit", eng::Shape2D::circle(kHitRadius), game::layer::KILL, game::layer::MONSTER_HIT,
                           nullptr);
        } else if (area) {
            area->set_collision_layer(game::layer::KILL);
            area->set_collision_mask(game::layer::MONSTER_HIT);
            area->set_monitoring(true);
        }
        if (area && i != 1) {
            rec.area = area;
            rec.connection = area->area_entered.connect([this](eng::Area2D* a) { burn(a); }, this);
        }
        f->set_rotation(r.randf_range(-eng::PI, eng::PI));
        f->modulate = {1, 1, 1, 1};
        f->set_position({});
        f->visible = true;
        f->play("default");
        f->set_frame(0);
        // y is the flame's speed and also sets its tint later: slower flames glow brighter.
        rec.y = r.randf_range(0.0, kMaxVelocity);
        rec.velocity = eng::Vec2{0.0, rec.y}.rotated(r.randf_range(-eng::PI, eng::PI));
        flames_.push_back(rec);
    }
}

// Only the owner's kind decides what happens, and areas named "bumper" or "scream" do not count as
// touching it. Anything that is neither player nor monster is destroyed if it offers
// DestroyableApi.
void FlameBurst::burn(eng::Area2D* a) {
    if (dead || lifetime > kBurnWindow || !a) return;
    eng::Node* owner = a->get_owner();
    if (!owner || a->name() == "bumper" || a->name() == "scream") return;
    std::string k = owner->get_class();
    if (k == game::kind::Player) {
        if (auto* p = game::api<game::PlayerApi>(owner)) p->die(game::Kill::by(this).blasting());
    } else if (k == game::kind::Monster) {
        if (auto* m = game::api<game::MonsterApi>(owner)) m->die(game::Kill::by(this).burning());
    } else if (auto* d = game::api<game::DestroyableApi>(owner)) {
        d->destroy();
    }
}

void FlameBurst::_physics_process(double delta) {
    if (dead) return;
    // The wall map is looked up once; if there is none, flames fly on without sticking.
    if (!looked_) {
        looked_ = true;
        walls_ = game::wallsOf(levelNode());
    }
    lifetime += delta;
    if (!alerted && lifetime + kTickSlack / kStepsPerSecond >= kAlertAt) {
        alerted = true;
        alertLevel();
    }
    if (spritePlaying) {
        spriteTicks_ += ticksOf(delta);
        spriteFrame = std::min(23, int(spriteTicks_ * 20.0 / kStepsPerSecond + kTickSlack));
    }
    if (spriteFrame >= 11) spriteAlpha = float(24 - spriteFrame) / 36.0f;
    else if (spriteFrame >= 5) spriteAlpha = float(24 - spriteFrame) / 24.0f;
    if (active && flames_.empty()) {
        start();
        return;
    }
    // i moves on only past a flame that stays, because erasing shifts the next one into its place.
    for (size_t i = 0; i < flames_.size();) {
        FlameRec& rec = flames_[i];
        Flame* f = rec.flame.get();
        if (!f) {
            flames_.erase(flames_.begin() + long(i));
            continue;
        }
        f->visible = true;
        int frame = f->get_frame();
        if (frame > kHitFrames) switchOff(rec);
        if (frame >= kLastFrame) {
            f->visible = false;
            flames_.erase(flames_.begin() + long(i));
            // dead must be set here, or the empty list would start another burst on the next step.
            if (flames_.empty()) {
                dead = true;
                active = false;
            }
            continue;
        }
        eng::Vec2 was = f->get_position();
        if (!rec.stuck) {
            // The push fades steeply with the frame: at 60 steps per second the factor is about
            // 14.6 at frame 0 (25^5 * 0.0000015) and about 0.24 at frame 14.
            f->set_position(f->get_position() + rec.velocity * (std::pow(25.0 - frame, 5) * 0.0000015 * delta * 60.0));
            double s = std::min(frame * 0.5, 2.0);
            f->set_scale({s, s});
        }
        // y stays at or below 0.5, so 1.2 - (0.5 + y) is at least 0.2 and the tint never turns
        // negative.
        double m = ((15.0 - frame) * (15.0 - frame) / 300.0) * (1.2 - (0.5 + rec.y)) * 10.0 / ((frame + 1) / 4.0);
        if (rec.y < 0.35 && frame < 5) m *= 10.0;
        f->modulate = {float(m), float(m), float(m), float(1.0 - frame / 15.0)};
        if (walls_ && walls_->get_cell_at_global(f->get_global_position()) != eng::TileMap::INVALID_CELL) {
            // Back to the last spot before the wall, where it stays and burns out at double speed.
            f->set_position(was);
            f->speed_scale = 2.0;
            rec.stuck = true;
        }
        ++i;
    }
}

void FlameBurst::draw(eng::DrawList& list) {
    if (!spritePlaying || spriteFrame >= 23) return;
    double t = spriteFrame / 24.0;
    list.circle({0, 0}, 30 + 60 * t, {1.0f, 0.8f, 0.4f, spriteAlpha * 0.7f});
}

}  // namespace world
