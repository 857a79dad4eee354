/*
 * Repeats bursts of flame on a clock. activate lights the nozzle, arms the kill area and burns
 * whoever was waiting in watch_; the frame step ends the burst through reset and lights the next
 * one. contact kills at once while the flame burns and otherwise puts the victim on the waiting
 * list.
 */
#include "world/traps/flame_thrower.hpp"

#include "engine/draw_list.hpp"

namespace world {

FlameThrower::FlameThrower() : eng::Node2D("flamethrower") {
    kill_ = make_child<KillArea>("killArea", this);
    // The flame reaches into the room along the nozzle's -x.
    kill_->add_shape(eng::Shape2D::rectangle({70.0, 18.0}), eng::Transform2D::make({-86.0, 0.0}, 0.0));
    audio_ = make_child<LoopSound>("audio", "flamethrower");
    kill_->area_entered.connect([this](eng::Area2D* a) { contact(a); }, this);
}

void FlameThrower::_ready() { smokeOn = false; }

void FlameThrower::activate() {
    glowVisible = true;
    effectOn = true;
    smokeOn = true;
    smokeLeft = 0.0;
    cycle = true;
    active_ = true;
    animation = "flame";
    flameLeft = flameTime;
    ++bursts;
    audio_->start();
    kill_->arm(kArmedLayer, kArmedMask);
    watch_.takeEach([this](const Victim& v) { kill(v, game::Kill::by(this).burning()); });
}

void FlameThrower::reset() {
    glowVisible = false;
    effectOn = false;
    smokeLeft = smokeWait;
    cycle = false;
    active_ = false;
    watch_.clear();
    animation = "stop";
    flameLeft = 0.0;
    kill_->disarm();
    audio_->halt();
}

void FlameThrower::contact(eng::Node* area) {
    Victim v = victimOf(area);
    if (!v) return;
    if (active_) {
        if (!v.flyingMonster()) kill(v, game::Kill::by(this).burning());
        return;
    }
    watch_.add(v.node);
}

void FlameThrower::_physics_process(double delta) {
    // The timers run ahead of the cycle test, so the smoke still clears after an outside reset has
    // stopped the cycle.
    if (flameLeft > 0.0 && runDown(flameLeft, delta)) {
        flameLeft = 0.0;
        reset();
        // reset also stops the cycle; setting it again here lets the next burst come.
        cycle = true;
    }
    if (smokeLeft > 0.0 && runDown(smokeLeft, delta)) {
        smokeLeft = 0.0;
        if (!active_) smokeOn = false;
    }
    if (!cycle) return;
    if (glowVisible) glow.step(delta);
    cycleClock += delta;
    // The small tolerance absorbs rounding in the summed frame times. With the defaults, 1.5 s of
    // each 3 s period burn.
    if (cycleClock >= cycleTimeMax - kTimeEps) {
        cycleClock = 0.0;
        if (!active_) activate();
    }
}

void FlameThrower::draw(eng::DrawList& dl) {
    drawBlock(dl, {{-16, -14}, {28, 28}}, {0.25f, 0.2f, 0.18f, 1.0f},
              active_ ? eng::Color{1.0f, 0.4f, 0.1f, 1.0f}
              : cycle ? eng::Color{0.7f, 0.5f, 0.2f, 1.0f}
                      : eng::Color{0.4f, 0.4f, 0.4f, 1.0f});
    dl.rect({{-24, -6}, {8, 12}}, {0.35f, 0.32f, 0.3f, 1.0f});
    if (active_) {
        const float a = glow.alpha;
        // The tip at x = -156 matches the kill rectangle, centred at -86 with a half length of 70.
        dl.polygon({{-24, -8}, {-24, 8}, {-156, 18}, {-156, -18}}, {1.0f, 0.5f, 0.05f, 0.75f * a});
        dl.polygon({{-24, -4}, {-24, 4}, {-120, 8}, {-120, -8}}, {1.0f, 0.9f, 0.4f, 0.8f * a});
    } else if (smokeOn) {
        dl.circle({-34, 0}, 10.0, {0.4f, 0.4f, 0.4f, 0.35f});
    }
}

}  // namespace world
