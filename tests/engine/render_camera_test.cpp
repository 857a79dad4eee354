#include <gtest/gtest.h>

#include "engine/camera.hpp"
#include "engine/scene_tree.hpp"
#include "engine/view_scaler.hpp"

using namespace eng;

namespace {
const Vec2 kView{416, 825};
bool near(Vec2 a, Vec2 b, double eps = 1e-9) { return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps; }
}  // namespace

TEST(RenderCamera, ScreenWorldRoundTripWithZoomAndOffset) {
    SceneTree tree;
    auto* cam = tree.root()->make_child<Camera2D>("cam");
    cam->set_position({704, 300});
    cam->set_offset({-30, 12});
    cam->set_zoom({2, 2});  // shows twice as much world
    // The view centre shows the camera position plus offset.
    EXPECT_TRUE(near(cam->screen_to_world({208, 412.5}, kView), {674, 312}));
    // A view pixel spans two world pixels.
    EXPECT_TRUE(near(cam->screen_to_world({0, 0}, kView), {674 - 416, 312 - 825}));
    for (Vec2 w : {Vec2{0, 0}, Vec2{704, 300}, Vec2{-512.5, 1234.25}}) {
        Vec2 back = cam->screen_to_world(cam->world_to_screen(w, kView), kView);
        EXPECT_TRUE(near(back, w, 1e-9));
    }
    cam->set_zoom({0.85, 0.85});
    Vec2 s = cam->world_to_screen({674 + 85, 312}, kView);
    EXPECT_NEAR(s.x, 308.0, 1e-9);
    // A zero zoom counts as 1 rather than dividing by zero.
    cam->set_zoom({0, 0});
    EXPECT_TRUE(near(cam->world_to_screen({674, 312}, kView), {208, 412.5}));
}

TEST(RenderCamera, FollowsItsParentAndDefaultsToTheScalerView) {
    SceneTree tree;
    auto* player = tree.root()->make_child<Node2D>("player");
    player->set_position({100, 200});
    auto* cam = player->make_child<Camera2D>("camera");
    cam->set_position({0, -50});
    EXPECT_TRUE(near(cam->get_camera_screen_center(), {100, 150}));
    Vec2 vs = view_scaler().view_size_f();
    EXPECT_TRUE(near(cam->world_to_screen({100, 150}), vs * 0.5));
}

TEST(RenderCamera, LimitsKeepTheViewInside) {
    SceneTree tree;
    auto* cam = tree.root()->make_child<Camera2D>("cam");
    cam->set_limit_left(-515);
    cam->set_limit_right(515);
    cam->set_limit_top(-675);
    cam->set_limit_bottom(675);
    cam->set_position({-1000, 0});
    EXPECT_NEAR(cam->get_camera_screen_center(kView).x, -515 + 208, 1e-9);
    cam->set_position({1000, 1000});
    EXPECT_TRUE(near(cam->get_camera_screen_center(kView), {515 - 208, 675 - 412.5}));
    // Offsets are limited too (a shake cannot show past the edge).
    cam->set_position({515 - 208, 0});
    cam->set_offset({50, 0});
    EXPECT_NEAR(cam->get_camera_screen_center(kView).x, 515 - 208, 1e-9);
    // Limits narrower than the view pin its top-left edge.
    cam->set_limit_left(0);
    cam->set_limit_right(100);
    EXPECT_NEAR(cam->get_visible_rect(kView).position.x, 0.0, 1e-9);
}

TEST(RenderCamera, SmoothingGlidesAndSnaps) {
    SceneTree tree;
    auto* target = tree.root()->make_child<Node2D>("t");
    auto* cam = target->make_child<Camera2D>("cam");
    cam->set_smoothing_enabled(true);
    cam->set_smoothing_speed(5.0);
    cam->update_scroll(1.0 / 60);  // first frame snaps
    EXPECT_TRUE(near(cam->get_smoothed_position(), {0, 0}));
    target->set_position({120, 0});
    cam->update_scroll(0.1);  // half of the way at speed 5 x 0.1 s
    EXPECT_NEAR(cam->get_smoothed_position().x, 60.0, 1e-9);
    EXPECT_NEAR(cam->get_camera_screen_center(kView).x, 60.0, 1e-9);
    cam->update_scroll(10.0);  // never overshoots
    EXPECT_NEAR(cam->get_smoothed_position().x, 120.0, 1e-9);
    target->set_position({0, 0});
    cam->reset_smoothing();
    EXPECT_NEAR(cam->get_camera_screen_center(kView).x, 0.0, 1e-9);
    cam->set_smoothing_enabled(false);
    target->set_position({33, 44});
    cam->update_scroll(1.0 / 60);
    EXPECT_TRUE(near(cam->get_smoothed_position(), {33, 44}));
    // Smoothing follows the tree's frames (scaled time), not real time.
    cam->set_smoothing_enabled(true);
    target->set_position({93, 44});
    tree.set_time_scale(0.01);
    tree.step();
    EXPECT_NEAR(cam->get_smoothed_position().x, 33 + 60 * 5.0 * 0.01 / 60, 1e-6);
}

TEST(RenderCamera, OneCurrentCameraPerTree) {
    SceneTree tree;
    auto* a = tree.root()->make_child<Camera2D>("a");
    auto* b = tree.root()->make_child<Camera2D>("b");
    EXPECT_EQ(Camera2D::get_current(&tree), nullptr);
    a->make_current();
    EXPECT_EQ(Camera2D::get_current(&tree), a);
    b->make_current();
    EXPECT_FALSE(a->is_current());
    EXPECT_EQ(Camera2D::get_current(&tree), b);
    // A camera flagged current before it enters takes over on entering.
    auto c = std::make_unique<Camera2D>("c");
    c->set_current(true);
    Camera2D* raw = c.get();
    tree.root()->add_child(std::move(c));
    EXPECT_EQ(Camera2D::get_current(&tree), raw);
    EXPECT_FALSE(b->is_current());
    // A freed current camera leaves none (no dangling pointer).
    raw->queue_free();
    tree.step();
    EXPECT_EQ(Camera2D::get_current(&tree), nullptr);
    // Without a camera, view and world are the same.
    EXPECT_TRUE(near(view_to_world(&tree, {5, 6}), {5, 6}));
    b->make_current();
    b->set_position({1000, 0});
    EXPECT_TRUE(near(view_to_world(&tree, view_scaler().view_size_f() * 0.5), {1000, 0}));
    EXPECT_TRUE(near(world_to_view(&tree, {1000, 0}), view_scaler().view_size_f() * 0.5));
}
