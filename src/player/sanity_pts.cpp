/*
 * Shows a signed number that rises 40 px and fades within a second. queue() stores the text and
 * tryPlay() starts the oldest one if no animation is running; the physics step tries again while
 * the popup is visible. The end of the animation hides it.
 */
#include "player/sanity_pts.hpp"

#include <cmath>

#include "engine/animation_player.hpp"
#include "engine/draw_list.hpp"
#include "engine/rng.hpp"
#include "game/services.hpp"
#include "player/reach.hpp"

namespace player {

SanityPts::SanityPts(std::string name) : eng::Node2D(std::move(name)) {
    anim_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
    auto& a = anim_->add_animation("start", RISE_TIME, false);
    a.add_vec2_track([this](eng::Vec2 v) { labelOffset = v; }, {{0.0, {0.0, 0.0}}, {RISE_TIME, {0.0, -40.0}}});
    // Fully opaque for the first 0.6 s, then faded out by 1.0 s.
    a.add_track([this](double v) { modulate.a = float(v); }, {{0.0, 1.0}, {0.6 * RISE_TIME, 1.0}, {RISE_TIME, 0.0}});
    anim_->animation_finished.connect([this](const std::string&) { hide(); }, this);
    // Drawn once per popup, so the follow offset stays the same for its life.
    randX = int(game::services().rng(game::Stream::Cosmetic).randi_range(-40, 39));
    randY = int(game::services().rng(game::Stream::Cosmetic).randi_range(-40, 39));
    z_index = 20;
    visible = false;
}

void SanityPts::reset() {
    pointQueue.clear();
    stuckTo.reset();
    anim_->stop();
}

void SanityPts::queue(double number, bool inc) {
    // The sign comes from inc alone, so number must be a magnitude: -5 with inc false would read
    // "--5".
    std::string n = std::to_string(static_cast<long long>(std::llround(number)));
    pointQueue.push_back(std::string(inc ? "+" : "-") + n);
    self_modulate = inc ? eng::Color{1.0f, 1.0f, 1.0f, 1.0f} : eng::Color{1.0f, 0.0f, 0.0f, 1.0f};
    tryPlay();
}

void SanityPts::tryPlay() {
    if (pointQueue.empty() || anim_->is_playing()) return;
    anim_->play("start");
    label = pointQueue.front();
    pointQueue.pop_front();
}

void SanityPts::_physics_process(double) {
    if (!visible) return;
    tryPlay();
    if (eng::Node2D* t = stuckTo.get()) {
        eng::Vec2 goal = t->get_global_position() + eng::Vec2{double(randX), double(randY)};
        // Covers 2% of the remaining way each physics step: 100 px behind, it moves 2 px, so it
        // drifts after its target.
        set_global_position(get_global_position().lerp(goal, 0.02));
    }
}

void SanityPts::draw(eng::DrawList& list) {
    if (label.empty()) return;
    list.text(label, labelOffset + eng::Vec2{-12.0, -10.0}, 18, self_modulate);
}

}  // namespace player
