/*
 * Runs a soul through its life: a hidden wait, a start animation on the spot, a curved flight and
 * a dying animation. _physics_process drives the waiting and the flight, while onAnimationFinished
 * makes the steps from start to flight and from dying to dead. bornCountdown is the clock for
 * both, running on below zero to measure the flight. A dead soul does nothing until reset prepares
 * it for reuse.
 */
#include "monsters/soul.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/animation_player.hpp"
#include "engine/draw_list.hpp"
#include "engine/exact_clock.hpp"
#include "game/level_api.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"

namespace monsters {

namespace {

std::shared_ptr<eng::SpriteFrames> soulFrames() {
    static std::shared_ptr<eng::SpriteFrames> f = [] {
        auto frames = std::make_shared<eng::SpriteFrames>();
        frames->add_animation("start", 20.0, false);
        for (int i = 0; i < 6; ++i) frames->add_frame("start", "");
        frames->add_animation("wiggle", 10.0, true);
        for (int i = 0; i < 4; ++i) frames->add_frame("wiggle", "");
        frames->add_animation("die", 20.0, false);
        for (int i = 0; i < 5; ++i) frames->add_frame("die", "");
        return frames;
    }();
    return f;
}

}  // namespace

Soul::Soul() : eng::Node2D("soul") {
    auto* s = make_child<eng::AnimatedSprite>("sprite");
    s->frames = soulFrames();
    s->set_animation("start");
    s->animation_finished.connect([this] { onAnimationFinished(); });
    sprite_ = s;
    visible = false;
    playSound_ = true;
}

void Soul::newLerpSpeed() {
    // Gives a value between -0.75 and -0.25. It is negative because it divides bornCountdown,
    // which is below zero during the flight.
    lerpSpeed = -(game::services().rng(game::Stream::Cosmetic).randf() / 2.0 + 0.25);
}

void Soul::_ready() {
    newLerpSpeed();
    hide();
}

void Soul::reset() {
    newLerpSpeed();
    playSound_ = true;
    dying = born = dead_ = started = false;
    hide();
    bornCountdown = kBornDelay;
    // Drops the last user's target, so seek has to be called after reset, not before.
    seeking.reset();
    startPoint.reset();
}

void Soul::onAnimationFinished() {
    eng::AnimatedSprite* s = sprite_.get();
    if (!s) return;
    // The wiggle loops, so the next animation to finish is normally the dying one.
    if (s->get_animation() == "start") {
        s->play("wiggle");
        born = true;
        eng::Rng& r = game::services().rng(game::Stream::Cosmetic);
        eng::Vec2 off{double(r.randi_range(-200, 199)), double(r.randi_range(-200, 199))};
        startPoint = get_position() + off;
    } else if (s->get_animation() == "die") {
        dead_ = true;
        hide();
    }
}

void Soul::_physics_process(double delta) {
    if (dead_) return;
    eng::AnimatedSprite* s = sprite_.get();
    // Also ends a dying soul whose animation has stopped without the finish callback marking it
    // dead.
    if (visible && dying && s && !s->is_playing()) {
        dead_ = true;
        hide();
        return;
    }
    bornCountdown -= delta;
    game::PlayerApi* p = game::services().player();
    if (!started && eng::timeUp(bornCountdown)) {
        started = true;
        show();
        if (s) s->play("start");
        // Its local down axis points at the player.
        if (p) set_rotation((p->worldPosition() - get_global_position()).angle() - eng::PI / 2.0);
    }
    // The soul stays put during the start animation, though bornCountdown keeps falling meanwhile.
    if (!born || dying) return;
    std::optional<eng::Vec2> target = seeking;
    if (!target) {
        auto* lv = game::api<game::LevelApi>(game::services().getLevel());
        if (eng::Node2D* pn = lv ? lv->playerNode() : nullptr)
            target = pn->get_global_position();
    }
    if (!target) {
        // Nothing to fly to: it fades where it is.
        dead_ = true;
        hide();
        return;
    }
    eng::Vec2 from = startPoint.value_or(get_position());
    // The way point slides from startPoint to the target. With lerpSpeed -0.5 and a countdown of
    // -0.3 it is 0.3 / 0.5 = 60% of the way along; from -0.5 on it sits on the target, which bends
    // the path into a swoop.
    double t = lerpSpeed != 0.0 ? std::min(1.0, bornCountdown / lerpSpeed) : 1.0;
    eng::Vec2 way = from.lerp(*target, std::max(0.0, t));
    if (get_global_position().distance_to(*target) < kReach) {
        if (playSound_) game::services().playSound("sigh", -15.0);
        dying = true;
        if (s) s->play("die");
        // A soul sent to a fixed point ends without the glow and the pulse, which belong to the
        // player's own souls.
        if (!seeking) {
            if (game::OverlayApi* ov = game::services().overlay()) ov->glowSanity();
            if (p) p->pulse();
        }
        return;
    }
    eng::Vec2 here = get_global_position();
    // At 60 steps a second this covers a sixth of the gap to the way point. The cap stops a step
    // longer than 0.1 s from overshooting.
    set_global_position(here + (way - here) * std::min(1.0, kChase * delta));
    set_rotation((way - here).angle() - eng::PI / 2.0);
}

void Soul::draw(eng::DrawList& list) {
    // A pale wisp with a tail trailing away from where it flies (local +y).
    float a = dying ? 0.5f : 0.9f;
    list.circle({0.0, 0.0}, 10.0, {0.55f, 0.9f, 1.0f, a * 0.35f}, 16);
    list.circle({0.0, 0.0}, 5.0, {0.85f, 1.0f, 1.0f, a}, 12);
    std::vector<eng::Vec2> tail{{-4.0, 0.0}, {0.0, -22.0}, {4.0, 0.0}};
    list.polygon(tail, {0.55f, 0.9f, 1.0f, a * 0.5f});
}

}  // namespace monsters
