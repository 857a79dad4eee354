/*
 * The plate has three states: idle with countdown at kIdle, counting down after a press, and
 * firing with lasersActive set. While active_ is set, each physics step moves between them by the
 * player's distance. The Laser child does its own ray casting once the plate switches it on.
 */
#include "world/traps/pressure_plate.hpp"

#include "engine/draw_list.hpp"
#include "levelgen/generated_level.hpp"

namespace world {

PressurePlate::PressurePlate() : eng::Node2D("laserwall") {
    laser_ = make_child<Laser>();
    // The emitter stands on the far wall and shines back at the plate.
    laser_->set_rotation(eng::PI / 2);
    laser_->set_position({defaultGap + kLaserInset, 0.0});
}

void PressurePlate::applyPlacement(const gen::PlacedObject& o) {
    if (o.param("gap")) setGap(o.num("gap"));
}

void PressurePlate::_ready() {
    laser_->unactivate();
    throbbing = true;
    if (activateOnReady) {
        setGap(defaultGap);
        activate();
    }
}

// Only x moves: a gap of 64 puts the emitter at x 80. The second parameter is ignored.
void PressurePlate::setGap(double gap, std::optional<int>) { laser_->set_position({gap + kLaserInset, laser_->get_position().y}); }

void PressurePlate::activate() {
    active_ = true;
    throbbing = true;
    // The list is gathered once, and reset() keeps the flag, so a restart does not add the same
    // nodes to the laser again.
    if (exceptionsGathered) return;
    exceptionsGathered = true;
    std::vector<const eng::Node*> ex;
    gatherTrapExceptions(ex);
    for (const eng::Node* n : ex) laser_->addException(const_cast<eng::Node*>(n));
}

void PressurePlate::reset() {
    active_ = false;
    // Not laser_->reset(), which would switch the beam on.
    laser_->unactivate();
    plateX = 0.0;
    throbbing = false;
    // A plate left counting or firing could never fire again while the
    // player stood on it: the restart clears both.
    countdown = kIdle;
    lasersActive = false;
}

void PressurePlate::stop() {
    active_ = false;
    throbbing = false;
    if (auto* a = laser_->get_node_as<LoopSound>("audio")) a->halt();
}

void PressurePlate::_physics_process(double delta) {
    if (!active_) return;
    // kIdle is a marker and not a time: it is never counted down, so the exact comparison holds,
    // and at 100 it cannot pass the firing test below.
    if (countdown != kIdle) countdown -= delta;
    game::PlayerApi* p = player();
    eng::Node2D* pn = playerNode();
    if (!p || !pn) return;
    const double d = (pn->get_global_position() - get_global_position()).length();
    if (d < kReach) {
        const bool dashing = p->is_dashing();
        if (countdown == kIdle && !lasersActive && !dashing) {
            countdown = kDelay;
            sound("lever");
            pressAnimation = "activate";
        }
        // A dash holds back the press and the shot but not the countdown: if the 0.5 s run out
        // mid-dash, the beam fires on the first step after it, provided the player is still in
        // reach.
        if (countdown <= kTimeEps && !lasersActive && !dashing) {
            countdown = kIdle;
            lasersActive = true;
            laser_->activate();
            plateX = -2.0;
        }
    } else {
        countdown = kIdle;
        if (lasersActive) {
            laser_->unactivate();
            lasersActive = false;
            plateX = 0.0;
        }
    }
}

void PressurePlate::draw(eng::DrawList& dl) {
    const eng::Color c = lasersActive ? eng::Color{1.0f, 0.2f, 0.1f, 1.0f}
                       : countdown != kIdle ? eng::Color{1.0f, 0.8f, 0.2f, 1.0f}
                       : active_ ? eng::Color{0.5f, 0.6f, 0.5f, 1.0f}
                                : eng::Color{0.3f, 0.3f, 0.3f, 1.0f};
    drawBlock(dl, {{plateX, -14}, {6, 28}}, {0.2f, 0.2f, 0.22f, 1.0f}, c);
}

}  // namespace world
