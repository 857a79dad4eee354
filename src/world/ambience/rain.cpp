/*
 * Switches between dry spells and showers, with streaked overlays, splashing drops and a sound
 * that fades in and out. Nothing happens until start(), which begins with a dry spell. After that
 * the physics step adds up the time of the current phase and calls activate() or deactivate() when
 * it runs out; each resets its own timer and sets active_, which picks the half of the step that
 * runs next. The volume is moved by the step, not by those two calls, apart from the silent start
 * of a shower.
 */
#include "world/ambience/rain.hpp"

#include <cmath>

#include "engine/tile_map.hpp"
#include "game/scene_api.hpp"
#include "game/services.hpp"
#include "state/pools.hpp"
#include "world/ambience/ambience_common.hpp"
#include "world/ambience/rain_drop.hpp"

namespace world {

namespace {
constexpr double kSlack = 1e-9;
}

void RainSheet::draw(eng::DrawList& list) {
    // Long thin streaks slanting with the wind, scrolling down.
    const eng::Color c{0.7f, 0.78f, 0.9f, 0.16f};
    const double fall = 900.0, h = HALF.y * 2;
    for (int i = 0; i < STREAKS; ++i) {
        // A fixed scatter per streak and seed, between -1 and 1; the uses below take its absolute
        // value.
        const double u = std::fmod(std::sin(i * 12.9898 + seed_ * 78.233) * 43758.5453, 1.0);
        const double x = -HALF.x + std::fabs(u) * HALF.x * 2;
        // Speed varies with u from 720 to 1080 px/s, and fmod sends a streak back to the top once
        // it has passed the sheet's height.
        const double y = std::fmod(std::fabs(u) * h + time_ * fall * (0.8 + 0.4 * std::fabs(u)), h) - HALF.y;
        list.line({x, y}, {x - 6, y + 34}, c, 1.0);
    }
}

Rain::Rain() : eng::Node2D("rain") {
    const char* sides[4] = {"top", "left", "right", "bottom"};
    for (int i = 0; i < 4; ++i) {
        auto* e = make_child<eng::Particles2D>(sides[i]);
        e->set_emitting(false);
        emitters_[size_t(i)] = e;
    }
    for (int i = 0; i < 4; ++i) {
        auto* s = make_child<RainSheet>("overlay" + std::to_string(i + 1), i + 1);
        s->visible = false;
        s->z_index = 40;
        sheets_[size_t(i)] = s;
    }
    sound_ = make_child<eng::AudioPlayer>("rainSounds");
    sound_->set_stream("Assets/Sounds/rain.ogg", eng::ClipKind::Music);
    sound_->set_loop(true);
    sound_->set_volume_db(SILENT_DB);
}

void Rain::start() {
    deactivate();
    started = true;
}

void Rain::activate() {
    active_for = 0.0;
    sound_->set_volume_db(SILENT_DB);
    sound_->play();
    for (RainSheet* s : sheets_) s->visible = true;
    active_ = true;
}

void Rain::deactivate() {
    inactive_for = 0.0;
    // A first spell of 0 is valid, so a negative value is what marks it as used. Later spells are
    // rolled from the gameplay generator, while the drops use the cosmetic one.
    if (firstDry_ >= 0) {
        // The generator drew the first dry spell with the level.
        time_to_be_inactive_ = firstDry_;
        firstDry_ = -1;
    } else {
        time_to_be_inactive_ = DRY_BASE + double(amb::gameplay().randi_below(DRY_EXTRA));
    }
    // The overlays vanish at once, but the sound is left playing so that the dry half of the step
    // can fade it.
    for (RainSheet* s : sheets_) s->visible = false;
    active_ = false;
}

eng::Node* Rain::level() {
    eng::Node* l = level_.get();
    // Looks the level up again when the remembered one is gone or has left the tree.
    if (!l || !l->is_inside_tree()) {
        l = game::services().getLevel();
        level_ = l;
    }
    return l;
}

void Rain::dropOne(eng::Node* lv) {
    auto* node = game::services().createPooled(state::PoolKind::RainDrop, lv);
    auto* drop = dynamic_cast<RainDrop*>(node);
    if (!node) return;
    node->visible = true;
    if (drop) drop->set_frame(0);
    auto* walls = game::wallsOf(lv);
    eng::Rng& rng = amb::cosmetic();
    for (int t = 0; t < DROP_TRIES; ++t) {
        const double x = double(rng.randi_range(-SPREAD_X, SPREAD_X - 1));
        const double y = double(rng.randi_range(-SPREAD_Y, SPREAD_Y - 1));
        const eng::Vec2 at = to_global({x, y});
        // Only a spot without a wall cell will do; a wall cell uses up one of the tries.
        if (!walls || walls->get_cell_at_global(at) >= 0) continue;
        node->set_global_position(at);
        if (drop) drop->play();
        const double s = rng.randf_range(0.5, 1.5);
        node->set_scale({s, s});
        node->set_rotation(rng.randf_range(0.0, eng::TAU));
        break;
    }
}

void Rain::_physics_process(double delta) {
    if (!started) return;
    eng::Node* lv = level();
    if (active_) {
        // Without a level a shower stands still, its timer included, while a dry spell goes on
        // counting.
        if (!lv) return;
        const double v = sound_->get_volume_db();
        // Closes a fifth of the gap to 0 dB each step, so -10 becomes -8, then -6.4. It would only
        // creep towards 0, so the last half decibel is jumped.
        sound_->set_volume_db(v < -0.5 ? v + (0.0 - v) / 5.0 : 0.0);
        active_for += delta;
        if (active_for > time_to_be_active_ + kSlack) {
            deactivate();
            return;
        }
        cur_time += delta;
        if (cur_time > time_between_drops + kSlack) {
            cur_time = 0.0;
            dropOne(lv);
        }
        return;
    }
    inactive_for += delta;
    if (inactive_for > time_to_be_inactive_ + kSlack) {
        activate();
        return;
    }
    const double v = sound_->get_volume_db();
    // The same fade towards SILENT_DB; once within 0.5 dB of it the player is stopped.
    if (v > SILENT_DB + 0.5) sound_->set_volume_db(v + (SILENT_DB - v) / 5.0);
    else if (sound_->is_playing()) sound_->stop();
}

}  // namespace world
