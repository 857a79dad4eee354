/*
 * Turns a node's world position into a point on screen and grows a fading ring from it. activate()
 * fixes the point and restarts the clock, _physics_process() derives size from the elapsed steps,
 * and draw() reads center and size until deactivate() ends the wave.
 */
#include "world/props/shock_wave.hpp"

#include <cmath>

#include "game/camera_api.hpp"
#include "game/services.hpp"

namespace world {

ShockWave::ShockWave() : eng::Node2D("wave") {
    visible = false;
    z_index = 100;
}

void ShockWave::activate(eng::Node2D* source) {
    if (active || !source) return;
    copying = true;
    // The source's place on screen: the camera's view centred on its centre.
    eng::Vec2 origin;
    if (game::CameraApi* c = game::services().camera()) origin = c->screenCenter() - kScreen * 0.5;
    eng::Vec2 onScreen = source->get_global_position() - origin;
    // Stored y counts upwards: a source a quarter of the way down gets 0.75, and draw() flips it
    // back.
    center = {onScreen.x / kScreen.x, std::abs(1.0 - onScreen.y / kScreen.y)};
    active = true;
    aliveFor = 0.0;
    steps_ = 0.0;
    // With the node at the view's top left corner, draw() can use screen positions as local ones.
    set_global_position(origin);
}

void ShockWave::deactivate() {
    copying = false;
    active = false;
    visible = false;
}

void ShockWave::_physics_process(double delta) {
    if (!active) return;
    // Twice the frame time a step, counted in whole steps.
    steps_ += ticksOf(delta);
    aliveFor = 2.0 * steps_ / kStepsPerSecond;
    if (past(steps_ * 2, stepsOf(kDelay))) {
        visible = true;
        // Size runs from 0 to 1 screen height, and the ring's alpha falls from 0.6 to 0 with it.
        size = aliveFor - kDelay;
    }
    if (past(steps_ * 2, stepsOf(kEnd))) deactivate();
}

void ShockWave::draw(eng::DrawList& list) {
    if (!active) return;
    eng::Vec2 c{center.x * kScreen.x, (1.0 - center.y) * kScreen.y};
    double r = size * kScreen.y;
    std::vector<eng::Vec2> ring;
    for (int i = 0; i < 48; ++i) ring.push_back(c + eng::Vec2::from_angle(i * eng::TAU / 48) * r);
    list.polyline(ring, {1.0f, 1.0f, 1.0f, float(0.6 * (1.0 - size))}, 6.0, true);
}

}  // namespace world
