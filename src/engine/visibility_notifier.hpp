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
// A step with sleepers reports exactly what it would without them. Other
// kinds whose step does nothing while they are out of view sleep the same
// way (ViewSleeper).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/node2d.hpp"
#include "engine/signal.hpp"

namespace eng {

class SceneTree;
class Camera2D;

// What a kind that sleeps out of view keeps: the tree whose sleepers hold
// it and the world rect it is filed by. The kind rests its passes while
// filed and works again in view_met().
class ViewSleeper {
public:
    bool is_sleeping() const { return filed_ != nullptr; }

protected:
    ViewSleeper() = default;
    virtual ~ViewSleeper();
    // Files it with the node's tree by a world rect (again if it moved).
    // A camera-bound sleeper's rect holds only while the current camera is
    // the plain one it was filed under: another camera, or that one turning
    // unplain, wakes it.
    void file_asleep(Node& self, const Rect2& at, bool camera_bound = false);
    // The current camera when its zoom is the same both ways and above 0 and
    // the view is at least the base view (so it shows the base view times
    // the zoom, or more); else null.
    static const Camera2D* plain_camera(const SceneTree* tree);
    // Takes it out of its tree's sleepers; false when it was not filed.
    bool unfile();
    // Its place changed: if it is still in the tree it is filed with, it
    // wakes (one being detached is unfiled as it leaves).
    void placement_moved(const Node& self);
    // The view may now meet it, or its branch is moving: it works again.
    virtual void view_met() = 0;
    // Lists it to be settled at the end of the step it entered in.
    void note_entered(Node& self);
    // Entered and not yet looked at: if its first look would only find it
    // out of the view `view` and file it asleep, it is filed now.
    virtual void sleep_if_unseen(const Rect2& /*view*/) {}

private:
    friend class NotifierSleepers;
    SceneTree* filed_ = nullptr;
    Rect2 filed_at_;
    bool camera_bound_ = false;
};

class VisibilityNotifier2D : public Node2D, public ViewSleeper {
public:
    explicit VisibilityNotifier2D(std::string name = "VisibilityNotifier2D", Rect2 r = {-10, -10, 20, 20})
        : Node2D(std::move(name)), rect_(r) {
        kind_ |= kHearsPlacement | kViewSleeper;
    }
    ~VisibilityNotifier2D() override;
    std::string get_class() const override { return "VisibilityNotifier2D"; }

    // Local to the node.
    const Rect2& get_rect() const { return rect_; }
    void set_rect(Rect2 r);

    Signal<> screen_entered;
    Signal<> screen_exited;

    bool is_on_screen() const { return on_screen_; }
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
    void placement_marked() override { placement_moved(*this); }
    void view_met() override { wake(); }
    // Its first check would report nothing and sleep.
    void sleep_if_unseen(const Rect2& view) override;

private:
    void sleep(const Rect2& at);
    void wake();

    Rect2 rect_;
    bool on_screen_ = false;
    bool may_sleep_ = true;
};

// A tree's sleepers in a uniform grid by global rect, so a change of view
// wakes only those it comes to meet.
class NotifierSleepers {
public:
    void file(const SceneTree* tree, ViewSleeper* n, const Rect2& r);
    void unfile(ViewSleeper* n, const Rect2& r);
    // The view may have changed since the last look.
    bool view_stale() const { return seen_version_ != view_version_now(); }
    // Wakes the sleepers the tree's view meets now.
    void wake_in_view(const SceneTree* tree);
    // Wakes the sleepers in a branch about to move: like notifiers that never
    // sleep, they keep their old place in the walk until the walk is made anew.
    void wake_branch(Node* branch);
    bool empty() const { return filed_ == 0; }
    // A sleeper entered the tree: at the end of the step it goes to sleep
    // at once if the view misses it (a level's far ones, as it is added).
    void entered(Node& n, ViewSleeper* s) { entered_.push_back({NodeRef<Node>(&n), s}); }
    void settle_entered(const SceneTree* tree);

private:
    static uint64_t view_version_now();
    static constexpr double kCell = 512.0;
    // More cells than this and a rect is kept with the wide ones, looked at on every change.
    static constexpr int64_t kMaxCells = 64;
    // The cells a rect touches, or false when it goes with the wide ones.
    static bool cells(const Rect2& r, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1);
    static uint64_t key(int64_t x, int64_t y) { return (uint64_t(uint32_t(int32_t(x))) << 32) | uint32_t(int32_t(y)); }
    // The plain camera camera-bound sleepers were filed under.
    struct CameraSeen {
        const Camera2D* camera = nullptr;
        uint64_t generation = 0;
        bool operator==(const CameraSeen&) const = default;
    };
    static CameraSeen camera_now(const SceneTree* tree);
    std::unordered_map<uint64_t, std::vector<ViewSleeper*>> grid_;
    std::vector<ViewSleeper*> wide_;
    std::vector<ViewSleeper*> found_;
    // Camera-bound sleepers (also in the grid) and what they were filed under.
    std::vector<ViewSleeper*> bound_;
    CameraSeen bound_seen_;
    size_t filed_ = 0;
    std::vector<Node*> stack_;
    struct Entered {
        NodeRef<Node> node;
        ViewSleeper* sleeper;
    };
    std::vector<Entered> entered_;
    uint64_t seen_version_ = ~0ull;
    Rect2 seen_view_;
};

}  // namespace eng
