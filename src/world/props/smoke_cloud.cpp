/*
 * Tells the player and other smoke-aware owners when they enter or leave the cloud. Area contacts
 * arrive in entered() and left(), which keep inside_ up to date and pass on only the changes it
 * reports. start() and stop() switch the contacts, the cloud layer and the picture together, and
 * stop() also releases everyone still inside.
 */
#include "world/props/smoke_cloud.hpp"

#include <cmath>

#include "game/player_api.hpp"
#include "game/types.hpp"

namespace world {

namespace {
void tellIn(eng::Node* owner) {
    if (auto* p = game::api<game::PlayerApi>(owner)) p->inSmoke();
    else if (auto* s = game::api<game::SmokeAwareApi>(owner)) s->inSmoke();
}
void tellOut(eng::Node* owner) {
    if (auto* p = game::api<game::PlayerApi>(owner)) p->outSmoke();
    else if (auto* s = game::api<game::SmokeAwareApi>(owner)) s->outSmoke();
}
// Accepts the same two interfaces that tellIn() and tellOut() serve, so no owner is recorded in
// inside_ that could not be told.
bool hidesFromSight(eng::Node* owner) {
    return game::api<game::PlayerApi>(owner) || game::api<game::SmokeAwareApi>(owner);
}
}  // namespace

SmokeCloud::SmokeCloud() : PooledCloud("smoke", eng::Shape2D::circle(kRadius), kMask, false) {
    z_index = 12;
    stop();
}

// A cloud starts stopped when it first enters the scene.
void SmokeCloud::_ready() {
    if (!active) stop();
}

void SmokeCloud::start() {
    beginLife(kLifeSteps);
    active = true;
    visible = true;
    area_->set_monitoring(true);
    area_->set_monitorable(true);
    area_->set_collision_layer(game::layer::CLOUDS);
}

void SmokeCloud::stop() {
    active = false;
    visible = false;
    area_->set_monitoring(false);
    area_->set_collision_layer(0);
    // With active already false, left() ignores any further exits, so the owners still inside must
    // be told here. takeAll() empties the record for the next start.
    for (eng::Node* owner : inside_.takeAll()) tellOut(owner);
}

void SmokeCloud::alert() { alertLevel(); }

void SmokeCloud::entered(eng::Area2D* a) {
    if (!active || !a) return;
    eng::Node* owner = a->get_owner();
    if (!owner || !hidesFromSight(owner)) return;
    if (inside_.enter(owner)) tellIn(owner);
}

void SmokeCloud::left(eng::Area2D* a) {
    if (!active || !a) return;
    eng::Node* owner = a->get_owner();
    if (!owner || !hidesFromSight(owner)) return;
    if (inside_.leave(owner)) tellOut(owner);
}

void SmokeCloud::draw(eng::DrawList& list) {
    if (!active) return;
    // Thick in the middle, a ragged rim, thinning in its last seconds.
    float fade = float(eng::clamp(secondsLeft() / 3.0, 0.0, 1.0));
    std::vector<eng::Vec2> rim;
    for (int i = 0; i < 24; ++i) {
        // The rim wavers between 84 and 100 percent of kRadius, 92.4 to 110 units, and shifts
        // slowly as the animation steps on.
        double r = kRadius * (0.92 + 0.08 * std::sin(i * 2.7 + anim_.steps * 0.02));
        rim.push_back(eng::Vec2::from_angle(i * eng::TAU / 24) * r);
    }
    // Fade stays at 1 until three seconds remain; with 1.5 s left it is 0.5.
    list.polygon(rim, {0.55f, 0.57f, 0.6f, 0.55f * fade});
    list.circle({0, 0}, kRadius * 0.6, {0.7f, 0.72f, 0.75f, 0.6f * fade});
    list.polyline(rim, {0.85f, 0.86f, 0.9f, 0.8f * fade}, 2.0, true);
}

}  // namespace world
