#pragma once
// The scene tree: the root node, the current scene, time, pause, and the
// queues of frees and adds applied at the end of each step.
//
// A step runs physics callbacks, the post-physics hooks, the tree's timers,
// then frame callbacks, over the tree in order (parents before children,
// children in index order); the walk sees the tree as it was when the pass
// began, and skips nodes freed or detached since. delta is the fixed
// step times the time scale; unscaled_delta() is the real step for counters
// that run in real time.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.hpp"
#include "engine/signal.hpp"

namespace eng {

class NotifierSleepers;

// A free-standing one-shot delay of the tree (create_timer). It counts game
// time; while the tree is paused it waits unless it runs always or its owner
// runs in the pause. A freed owner drops it without firing.
class SceneTreeTimer {
public:
    double time_left = 0.0;
    bool process_always = false;
    Signal<> timeout;
    bool is_done() const { return done_; }
    // Drops it without firing.
    void cancel() { done_ = true; }

private:
    friend class SceneTree;
    const Node* owner_ = nullptr;
    uint64_t owner_gen_ = 0;
    bool done_ = false;
};

class SceneTree {
public:
    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Node* root() const { return root_.get(); }

    // Runs one fixed step of `step` seconds (1/60 by default).
    void step(double step_seconds = 1.0 / 60.0);
    bool in_step() const { return in_step_; }

    // --- pause and time ---
    // Nappers wake before a pause: under it, a node runs by its pause mode.
    void set_paused(bool p);
    bool is_paused() const { return paused_; }
    void set_time_scale(double s) { time_scale_ = s < 0.0 ? 0.0 : s; }
    double time_scale() const { return time_scale_; }
    // The scaled step of the running step (0 outside a step).
    double delta() const { return delta_; }
    double unscaled_delta() const { return unscaled_delta_; }
    // Milliseconds since start: real in windowed runs, simulated (one step at
    // a time) in headless runs.
    uint64_t get_ticks_msec() const;
    void set_simulated_clock(bool on) { simulated_clock_ = on; }
    bool simulated_clock() const { return simulated_clock_; }
    uint64_t frames() const { return frames_; }

    // Calls fn(node) for each watched node (Node::watch_placement) that
    // changed since the last call, once each, and forgets them.
    template <typename F>
    void take_moved(F&& fn) {
        for (Node* n : moved_)
            if (n) {
                n->moved_at_ = -1;
                fn(n);
            }
        moved_.clear();
    }
    double elapsed() const { return elapsed_; }

    // --- scenes ---
    Node* current_scene() const { return current_scene_.get(); }
    // Makes n the current scene (added under root at once, or at step end).
    void set_current_scene(Node* n);
    // Queues a change to a registered scene: at the end of the step the
    // current scene is freed and the new one added. Root children that are
    // not the current scene (the global nodes) are kept. False when unknown.
    bool change_scene(const std::string& name);
    bool reload_current_scene();
    // Asked for the scene to open instead when a change names a scene that
    // is not registered or whose factory builds nothing; empty keeps the
    // current scene. The current scene is freed only once a successor is
    // built, so a failed change never leaves an empty tree.
    using SceneFallback = std::function<std::string(const std::string& missing)>;
    void set_scene_fallback(SceneFallback f) { scene_fallback_ = std::move(f); }
    const std::string& current_scene_name() const { return current_scene_name_; }

    // Ends the program at the end of this frame (the app reads it).
    void quit(int exit_code = 0) { quit_requested_ = true; exit_code_ = exit_code; }
    bool quit_requested() const { return quit_requested_; }
    int exit_code() const { return exit_code_; }

    // --- timers ---
    // A one-shot delay in game time (see SceneTreeTimer). Keep the handle
    // only to cancel or inspect it; the tree holds it until it fires.
    std::shared_ptr<SceneTreeTimer> create_timer(double seconds, bool process_always = false,
                                                 const Node* owner = nullptr);

    // --- input ---
    // Hands an event to the nodes, last in tree order first (children before
    // their parents, later siblings first), skipping nodes that do not run in
    // the current pause state, until one calls set_input_as_handled().
    // Frees and adds made by handlers are applied when the dispatch ends.
    void input_event(const InputEvent& e);
    void set_input_as_handled() { input_handled_ = true; }
    bool is_input_handled() const { return input_handled_; }

    // --- groups ---
    std::vector<Node*> get_nodes_in_group(const std::string& g) const;
    // fn(node) for each member not queued for freeing, in no set order: for
    // work on each member alone, which must leave the group's members as they are.
    template <typename F>
    void each_in_group(const std::string& g, F&& fn) const {
        if (auto it = group_members_.find(g); it != group_members_.end())
            for (Node* n : it->second)
                if (!n->is_queued_for_deletion()) fn(n);
    }
    void call_group(const std::string& g, const std::function<void(Node*)>& fn) const;

    // --- deferred work ---
    void queue_free(Node* n);
    void queue_add(Node* parent, std::unique_ptr<Node> child);
    void call_deferred(std::function<void()> fn);
    // Applies queued frees, adds and deferred calls now.
    void flush();

    // Runs _ready on nodes that entered the tree and have not run it yet.
    void ready_pending();

    // How many nodes the last pass walked (those with a pass callback).
    size_t pass_list_size() const;

    // Whole-tree visitors in tree order.
    void walk(const std::function<void(Node*)>& fn) const;

    // Called at the end of each step, before the flush (physics server hook).
    std::vector<std::function<void(double)>> post_physics_hooks;
    // Called once a step's flush is done: what it added is in place and ready.
    std::vector<std::function<void()>> step_end_hooks;

    static SceneTree* current() { return current_; }

    // The notifiers resting off screen until the view comes to them.
    NotifierSleepers& sleepers();

private:
    friend class Node;
    struct WalkEntry {
        Node* node;
        uint64_t gen;
        int depth;
        // The node's pass bits, so a pass skips the other pass's nodes unread.
        uint8_t work;
    };
    // In tree order, the nodes with a pass callback switched on, or those
    // that take input events.
    void collect(std::vector<WalkEntry>& out, bool workers_only) const;
    // Makes the walk list anew if the tree's shape changed since it was made.
    void make_walk();
    bool in_freed_branch(const Node* n) const;
    void run_pass(bool physics, double delta);
    void run_timers(double delta);
    void node_entered(Node* n);
    // A node started or stopped having work in the passes.
    void work_switched(Node* n);
    // A branch was attached, detached or moved among its siblings.
    void branch_changed(Node* branch);
    // Whether the branch holds an entry whose node stopped working since
    // the last pass ended (still listed, waiting to be taken out).
    bool holds_idle_entry(const Node* branch) const;
    // The first entry in [lo, hi) of the walk list that does not come
    // before n in the tree.
    size_t walk_place(const Node* n, size_t lo, size_t hi) const;
    // The members of each group inside the tree, in no order.
    std::map<std::string, std::vector<Node*>, std::less<>> group_members_;
    void group_joined(Node* n, const std::string& g) { group_members_[g].push_back(n); }
    void group_left(Node* n, const std::string& g);
    // Takes out the entries idle for a while once idle ones make up a quarter of the list.
    void settle_walk();
    // Clears the idle marks (the list is about to be made anew, or swept).
    void forget_idle();

    // Looks whether the view changed, and wakes the sleepers it now meets.
    void wake_for_view();
    // --- napping nodes (Node::nap) ---
    // Physics passes begun, and the step of each (from which pass on).
    uint64_t physics_passes_ = 0;
    bool in_physics_pass_ = false;
    bool in_process_pass_ = false;
    bool process_ran_ = true;  // the frame pass of the latest step is over
    struct PassRun {
        uint64_t first;
        double delta;
    };
    std::vector<PassRun> pass_runs_;
    int nappers_ = 0;
    // The last pass a napping node would have run in by now, of physics or frame steps.
    uint64_t last_pass_for(const Node* n) const;
    uint64_t last_process_for(const Node* n) const;
    // Whether the pass running has passed n's place.
    bool walk_passed(const Node* n) const;
    // Hands n the step of each physics pass in [from, to] (Node::missed_step).
    void hand_missed(Node* n, uint64_t from, uint64_t to) const;
    // Wakes the nappers in a branch, caught up.
    void wake_nappers(Node* branch);
    std::unique_ptr<NotifierSleepers> sleepers_;
    std::vector<Node*> moved_;  // see take_moved; a node gone is left as null
    std::unique_ptr<Node> root_;
    NodeRef<Node> current_scene_;
    std::string current_scene_name_;
    std::string pending_scene_;
    SceneFallback scene_fallback_;
    std::unique_ptr<Node> build_scene(std::string& name);
    bool pending_reload_ = false;
    std::vector<NodeRef<Node>> free_queue_;
    // A branch in the free queue holds a node that works: only then can a
    // walked node have a queued ancestor (strays aside).
    bool frees_workers_ = false;
    struct PendingAdd {
        NodeRef<Node> parent;
        std::unique_ptr<Node> child;
    };
    std::vector<PendingAdd> add_queue_;
    std::vector<std::function<void()>> deferred_;
    std::vector<NodeRef<Node>> ready_queue_;
    std::vector<std::shared_ptr<SceneTreeTimer>> timers_;
    std::vector<WalkEntry> walk_buf_;
    mutable std::vector<WalkEntry> collect_stack_;
    // The pass running and the node it is at, for frees queued from inside it.
    uint64_t pass_serial_ = 0;
    WalkEntry walking_{};
    // The walk list is kept in step with switches and with branches that
    // hold no worker; another change of the tree's shape makes it anew.
    bool walk_dirty_ = true;
    uint64_t walk_destroyed_ = ~0ull;
    // Lists made since the tree began.
    uint64_t walk_builds_ = 0;
    size_t walk_index_ = 0;
    // Nodes that stopped working while listed: their entries stay (the
    // flags skip them), so the walk's place holds and a node that wakes
    // again keeps its entry.
    std::vector<NodeRef<Node>> idle_;
    // An idle entry is swept out once its node has not worked for this
    // many passes; and sweeps come a quarter of that apart (last_sweep_,
    // the pass of the last one, 0 before the first).
    static constexpr uint32_t kIdlePasses = 128;
    static constexpr uint32_t kCrowdedIdlePasses = kIdlePasses / 32;  // the same while most entries are idle
    uint64_t last_sweep_ = 0;
    uint64_t next_ripe_ = 0;  // the first pass a sweep may find an entry to take out
    mutable std::vector<const Node*> idle_scratch_;
    std::vector<WalkEntry> input_buf_;
    uint64_t input_version_ = ~0ull;
    uint64_t input_destroyed_ = ~0ull;
    int input_depth_ = 0;
    int ready_depth_ = 0;
    bool input_handled_ = false;
    bool quit_requested_ = false;
    int exit_code_ = 0;
    bool paused_ = false;
    bool in_step_ = false;
    bool simulated_clock_ = true;
    double time_scale_ = 1.0;
    double delta_ = 0.0;
    double unscaled_delta_ = 0.0;
    double elapsed_ = 0.0;
    double sim_msec_ = 0.0;
    uint64_t frames_ = 0;
    uint64_t start_real_msec_ = 0;
    static SceneTree* current_;
};

// Scenes by name, built by factory functions.
class SceneRegistry {
public:
    using Factory = std::function<std::unique_ptr<Node>()>;
    static SceneRegistry& get();
    void add(const std::string& name, Factory f);
    bool has(const std::string& name) const;
    std::unique_ptr<Node> instance(const std::string& name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, Factory> factories_;
};

}  // namespace eng
