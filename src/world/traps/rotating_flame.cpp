/*
 * start() runs a drop timer that ends in activate(); while active, each physics step turns the
 * head and tries to spawn one pooled SmallFlame, up to kMaxFlames. flames_ holds a record per
 * burning flame, and the same step ages each record, moves and scales its flame, and drops it when
 * the animation ends. Some flames carry a kill circle, whose contacts reach burn().
 */
#include "world/traps/rotating_flame.hpp"

#include <algorithm>
#include <cmath>

#include "engine/draw_list.hpp"
#include "engine/log.hpp"
#include "game/services.hpp"

namespace world {

RotatingFlame::RotatingFlame() : eng::Node2D("beams") {
    head_ = make_child<eng::Node2D>("rotate");
    tip_ = head_->make_child<eng::Node2D>("flameTip");
    tip_->set_position({0.0, kTipY});
    fire_ = make_child<LoopSound>("fire", "fire");
    traps_.emplace_back(this);
}

void RotatingFlame::start() {
    dropping = true;
    dropLeft_ = kDropTime;
}

void RotatingFlame::activate() {
    sound("ignite");
    active_ = true;
}

void RotatingFlame::reset() {
    fire_->halt();
    active_ = false;
}

void RotatingFlame::burn(eng::Node* area) {
    Victim v = victimOf(area);
    if (!v || v.flyingMonster()) return;
    kill(v, game::Kill::by(this).burning());
}

void RotatingFlame::spawn() {
    if (flames_.size() > 10 && !fire_->on()) fire_->start();
    FlameRecord r;
    r.xDev = randRange(-200.0, 200.0);
    // Outward is -y. A flame with no sideways drift ends 100 beyond the tip, one with a drift of
    // 200 either way level with it, since 200 / 2 - 100 is 0.
    r.velocity = tip_->get_position().y + std::abs(r.xDev) / 2.0 - 100.0;
    r.endPos = to_global(eng::Vec2{0.0, r.velocity}.rotated(head_->get_rotation()));
    eng::Node* lv = levelNode();
    auto* f = dynamic_cast<SmallFlame*>(lv ? game::services().createPooled(state::PoolKind::SmallFlame, lv) : nullptr);
    if (!f) return;
    f->set_rotation(double(game::services().ticksMsec() % 1000) / 333.3);
    f->visible = true;
    f->playFromStart();
    f->speedScale = 1.0;
    // A flame from the pool may still bear the circle of its last use, because the physics step
    // only switches circles off and leaves them attached.
    for (const auto& c : f->children())
        if (dynamic_cast<eng::Area2D*>(c.get())) {
            eng::log_line("FREEING OLD KILL CIRCLE");
            c->queue_free();
        }
    // True at 1, 71, 141 flames and so on: that flame burns slower and gets no circle, while
    // killClock runs on, so a later flame takes it.
    if (flames_.size() % 70 == 1) {
        f->speedScale = randRange(0.6, 0.9);
    } else if (killClock > kCircleEvery) {
        killClock = 0.0;
        auto* c = f->make_child<eng::Area2D>("killCircle");
        c->set_owner(this);
        c->set_collision_layer(1);
        c->set_collision_mask(2);
        c->add_shape(eng::Shape2D::circle(kCircleRadius));
        c->area_entered.connect([this](eng::Area2D* a) { burn(a); }, this);
        r.circle = c;
        ++circlesMade;
    }
    r.randScale = randRange(0.6, 1.4);
    f->set_global_position(to_global(eng::Vec2{0.0, -35.0}.rotated(head_->get_rotation())));
    f->set_scale({0.01, 0.01});
    r.ogrot = f->get_rotation();
    r.flame = f;
    flames_.push_back(std::move(r));
}

void RotatingFlame::_physics_process(double delta) {
    if (dropping && runDown(dropLeft_, delta)) {
        dropping = false;
        activate();
    }
    totalLife -= delta;
    if (totalLife < -kTimeEps && active_) {
        unactivate();
        return;
    }
    killClock += delta;
    if (active_) head_->set_rotation(head_->get_rotation() + kSpin * delta);
    if (active_ && flames_.size() < size_t(kMaxFlames)) spawn();
    game::LevelApi* l = level();
    const uint64_t ms = game::services().ticksMsec();
    // Survivors are moved here; a continue in the loop drops its record.
    std::vector<FlameRecord> kept;
    kept.reserve(flames_.size());
    for (FlameRecord& r : flames_) {
        // Aged before use, so the division by lifetime squared below does not meet 0 on a positive
        // step.
        r.lifetime += delta;
        SmallFlame* f = r.flame.get();
        if (!f) continue;
        if (f->frame() >= SmallFlame::kLastFrame) {
            f->visible = false;
            continue;
        }
        const eng::Vec2 p = f->get_global_position();
        const eng::Vec2 push = to_global(eng::Vec2{0.0, r.velocity * r.lifetime / 1.4}.rotated(head_->get_rotation()));
        eng::Vec2 at = p;
        if (r.lifetime < 2.0 && !r.stuck) {
            const double e = 0.1 / (r.lifetime * r.lifetime);
            // k sets how firmly the flame follows the turning jet. With 1/60 s steps it is clamped
            // to 1 at 0.1 s and is about 0.013 at 1 s, so a young flame swings with the head and
            // an older one drifts to its fixed endPos.
            const double k = e * delta * std::pow(3.0 - r.lifetime, 3.0);
            at = p.lerp(r.endPos, 0.4 * delta * r.lifetime).lerp(push, std::clamp(k, 0.0, 1.0));
            at.x += r.xDev * 0.4 * delta * r.lifetime * r.lifetime / 16.0;
            f->set_global_position(at);
        }
        double fx = 1.0, fy = 1.3;
        if (r.lifetime < 0.7) {
            fy = 1.5;
            f->set_rotation(head_->get_rotation());
        } else {
            f->set_rotation(r.ogrot + double(ms % 1000) / 33300.3);
        }
        // Every wall cell holds a tile id of 0 or more (the first biome's wall is 0).
        if (l && l->any_tile_at_pos(f->get_global_position())) {
            // Back to the position before this step; a stuck flame no longer moves but still ages,
            // and grows where no tile covers it.
            f->set_global_position(p);
            r.stuck = true;
        } else {
            // Full size comes at 2 s: 1 s gives 0.5 to the power 1.8, about 0.29, and the floor of
            // 0.1 keeps a new flame from starting at nothing.
            double s = std::clamp(r.lifetime / 2.0, 0.0, 1.0);
            if (s < 1.0) s = std::clamp(std::pow(s, 1.8), 0.1, 1.0);
            s *= r.randScale;
            f->set_scale({s * fx, s * fy});
        }
        if (f->frame() >= kCircleOffFrame)
            if (eng::Area2D* c = r.circle.get()) {
                c->set_collision_layer(0);
                c->set_collision_mask(0);
                game::services().setMonitorable(c, false);
            }
        kept.push_back(std::move(r));
    }
    flames_ = std::move(kept);
}

void RotatingFlame::_exit_tree() {
    // This node is what ages and hides its flames, so those still burning must be hidden as it
    // leaves.
    for (auto& r : flames_)
        if (SmallFlame* f = r.flame.get()) f->visible = false;
    flames_.clear();
}

void RotatingFlame::draw(eng::DrawList& dl) {
    dl.circle({0, 0}, 18.0, {0.25f, 0.22f, 0.2f, 1.0f});
    if (dropping) {
        dl.circle({0, 0}, 22.0, {0.6f, 0.6f, 0.6f, 0.3f});
        return;
    }
    const eng::Vec2 d = eng::Vec2{0.0, -1.0}.rotated(head_->get_rotation());
    dl.line({0, 0}, d * 30.0, active_ ? eng::Color{1.0f, 0.5f, 0.1f, 1.0f} : eng::Color{0.4f, 0.4f, 0.4f, 1.0f}, 6.0);
}

}  // namespace world
