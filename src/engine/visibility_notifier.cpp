#include "engine/visibility_notifier.hpp"

#include <algorithm>

#include "engine/camera.hpp"
#include "engine/view_scaler.hpp"

namespace eng {

Rect2 VisibilityNotifier2D::global_rect() const {
    Transform2D t = get_global_transform();
    Vec2 c[4] = {t.xform(rect.position), t.xform({rect.end().x, rect.position.y}), t.xform(rect.end()),
                 t.xform({rect.position.x, rect.end().y})};
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo, hi - lo};
}

void VisibilityNotifier2D::check() {
    const Vec2 view = view_scaler().view_size_f();
    Rect2 seen{{0, 0}, view};
    if (Camera2D* cam = Camera2D::get_current(get_tree())) seen = cam->get_visible_rect(view);
    const bool now = is_inside_tree() && seen.intersects(global_rect());
    if (now == on_screen_) return;
    on_screen_ = now;
    if (now) screen_entered.emit();
    else screen_exited.emit();
}

void VisibilityNotifier2D::_physics_process(double) { check(); }

void VisibilityNotifier2D::_exit_tree() {
    // Silent: the owner may be leaving too. The next entry reports afresh.
    on_screen_ = false;
}

}  // namespace eng
