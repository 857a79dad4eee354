#pragma once
// Reports when a rectangle of the world comes into the current camera's view
// and when it leaves it. Decorations switch their per-step work on and off
// with it, so that only what the player can see costs anything. It checks
// once a physics step, whatever its parent's processing; without a camera the
// view is the rectangle at the world's origin.
//
// One that is off screen and misses the view sleeps: it leaves the tree's
// walk, filed with its tree by its rectangle, and wakes when it moves, its
// rectangle or its place in the tree changes, or the view comes to meet it.
// A step with sleepers reports exactly what it would without them.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/node2d.hpp"
#include "engine/signal.hpp"

namespace eng {

class SceneTree;

class VisibilityNotifier2D : public Node2D {
public:
    explicit VisibilityNotifier2D(std::string name = "VisibilityNotifier2D", Rect2 r = {-10, -10, 20, 20})
        : Node2D(std::move(name)), rect_(r) {
        kind_ |= kHearsPlacement | kVisibilityNotifier;
    }
    ~VisibilityNotifier2D() override;
    std::string get_class() const override { return "VisibilityNotifier2D"; }

    // Local to the node.
    const Rect2& get_rect() const { return rect_; }
    void set_rect(Rect2 r);

    Signal<> screen_entered;
    Signal<> screen_exited;

    bool is_on_screen() const { return on_screen_; }
    bool is_sleeping() const { return filed_ != nullptr; }
    // False keeps it in the walk, checking every step.
    void set_may_sleep(bool on);
    // The rectangle in world space (its bounding box under the global transform).
    Rect2 global_rect() const;
    // Compares with the view now and reports a change (also run every step).
    void check();

    // The world rectangle the tree's view shows now.
    static Rect2 view_of(const SceneTree* tree);

    void _physics_process(double delta) final;
    void _enter_tree() override;
    void _exit_tree() override;

protected:
    void placement_marked() override;

private:
    friend class NotifierSleepers;
    void sleep(const Rect2& at);
    void wake();

    Rect2 rect_;
    bool on_screen_ = false;
    bool may_sleep_ = true;
    SceneTree* filed_ = nullptr;  // the tree whose sleepers hold it
    Rect2 filed_at_;
};

// A tree's sleeping notifiers in a uniform grid by global rect, so a change
// of view wakes only those it comes to meet.
class NotifierSleepers {
public:
    void file(VisibilityNotifier2D* n, const Rect2& r);
    void unfile(VisibilityNotifier2D* n, const Rect2& r);
    // The view may have changed since the last look.
    bool view_stale() const { return seen_version_ != view_version_now(); }
    // Wakes the sleepers the tree's view meets now.
    void wake_in_view(const SceneTree* tree);
    // Wakes the sleepers in a branch about to move: like notifiers that never
    // sleep, they keep their old place in the walk until the walk is made anew.
    void wake_branch(Node* branch);
    bool empty() const { return filed_ == 0; }

private:
    static uint64_t view_version_now();
    static constexpr double kCell = 512.0;
    // More cells than this and a rect is kept with the wide ones, looked at on every change.
    static constexpr int64_t kMaxCells = 64;
    // The cells a rect touches, or false when it goes with the wide ones.
    static bool cells(const Rect2& r, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1);
    static uint64_t key(int64_t x, int64_t y) { return (uint64_t(uint32_t(int32_t(x))) << 32) | uint32_t(int32_t(y)); }
    std::unordered_map<uint64_t, std::vector<VisibilityNotifier2D*>> grid_;
    std::vector<VisibilityNotifier2D*> wide_;
    std::vector<VisibilityNotifier2D*> found_;
    size_t filed_ = 0;
    std::vector<Node*> stack_;
    uint64_t seen_version_ = ~0ull;
    Rect2 seen_view_;
};

}  // namespace eng
