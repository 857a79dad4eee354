/*
 * Tracks the cameras inside trees, smooths their positions and turns a view size into a visible
 * world rect and a transform. Data runs from the node's global position through update_scroll to
 * get_visible_rect, which adds offset and limits; the screen centre, the transform and both point
 * mappings derive from that rect. Changes call note_view_change so that the view's waiters hear of
 * them.
 */
#include "engine/camera.hpp"

#include <algorithm>
#include <vector>

#include "engine/scene_tree.hpp"
#include "engine/view_scaler.hpp"

namespace eng {

namespace {
// Cameras inside a tree (few), so finding the current one is cheap.
std::vector<Camera2D*>& live_cameras() {
    // One list serves all trees, so users of it must compare get_tree().
    static std::vector<Camera2D*> v;
    return v;
}
}  // namespace

// Zoom is a divisor in get_view_transform, so zero or negative axes are replaced by 1, each on its
// own.
Vec2 Camera2D::safe_zoom() const {
    return {zoom_.x > 0.0 ? zoom_.x : 1.0, zoom_.y > 0.0 ? zoom_.y : 1.0};
}

namespace {
template <typename T>
void change_view_input(T& field, const T& v) {
    field = v;
    note_view_change();
}
}  // namespace

void Camera2D::set_offset(Vec2 o) { change_view_input(offset_, o); }
void Camera2D::set_zoom(Vec2 z) { change_view_input(zoom_, z); }
void Camera2D::set_smoothing_enabled(bool on) { change_view_input(smoothing_enabled_, on); }
void Camera2D::set_limit_left(int v) { change_view_input(limit_left_, v); }
void Camera2D::set_limit_top(int v) { change_view_input(limit_top_, v); }
void Camera2D::set_limit_right(int v) { change_view_input(limit_right_, v); }
void Camera2D::set_limit_bottom(int v) { change_view_input(limit_bottom_, v); }

// The target moved: the view may follow it.
void Camera2D::placement_marked() { note_view_change(); }

// Clears the flag only on cameras of the same tree; other trees keep their current camera.
void Camera2D::make_current() {
    note_view_change();
    for (Camera2D* c : live_cameras())
        if (c != this && c->get_tree() == get_tree()) c->current_ = false;
    current_ = true;
}

// No other camera is promoted, so the tree may be left without a current one.
void Camera2D::clear_current() {
    current_ = false;
    note_view_change();
}

// Outside a tree only the flag is stored; _enter_tree later sees it and calls make_current to
// displace the others.
void Camera2D::set_current(bool on) {
    note_view_change();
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
    // Makes the view start on the target instead of gliding from an old smoothed position.
    first_ = true;
    note_view_change();
}

Camera2D::~Camera2D() {
    note_view_change();
    auto& v = live_cameras();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// current_ is kept, so a camera that re-enters a tree takes over as current again.
void Camera2D::_exit_tree() {
    note_view_change();
    auto& v = live_cameras();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Camera2D::reset_smoothing() {
    smoothed_ = get_camera_position();
    first_ = false;
    note_view_change();
}

void Camera2D::update_scroll(double delta) {
    note_view_change();
    Vec2 target = get_camera_position();
    if (first_ || !smoothing_enabled_) {
        smoothed_ = target;
        first_ = false;
        return;
    }
    // Speed 5 with a 0.1 s frame covers half the remaining way; a 0.5 s frame gives 2.5, clamped
    // to 1 so the view lands on the target without overshooting.
    double c = clamp(smoothing_speed_ * delta, 0.0, 1.0);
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
    Vec2 base = (smoothing_enabled_ && !first_) ? smoothed_ : get_camera_position();
    Vec2 pos = base + offset_ - size * 0.5;
    // Limits: the visible rect stays inside them; a rect wider than the
    // limits keeps its left/top edge on them.
    if (pos.x + size.x > limit_right_) pos.x = limit_right_ - size.x;
    // Left is tested after right so that it wins. With limits 0 to 1000 and a width of 1280, the
    // right limit moves x to -280, then this line sets it to 0.
    if (pos.x < limit_left_) pos.x = limit_left_;
    if (pos.y + size.y > limit_bottom_) pos.y = limit_bottom_ - size.y;
    if (pos.y < limit_top_) pos.y = limit_top_;
    return {pos, size};
}

// Scales by 1 / zoom and places the visible centre mid-view. With zoom 2, view width 640 and
// centre x 1000, origin x is 320 - 500 = -180, so world x 1000 maps to 500 - 180 = 320.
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
