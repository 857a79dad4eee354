#include "engine/camera.hpp"

#include <algorithm>
#include <vector>

#include "engine/scene_tree.hpp"
#include "engine/view_scaler.hpp"

namespace eng {

namespace {
// Cameras inside a tree (few), so finding the current one is cheap.
std::vector<Camera2D*>& live_cameras() {
    static std::vector<Camera2D*> v;
    return v;
}
}  // namespace

Vec2 Camera2D::safe_zoom() const {
    return {zoom.x > 0.0 ? zoom.x : 1.0, zoom.y > 0.0 ? zoom.y : 1.0};
}

void Camera2D::make_current() {
    for (Camera2D* c : live_cameras())
        if (c != this && c->get_tree() == get_tree()) c->current_ = false;
    current_ = true;
}

void Camera2D::clear_current() { current_ = false; }

void Camera2D::set_current(bool on) {
    if (on && is_inside_tree()) make_current();
    else current_ = on;
}

Camera2D* Camera2D::get_current(const SceneTree* tree) {
    if (!tree) return nullptr;
    for (Camera2D* c : live_cameras())
        if (c->current_ && c->get_tree() == tree && !c->is_queued_for_deletion()) return c;
    return nullptr;
}

void Camera2D::_enter_tree() {
    auto& v = live_cameras();
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
    if (current_) make_current();
    first_ = true;
}

Camera2D::~Camera2D() {
    auto& v = live_cameras();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Camera2D::_exit_tree() {
    auto& v = live_cameras();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Camera2D::reset_smoothing() {
    smoothed_ = get_camera_position();
    first_ = false;
}

void Camera2D::update_scroll(double delta) {
    Vec2 target = get_camera_position();
    if (first_ || !smoothing_enabled) {
        smoothed_ = target;
        first_ = false;
        return;
    }
    double c = clamp(smoothing_speed * delta, 0.0, 1.0);
    smoothed_ = smoothed_ + (target - smoothed_) * c;
}

void Camera2D::_process(double delta) { update_scroll(delta); }

Vec2 Camera2D::get_camera_screen_center() const { return get_camera_screen_center(view_scaler().view_size_f()); }

Vec2 Camera2D::get_camera_screen_center(Vec2 view_size) const {
    return get_visible_rect(view_size).center();
}

Rect2 Camera2D::get_visible_rect(Vec2 view_size) const {
    Vec2 z = safe_zoom();
    Vec2 size{view_size.x * z.x, view_size.y * z.y};
    // Without smoothing the view follows the target at once.
    Vec2 base = (smoothing_enabled && !first_) ? smoothed_ : get_camera_position();
    Vec2 pos = base + offset - size * 0.5;
    // Limits: the visible rect stays inside them; a rect wider than the
    // limits keeps its left/top edge on them.
    if (pos.x + size.x > limit_right) pos.x = limit_right - size.x;
    if (pos.x < limit_left) pos.x = limit_left;
    if (pos.y + size.y > limit_bottom) pos.y = limit_bottom - size.y;
    if (pos.y < limit_top) pos.y = limit_top;
    return {pos, size};
}

Transform2D Camera2D::get_view_transform(Vec2 view_size) const {
    Vec2 z = safe_zoom();
    Vec2 center = get_camera_screen_center(view_size);
    Transform2D t;
    t.x = {1.0 / z.x, 0.0};
    t.y = {0.0, 1.0 / z.y};
    t.origin = {view_size.x * 0.5 - center.x / z.x, view_size.y * 0.5 - center.y / z.y};
    return t;
}

Vec2 Camera2D::world_to_screen(Vec2 world, Vec2 view_size) const { return get_view_transform(view_size).xform(world); }

Vec2 Camera2D::screen_to_world(Vec2 screen, Vec2 view_size) const {
    return get_view_transform(view_size).xform_inv(screen);
}

Vec2 Camera2D::world_to_screen(Vec2 world) const { return world_to_screen(world, view_scaler().view_size_f()); }
Vec2 Camera2D::screen_to_world(Vec2 screen) const { return screen_to_world(screen, view_scaler().view_size_f()); }

Vec2 view_to_world(const SceneTree* tree, Vec2 view_point) {
    Camera2D* c = Camera2D::get_current(tree);
    return c ? c->screen_to_world(view_point) : view_point;
}

Vec2 world_to_view(const SceneTree* tree, Vec2 world_point) {
    Camera2D* c = Camera2D::get_current(tree);
    return c ? c->world_to_screen(world_point) : world_point;
}

}  // namespace eng
