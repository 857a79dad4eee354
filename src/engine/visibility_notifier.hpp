#pragma once
// Reports when a rectangle of the world comes into the current camera's view
// and when it leaves it. Decorations switch their per-step work on and off
// with it, so that only what the player can see costs anything. It checks
// once a physics step, whatever its parent's processing; without a camera the
// view is the rectangle at the world's origin.
#include "engine/node2d.hpp"
#include "engine/signal.hpp"

namespace eng {

class VisibilityNotifier2D : public Node2D {
public:
    explicit VisibilityNotifier2D(std::string name = "VisibilityNotifier2D", Rect2 r = {-10, -10, 20, 20})
        : Node2D(std::move(name)), rect(r) {}
    std::string get_class() const override { return "VisibilityNotifier2D"; }

    Rect2 rect;  // local

    Signal<> screen_entered;
    Signal<> screen_exited;

    bool is_on_screen() const { return on_screen_; }
    // The rectangle in world space (its bounding box under the global transform).
    Rect2 global_rect() const;
    // Compares with the view now and reports a change (also run every step).
    void check();

    void _physics_process(double delta) override;
    void _exit_tree() override;

private:
    bool on_screen_ = false;
};

}  // namespace eng
