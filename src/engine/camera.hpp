#pragma once
// The view's camera. Its target is the node's global position; with
// smoothing on, the smoothed position glides toward the target each frame
// (speed x frame time of the remaining way). The screen centre is the
// smoothed position plus `offset`, kept inside the limits. Zoom is world
// pixels per view pixel: 2 shows twice as much of the world, 0.85 moves in.
// Shakes are built by the game on top of `offset`.
//
// One camera of a tree is current: the renderer views the world through it,
// and input maps view points to world points through it.
#include "engine/node2d.hpp"

namespace eng {

class Camera2D : public Node2D {
public:
    explicit Camera2D(std::string name = "Camera2D") : Node2D(std::move(name)) { kind_ |= kCamera2D | kHearsPlacement; }
    ~Camera2D() override;
    std::string get_class() const override { return "Camera2D"; }

    static constexpr int kNoLimit = 10000000;

    // What the visible rect is made of: each change is told to the view's
    // waiters (note_view_change).
    Vec2 get_offset() const { return offset_; }  // world pixels, added after smoothing
    void set_offset(Vec2 o);
    Vec2 get_zoom() const { return zoom_; }  // world pixels per view pixel; values <= 0 count as 1
    void set_zoom(Vec2 z);
    bool is_smoothing_enabled() const { return smoothing_enabled_; }
    void set_smoothing_enabled(bool on);
    double get_smoothing_speed() const { return smoothing_speed_; }
    void set_smoothing_speed(double s) { smoothing_speed_ = s; }
    int get_limit_left() const { return limit_left_; }
    int get_limit_top() const { return limit_top_; }
    int get_limit_right() const { return limit_right_; }
    int get_limit_bottom() const { return limit_bottom_; }
    void set_limit_left(int v);
    void set_limit_top(int v);
    void set_limit_right(int v);
    void set_limit_bottom(int v);

    // Becomes the tree's current camera (the others stop being current).
    void make_current();
    void clear_current();
    bool is_current() const { return current_; }
    // Sets the flag before the camera enters a tree (as a scene would).
    void set_current(bool on);

    // The target: the global position.
    Vec2 get_camera_position() const { return get_global_position(); }
    // The smoothed position (before offset and limits).
    Vec2 get_smoothed_position() const { return smoothed_; }
    // Centre of what the view shows, in world pixels: smoothed + offset,
    // inside the limits. The view size defaults to the view scaler's.
    Vec2 get_camera_screen_center() const;
    Vec2 get_camera_screen_center(Vec2 view_size) const;
    // The world rectangle the view shows.
    Rect2 get_visible_rect(Vec2 view_size) const;

    // Snaps the smoothed position to the target.
    void reset_smoothing();
    // One frame of smoothing (called from _process; public for tests).
    void update_scroll(double delta);

    // world -> view pixels and back, for a view of `view_size`.
    Transform2D get_view_transform(Vec2 view_size) const;
    Vec2 world_to_screen(Vec2 world, Vec2 view_size) const;
    Vec2 screen_to_world(Vec2 screen, Vec2 view_size) const;
    Vec2 world_to_screen(Vec2 world) const;
    Vec2 screen_to_world(Vec2 screen) const;

    // The tree's current camera, or nullptr.
    static Camera2D* get_current(const SceneTree* tree);

    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;

protected:
    void placement_marked() override;

private:
    Vec2 safe_zoom() const;
    Vec2 offset_;
    Vec2 zoom_{1.0, 1.0};
    bool smoothing_enabled_ = false;
    double smoothing_speed_ = 5.0;
    int limit_left_ = -kNoLimit;
    int limit_top_ = -kNoLimit;
    int limit_right_ = kNoLimit;
    int limit_bottom_ = kNoLimit;
    Vec2 smoothed_;
    bool current_ = false;
    bool first_ = true;
};

// The node as a Camera2D, or null; no RTTI.
inline Camera2D* as_camera2d(Node* n) { return n && n->is_camera2d() ? static_cast<Camera2D*>(n) : nullptr; }

// View-space to world-space through the tree's current camera (identity
// without one), for input and hit tests.
Vec2 view_to_world(const SceneTree* tree, Vec2 view_point);
Vec2 world_to_view(const SceneTree* tree, Vec2 world_point);

}  // namespace eng
