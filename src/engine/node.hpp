#pragma once
// The scene tree's node. Nodes own their children; the tree walks them in
// order for ready, physics and frame callbacks. Freeing and adding from a
// callback is queued and applied at the end of the step, so a list being
// walked never changes under the walker. Keep references across frames as
// NodeRef, which sees a freed node as gone.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.hpp"
#include "engine/signal.hpp"

namespace eng {

class SceneTree;
struct InputEvent;

enum class PauseMode { Inherit, Stop, Process };

class Node {
public:
    explicit Node(std::string name = "Node");
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // What scripts test to tell kinds apart ("Player", "Monster", "Door", ...).
    virtual std::string get_class() const { return "Node"; }
    // Name lookups use name(); a few kinds answer another name to get_name().
    virtual std::string get_name() const { return name_; }
    const std::string& name() const { return name_; }
    void set_name(std::string n);

    // --- tree ---
    Node* get_parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    int get_child_count() const { return int(children_.size()); }
    Node* get_child(int i) const;
    int get_index() const;
    // Adds at once when outside a step (or the tree is absent); inside a step
    // the child is attached at the end of the step. Returns the raw child.
    Node* add_child(std::unique_ptr<Node> child);
    template <typename T, typename... A>
    T* make_child(A&&... args) {
        auto p = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = p.get();
        add_child(std::move(p));
        return raw;
    }
    // Detaches and hands ownership back (no free).
    std::unique_ptr<Node> remove_child(Node* child);
    void move_child(Node* child, int to_index);
    // Moves this node under another parent, keeping it alive.
    void reparent(Node* new_parent);
    // "a/b/c", "../x", "/root/global"; nullptr when absent.
    Node* get_node(std::string_view path) const;
    template <typename T>
    T* get_node_as(std::string_view path) const { return dynamic_cast<T*>(get_node(path)); }
    bool has_node(std::string_view path) const { return get_node(path) != nullptr; }
    Node* find_child(std::string_view name, bool recursive = true) const;
    std::string get_path() const;
    bool is_ancestor_of(const Node* n) const;
    bool is_inside_tree() const { return tree_ != nullptr; }
    SceneTree* get_tree() const { return tree_; }

    // Frees at the end of the step (children too). Safe to call twice.
    void queue_free();
    bool is_queued_for_deletion() const { return queued_free_; }

    // --- callbacks ---
    virtual void _enter_tree() {}
    virtual void _ready() {}
    virtual void _exit_tree() {}
    virtual void _physics_process(double /*delta*/) {}
    virtual void _process(double /*delta*/) {}
    // Input events, last child first; call get_tree()->set_input_as_handled()
    // to keep the event from the nodes after this one.
    virtual void _input(const InputEvent& /*event*/) {}
    // A node with its callbacks switched off leaves the tree's walk and
    // costs a step nothing; switched on inside a pass, it still runs in
    // that pass if the walk has not passed it yet.
    void set_process(bool on);
    void set_physics_process(bool on);
    bool is_processing() const { return process_; }
    bool is_physics_processing() const { return physics_process_; }
    void set_process_input(bool on) { process_input_ = on; }
    bool is_processing_input() const { return process_input_; }
    void set_pause_mode(PauseMode m) { pause_mode_ = m; }
    PauseMode pause_mode() const { return pause_mode_; }
    // True when this node's callbacks run in the current pause state.
    bool can_process() const;
    bool is_ready() const { return ready_done_; }
    // Runs _ready again the next time the node enters the tree.
    void request_ready() { ready_done_ = false; }

    // --- groups ---
    void add_to_group(const std::string& g);
    void remove_from_group(const std::string& g);
    bool is_in_group(const std::string& g) const;
    const std::vector<std::string>& groups() const { return groups_; }

    // Identity for handles.
    uint64_t generation() const { return generation_; }

    // Kind tests for the hot paths, where a dynamic_cast per ancestor costs
    // more than the work itself.
    bool is_node2d() const { return kind_ & kNode2D; }
    bool is_canvas_layer() const { return kind_ & kCanvasLayer; }
    bool is_camera2d() const { return kind_ & kCamera2D; }
    bool is_collision_object() const { return kind_ & kCollisionObject; }
    bool is_collision_shape() const { return kind_ & kCollisionShape; }
    bool is_view_sleeper() const { return kind_ & kViewSleeper; }

    // Emitted just before the node leaves the tree for good.
    Signal<> tree_exiting;

    // Asked for by a reader of placements (the physics world): from now on
    // a change of the node's place, or its queueing for freeing, lists it
    // once with its tree (SceneTree::take_moved).
    void watch_placement() const { watched_ = true; }

protected:
    enum : uint8_t {
        kNode2D = 1,
        kCanvasLayer = 2,
        kCamera2D = 4,
        kCollisionObject = 8,
        kCollisionShape = 16,
        kHearsPlacement = 32,  // placement_marked() is called
        kViewSleeper = 64,  // a ViewSleeper
    };
    // This node moved or its chain changed: the global transforms kept at
    // it and below go stale. Reaches down only where something is kept.
    void placement_changed();
    // A kind with kHearsPlacement learns here that its kept global transform went stale.
    virtual void placement_marked() {}
    // Something a watcher reads here changed.
    void note_watched_change() {
        if (watched_) list_moved();
    }
    // A kind whose callbacks would do nothing in its present state (a
    // stopped timer, a sprite not playing) rests them: the node leaves the
    // tree's walk for those passes until it has work again. A kind rests
    // only callbacks of its own that it marks final, and only while they
    // are exact no-ops.
    void rest_passes(bool physics, bool process);
    bool is_resting() const { return resting_ != 0; }
    // A kind whose physics step, in its present state, only runs clocks on
    // naps: it rests that step (marked final, as for resting), and the
    // steps it misses are handed to missed_step() when it catches up: when
    // it wakes, or when it asks before reading what they change. Waking
    // gives back the rests it had before the nap.
    // It wakes caught up by itself before the tree pauses, before its branch
    // moves, leaves the tree or is queued for freeing, and when its physics
    // step is switched off. Called from its own physics step.
    void nap();
    // Naps the frame step the same way, from anywhere: it misses the frame
    // passes from the next one the tree has not run it in.
    void nap_process();
    void wake_from_nap();
    void catch_up_nap() const;
    bool is_napping() const { return nap_from_ != 0; }
    virtual void missed_step(double /*delta*/) {}

private:
    friend class SceneTree;
    friend class Node2D;  // marks its chain on the way up
    // What the tree's passes have to call here: a bit per callback the
    // node's class overrides. Known once the node is complete, when it is
    // first attached (or made the root).
    enum : uint8_t { kWorksPhysics = 1, kWorksProcess = 2, kWorksInput = 4, kWorkUnknown = 0x80 };
    void classify_work();
    // Has a callback of a pass that is switched on: counted in workers_.
    bool works_now() const {
        const uint8_t w = work_ & ~resting_;
        return !(work_ & kWorkUnknown) && (((w & kWorksPhysics) && physics_process_) || ((w & kWorksProcess) && process_));
    }
    void switch_pass(bool& flag, bool on);
    void begin_nap();
    void work_changed(bool worked);
    // Nodes in this branch, itself included, that override a pass callback:
    // the tree's walk skips branches with none.
    void attach_to(Node* parent);
    // Attaches a child as the last one: counts, place and the tree's walk.
    Node* adopt(std::unique_ptr<Node> child);
    void renumber_children(size_t from);
    void detach_counts();
    void set_tree_recursive(SceneTree* t);
    void propagate_ready();
    void propagate_exit();
    void list_moved();
    void unlist_moved();

    std::string name_;
    // The place among the parent's children, kept with every change of them.
    int index_ = -1;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::string> groups_;
    SceneTree* tree_ = nullptr;
    uint64_t generation_;
    PauseMode pause_mode_ = PauseMode::Inherit;
    bool process_ = true;
    bool physics_process_ = true;
    bool process_input_ = true;
    bool queued_free_ = false;
    bool ready_done_ = false;
    // The pass bits of the callbacks the kind rests.
    uint8_t resting_ = 0;
    uint8_t work_ = kWorkUnknown;
    int workers_ = 0;
    // Nodes in this branch, itself included, whose class takes input events.
    int listeners_ = 0;
    // Napping nodes in this branch, itself included.
    int nappers_ = 0;
    // While napping: the first pass it has not been handed yet (passes of
    // either kind are counted by the step they belong to).
    mutable uint64_t nap_from_ = 0;
    bool nap_process_ = false;  // it naps its frame step, not its physics step
    uint8_t nap_rested_ = 0;    // what it rested before the nap
    // The walk list that holds this node (the tree's count of lists made).
    uint64_t listed_in_ = 0;
    // Listed among the tree's idle entries (it stopped working while listed).
    bool idle_listed_ = false;
    // The pass it last stopped working in, while listed (its low 32 bits,
    // so the node keeps its size).
    uint32_t idle_since_ = 0;
    // The pass that had already reached this node when it was queued for freeing.
    uint64_t free_pass_ = 0;
    // Some node was queued for freeing and stayed (the root, one queued
    // outside a tree or detached before the flush): from then on every pass
    // looks for queued ancestors.
    static inline bool stray_frees_ = false;

    // What a walk up the tree reads of each node, side by side and next to
    // a 2D node's own fields, so that a walk touches few cache lines.
    Node* parent_ = nullptr;

protected:
    uint8_t kind_ = 0;
    // A 2D node's global transform is kept until a node on its chain moves
    // or the chain changes. Every node between a kept one and its space's
    // edge has clean_below_, so a change finds what it makes stale.
    mutable bool global_clean_ = false;
    mutable bool clean_below_ = false;

private:
    mutable bool watched_ = false;
    int moved_at_ = -1;  // the place in the tree's moved list, while listed
};

// A weak handle: get() answers nullptr once the node is freed, even if its
// memory is reused by a new node.
template <typename T = Node>
class NodeRef {
public:
    NodeRef() = default;
    NodeRef(std::nullptr_t) {}
    NodeRef(T* n) : ptr_(n), gen_(n ? n->generation() : 0), seen_(nodes_destroyed) {}
    T* get() const { return (ptr_ && node_still_alive(ptr_, gen_, seen_)) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const NodeRef& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { ptr_ = nullptr; gen_ = 0; }
    template <typename U>
    NodeRef<U> as() const { return NodeRef<U>(dynamic_cast<U*>(get())); }

private:
    T* ptr_ = nullptr;
    uint64_t gen_ = 0;
    mutable uint64_t seen_ = 0;
};

bool is_instance_valid(const Node* n);
// Grows each time a node is destroyed: walkers holding raw pointers check it
// to know whether they must re-validate.
uint64_t node_destroy_count();
// Grows each time any parent gains, loses or reorders children (or one of
// them is renamed): a walk list or a path looked up at one value is still
// right while the value stays.
uint64_t node_structure_version();
void note_structure_change();

}  // namespace eng
