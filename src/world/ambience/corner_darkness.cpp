/*
 * Turns one number, the distance to the player, into the shadow's colour, tendrils, trembling and
 * hum. Each physics step picks the source of that number: a running pulse feeds its timer to
 * nearness in place of the distance, first down from 100 and then back up. The area reports the
 * player's coming and going separately, through its signals.
 */
#include "world/ambience/corner_darkness.hpp"

#include <cmath>

#include "game/camera_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "world/ambience/ambience_common.hpp"

namespace world {

namespace {
// Clocks summed from frame times are compared with this much slack, so that
// twelve steps of 1/60 s count as exactly 0.2 s.
constexpr double kSlack = 1e-9;
}  // namespace

CornerDarkness::CornerDarkness() : eng::Node2D("darkness") {
    modulate = {0, 0, 0, 1};
    for (int i = 0; i < 7; ++i)
        layers_[size_t(i)] = make_child<TendrilLayer>(LAYERS[i].name, LAYERS[i].speed, LAYERS[i].scale, i);
    hum_ = make_child<eng::AudioPlayer>("hum");
    hum_->set_stream("Assets/Sounds/darknesshum.ogg", eng::ClipKind::Music);
    hum_->set_loop(true);
    area_ = make_child<eng::Area2D>("area");
    // On no layer itself, the area detects others but is not detected.
    area_->set_collision_layer(0);
    area_->set_collision_mask(1);  // the player's "detectable"
    area_->set_owner(this);
    shape_ = area_->make_child<eng::CollisionShape2D>("shape", eng::Shape2D::rectangle({40, 40}));
    shape_->set_position({35, 35});
    area_->area_entered.connect([this](eng::Area2D* a) { entered(a); }, this);
    area_->area_exited.connect([this](eng::Area2D* a) { left(a); }, this);
}

void CornerDarkness::entered(eng::Area2D* other) {
    if (auto* p = game::api<game::PlayerApi>(other ? other->get_owner() : nullptr)) p->inGas();
}

void CornerDarkness::left(eng::Area2D* other) {
    if (auto* p = game::api<game::PlayerApi>(other ? other->get_owner() : nullptr)) p->outGas();
}

void CornerDarkness::autoGrow() {
    // A pulse in either half is left to finish.
    if (growingTimer > 0.0 || shrinkingTimer <= 100.0) return;
    growingTimer = 100.0;
    shrinkingTimer = 999.0;
}

void CornerDarkness::nearness(double d, double S, bool whole) {
    // Zero would be a divisor below, and it does come up: the shrinking half starts at 0.
    if (d == 0.0) return;
    const double q = 50.0 / d;
    const double m = eng::clamp(q, 0.0, 1.0);
    const double m3 = eng::clamp(q, 0.0, S);
    // At 200 px q is 0.25 and red 0.125; at 40 px q is 1.25, m stops at 1 and red at 1.2.
    const double r = eng::clamp(std::pow(eng::clamp(q, 0.0, 1.3), 1.5), 0.0, 1.2);
    modulate = {float(r), 0.0f, 0.0f, 1.0f};

    if (d < SHAKE_RANGE && shakeClock > SHAKE_EVERY + kSlack) {
        shakeClock = 0.0;
        if (auto* cam = game::services().camera()) cam->shake(0.2, 40, 3);
        eng::Rng& rng = amb::cosmetic();
        const double dx = rng.randf_range(-SHAKE_OFFSET, SHAKE_OFFSET);
        const double dy = rng.randf_range(-SHAKE_OFFSET, SHAKE_OFFSET);
        // Offsets are taken from rest_, so trembles do not add up, and the next call puts the
        // shadow back.
        set_position(rest_ + eng::Vec2{dx, dy});
    } else {
        set_position(rest_);
    }

    if (d > HUM_RANGE) {
        if (hum_->is_playing()) hum_->stop();
    } else {
        if (!hum_->is_playing()) hum_->play();
        // This gives -20 dB at 300 px and 0 dB at 100 px, and nears 10 dB at the shadow itself.
        hum_->set_volume_db(eng::clamp((100.0 - d) / 10.0, -100.0, maxVolDB));
    }

    for (TendrilLayer* l : layers_) {
        l->speed_scale = paused ? PAUSED_RATE : l->baseSpeed + m;
        l->set_scale({l->get_scale().x, l->baseScale + m3});
        if (whole) l->set_scale({l->baseScale + m3, l->get_scale().y});
    }
    if (whole) {
        const double e = AREA_HALF * m3 * 1.2;
        shape_->set_shape(eng::Shape2D::rectangle({e, e}));
        shape_->set_position({e - 5.0, e - 5.0});
    }
}

void CornerDarkness::_physics_process(double delta) {
    if (paused) delta *= PAUSED_RATE;
    if (!started_) {
        // The position is read at the first step, not in the constructor, so the node can be
        // placed in between. nearness writes rest_ back, so a later move does not last.
        started_ = true;
        rest_ = get_position();
    }
    if (!foundPlayer_) foundPlayer_ = amb::playerNode() != nullptr;
    if (growingTimer > 0.0) {
        // At 30 units a second each half of the pulse lasts about 3.3 s, unless paused.
        nearness(growingTimer, 2.0, true);
        growingTimer -= PULSE_RATE * delta;
        if (growingTimer <= 0.0) shrinkingTimer = 0.0;
    } else if (shrinkingTimer <= 100.0) {
        nearness(shrinkingTimer, 2.0, true);
        shrinkingTimer += PULSE_RATE * delta;
    } else if (foundPlayer_) {
        shakeClock += delta;
        if (auto d = amb::playerDistance(this)) nearness(*d, 1.0, false);
    }
}

}  // namespace world
