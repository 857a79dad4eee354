/*
 * Assembles a blob from a picture, a contact area and a hidden splash, and decides when its flight
 * ends. The picture's visibility doubles as the live state that shown() reports. A successful
 * catch or a tile map leads to stop(), which leaves sound and splash, while a maker that is gone,
 * dead, asleep or spent leads to switchOff() alone, and the blob vanishes without a trace. The
 * code here doesn't move the node; it only reacts to contacts along the way.
 */
#include "monsters/goo.hpp"

#include "engine/draw_list.hpp"
#include "engine/tile_map.hpp"
#include "game/boss_api.hpp"
#include "game/monster_api.hpp"
#include "game/services.hpp"
#include "monsters/slime_catch.hpp"

namespace monsters {

namespace {

// The flying blob, dripping behind as it goes.
class GooPicture : public eng::Node2D {
public:
    GooPicture() : eng::Node2D("sprite") {}
    void draw(eng::DrawList& list) override {
        list.circle({0.0, -6.0}, Goo::kRadius * 0.5, {0.5f, 0.8f, 0.2f, 0.5f}, 10);
        list.circle({0.0, 0.0}, Goo::kRadius, {0.4f, 0.75f, 0.15f, 0.85f}, 16);
        list.circle({-3.0, 3.0}, Goo::kRadius * 0.35, {0.8f, 1.0f, 0.5f, 0.8f}, 8);
    }
};

// Where it burst: a ring of drops that fades.
class GooSplash : public eng::Node2D {
public:
    GooSplash() : eng::Node2D("particles") {}
    double age = 0.0;
    void _physics_process(double delta) override { age += delta; }
    void draw(eng::DrawList& list) override {
        // Opacity falls from 0.8 to nothing in 0.8 seconds, while the ring widens from 6 to 6 +
        // 0.8 * 30 = 30 pixels.
        float a = float(std::max(0.0, 0.8 - age));
        if (a <= 0.0f) return;
        for (int i = 0; i < 8; ++i) {
            eng::Vec2 at = eng::Vec2::from_angle(eng::TAU * i / 8.0) * (6.0 + age * 30.0);
            list.circle(at, 3.0, {0.45f, 0.8f, 0.2f, a}, 6);
        }
        list.circle({0.0, 0.0}, 7.0, {0.35f, 0.65f, 0.15f, a * 0.7f}, 12);
    }
};

}  // namespace

Goo::Goo() : eng::Node2D("goo") {
    sprite_ = dynamic_cast<eng::Node2D*>(add_child(std::make_unique<GooPicture>()));
    auto* a = make_child<eng::Area2D>("area");
    a->add_shape(eng::Shape2D::circle(kRadius));
    a->set_collision_layer(0);
    a->set_collision_mask(1 | 32);
    a->set_monitorable(false);
    a->set_owner(this);
    a->area_entered.connect([this](eng::Area2D* other) {
        // Contacts reported after the blob was switched off must not catch anyone.
        if (!shown()) return;
        // Only a successful catch is counted and ends the flight; otherwise the blob flies on.
        if (blobCatch(monster.get(), other, false)) {
            ++catches;
            stop();
        }
    });
    // Passed on even when the blob is already hidden, so the end of an earlier contact is still
    // reported.
    a->area_exited.connect([this](eng::Area2D* other) { blobLeft(monster.get(), other); });
    a->body_entered.connect([this](eng::Node* body) {
        // Bodies other than tile maps don't stop the blob.
        if (shown() && dynamic_cast<eng::TileMap*>(body)) stop();
    });
    area_ = a;
    auto* splash = dynamic_cast<eng::Node2D*>(add_child(std::make_unique<GooSplash>()));
    splash->hide();
    splash_ = splash;
    marker_ = make_child<eng::Node2D>("marker");
}

// Drawn from the cosmetic stream, so that it doesn't use up gameplay draws.
void Goo::_ready() { sf = game::services().rng(game::Stream::Cosmetic).randf_range(1.015, 1.06); }

void Goo::switchOff() {
    if (eng::Node2D* s = sprite_.get()) s->hide();
    if (eng::Area2D* a = area_.get()) {
        a->set_monitoring(false);
        a->set_collision_layer(0);
        a->set_collision_mask(0);
    }
}

void Goo::stop() {
    // The first stop decides the place, the sound and the splash; later calls change nothing.
    if (stopped) return;
    stopped = true;
    eng::Node2D* m = marker_.get();
    stopPosition = m ? m->get_global_position() : get_global_position();
    if (game::services().rng(game::Stream::Cosmetic).randf() < soundOdds) game::services().playSound(soundFile);
    switchOff();
    if (auto* s = dynamic_cast<GooSplash*>(splash_.get())) {
        // The splash's clock may have been running during the flight. Without this, a flight
        // longer than 0.8 seconds would leave a splash that is already faded out.
        s->age = 0.0;
        s->show();
    }
}

void Goo::_physics_process(double) {
    // Pins the splash to the point of impact each step, even if the node itself is still being
    // moved.
    if (stopped)
        if (eng::Node2D* s = splash_.get()) s->set_global_position(stopPosition);
    if (!shown()) return;
    auto* m = game::api<game::MonsterApi>(monster.get());
    auto* boss = game::api<game::BossApi>(monster.get());
    // A maker without the monster interface is judged by the boss interface alone; one that no
    // longer exists switches the blob off.
    if (!monster || (m && (m->dead() || !m->active())) || (boss && boss->spent())) switchOff();
}

}  // namespace monsters
