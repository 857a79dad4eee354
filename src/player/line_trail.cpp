/*
 * Records a node's world positions while the nearest Player ancestor moves, and fades the line in
 * place when he stops.
 */
#include "player/line_trail.hpp"

#include "player/player.hpp"

namespace player {

void LineTrail::_physics_process(double delta) {
    Player* p = nullptr;
    for (eng::Node* n = get_parent(); n && !p; n = n->get_parent()) p = dynamic_cast<Player*>(n);
    if (p && p->is_dead()) points.clear();
    // The line's own transform is undone so its points are world points.
    set_global_position({0.0, 0.0});
    set_global_rotation(0.0);
    if (p && (p->is_walking() || p->is_dashing())) {
        // An alpha below 1 means the old trail was fading; dropping it keeps the new one from
        // being joined to it.
        if (self_modulate.a < 1.0f) points.clear();
        self_modulate.a = 1.0f;
        trailLength = MAX_POINTS;
        if (eng::Node2D* t = targetPath.get()) points.push_back(t->get_global_position());
        while (int(points.size()) > trailLength) points.erase(points.begin());
    } else {
        self_modulate.a += float((0.0 - self_modulate.a) * std::min(1.0, 5.0 * delta));
    }
}

}  // namespace player
