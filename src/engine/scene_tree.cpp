#include "engine/scene_tree.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/visibility_notifier.hpp"

namespace eng {

SceneTree* SceneTree::current_ = nullptr;

namespace {
uint64_t real_msec() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

SceneTree::SceneTree() : root_(std::make_unique<Node>("root")) {
    current_ = this;
    start_real_msec_ = real_msec();
    root_->classify_work();
    root_->set_tree_recursive(this);
    ready_pending();
}

SceneTree::~SceneTree() {
    // Tear the tree down while `current()` still answers, so exit callbacks can look around.
    root_->propagate_exit();
    group_members_.clear();  // every node goes: no need to find each one
    root_.reset();
    if (current_ == this) current_ = nullptr;
    if (Input::get().tree() == this) Input::get().set_tree(nullptr);
}

NotifierSleepers& SceneTree::sleepers() {
    if (!sleepers_) sleepers_ = std::make_unique<NotifierSleepers>();
    return *sleepers_;
}

void SceneTree::wake_for_view() {
    if (sleepers_ && sleepers_->view_stale()) sleepers_->wake_in_view(this);
}

uint64_t SceneTree::get_ticks_msec() const {
    if (simulated_clock_) return uint64_t(sim_msec_ + 0.5);
    return real_msec() - start_real_msec_;
}

namespace {
// Each hook from a copy, by index: a hook may add hooks.
template <typename Hooks, typename... Args>
void run_hooks(const Hooks& hooks, Args... args) {
    for (size_t i = 0; i < hooks.size(); ++i) {
        auto hook = hooks[i];
        hook(args...);
    }
}
}  // namespace

void SceneTree::step(double step_seconds) {
    if (in_step_) return;  // a step from inside a step would walk lists being walked
    if (!(step_seconds >= 0.0)) step_seconds = 0.0;
    current_ = this;
    in_step_ = true;
    unscaled_delta_ = step_seconds;
    delta_ = step_seconds * time_scale_;
    sim_msec_ += step_seconds * 1000.0;
    elapsed_ += step_seconds;
    ++frames_;
    ready_pending();
    run_pass(true, delta_);
    run_hooks(post_physics_hooks, delta_);
    run_timers(delta_);
    run_pass(false, delta_);
    in_step_ = false;
    flush();
    run_hooks(step_end_hooks);
    // What the flush added (a level) is settled with the step that added it
    // rather than at the next step's first pass: notifiers the view misses
    // sleep, and the walk list is made.
    if (sleepers_) sleepers_->settle_entered(this);
    make_walk();
    delta_ = 0.0;
}

void SceneTree::make_walk() {
    if (!walk_dirty_) return;
    forget_idle();
    collect(walk_buf_, true);
    ++walk_builds_;
    for (const WalkEntry& e : walk_buf_) e.node->listed_in_ = walk_builds_;
    walk_destroyed_ = node_destroy_count();
    walk_dirty_ = false;
}

void SceneTree::collect(std::vector<WalkEntry>& out, bool workers_only) const {
    out.clear();
    // Preorder without recursion: a stack of (node, depth).
    auto& stack = collect_stack_;
    stack.clear();
    stack.push_back({root_.get(), 0, 0, 0});
    while (!stack.empty()) {
        WalkEntry it = stack.back();
        stack.pop_back();
        Node* n = it.node;
        if (workers_only ? n->works_now() : (n->work_ & Node::kWorksInput) != 0)
            out.push_back({n, n->generation_, it.depth, n->work_});
        const auto& c = n->children_;
        for (size_t i = c.size(); i-- > 0;)
            if ((workers_only ? c[i]->workers_ : c[i]->listeners_) > 0) stack.push_back({c[i].get(), 0, it.depth + 1, 0});
    }
}

bool SceneTree::in_freed_branch(const Node* n) const {
    for (const Node* a = n; a; a = a->parent_)
        if (a->queued_free_ && a->free_pass_ != pass_serial_) return true;
    return false;
}

void SceneTree::run_pass(bool physics, double delta) {
    // The walk runs over a list of the nodes that have work in either pass,
    // so that moving or detaching nodes from a callback never disturbs it
    // and nodes with nothing to do cost nothing. Frees and adds are queued;
    // a node destroyed outright (a detached child dropped by its taker) is
    // caught by re-checking handles once anything was destroyed.
    make_walk();
    const uint64_t destroyed_at_start = node_destroy_count();
    ++pass_serial_;
    const uint8_t bit = physics ? Node::kWorksPhysics : Node::kWorksProcess;
    if (physics) {
        ++physics_passes_;
        in_physics_pass_ = true;
        process_ran_ = false;
        // Nappers read the steps they missed from here.
        if (nappers_ == 0 && !pass_runs_.empty()) pass_runs_.erase(pass_runs_.begin(), pass_runs_.end() - 1);
        if (pass_runs_.empty() || !same_bits(pass_runs_.back().delta, delta)) pass_runs_.push_back({physics_passes_, delta});
    }
    in_process_pass_ = !physics;
    // A view changed since the last pass wakes its sleepers before any of them is reached.
    if (physics) wake_for_view();
    // walk_index_ moves on when a node is listed behind the walk's place.
    for (walk_index_ = 0; walk_index_ < walk_buf_.size(); ++walk_index_) {
        const WalkEntry e = walk_buf_[walk_index_];
        if (!(e.work & bit)) continue;
        // A node destroyed earlier in this pass must not be read at all.
        if (node_destroy_count() != destroyed_at_start && !node_alive(e.node, e.gen)) continue;
        Node* n = e.node;
        if (n->tree_ != this || (n->resting_ & bit)) continue;
        // A branch queued for freeing runs no more; frees wait in the queue
        // until the step ends, so only then is there an ancestor to look for.
        if ((frees_workers_ || Node::stray_frees_) && in_freed_branch(n)) continue;
        // While paused a node runs by its own pause mode or its nearest
        // ancestor's (the root stops).
        if (paused_ && !n->can_process()) continue;
        if (!n->ready_done_) continue;
        walking_ = e;
        if (physics) {
            if (n->physics_process_) n->_physics_process(delta);
            // Woken while this node is the walk's place: those ahead check in this pass.
            wake_for_view();
        } else {
            if (n->process_) n->_process(delta);
        }
    }
    walking_ = {};
    in_physics_pass_ = in_process_pass_ = false;
    if (!physics) process_ran_ = true;
    settle_walk();
}

namespace {

// Whether a comes before b in the tree's order (parents before children,
// children in index order). False when they are not in one tree.
bool before_in_tree(const Node* a, const Node* b) {
    if (a == b) return false;
    int da = 0, db = 0;
    for (const Node* n = a->get_parent(); n; n = n->get_parent()) ++da;
    for (const Node* n = b->get_parent(); n; n = n->get_parent()) ++db;
    const bool a_deeper = da > db;
    for (; da > db; --da) a = a->get_parent();
    for (; db > da; --db) b = b->get_parent();
    if (a == b) return !a_deeper;  // one is the other's ancestor
    while (a->get_parent() != b->get_parent()) {
        a = a->get_parent();
        b = b->get_parent();
    }
    if (!a->get_parent()) return false;  // two roots
    return a->get_index() < b->get_index();
}

}  // namespace

void SceneTree::set_paused(bool p) {
    if (p && !paused_ && nappers_ > 0) wake_nappers(root_.get());
    paused_ = p;
}

bool SceneTree::walk_passed(const Node* n) const {
    if (!walking_.node) return false;
    for (size_t k = walk_index_; k < walk_buf_.size(); ++k) {
        const WalkEntry& e = walk_buf_[k];
        if (node_alive(e.node, e.gen)) return before_in_tree(n, e.node);
    }
    return true;
}

uint64_t SceneTree::last_pass_for(const Node* n) const {
    // Outside the physics pass the last one is over; inside it, a node the
    // walk has not reached yet runs in it when woken.
    if (!in_physics_pass_) return physics_passes_;
    return walk_passed(n) ? physics_passes_ : physics_passes_ - 1;
}

uint64_t SceneTree::last_process_for(const Node* n) const {
    if (in_process_pass_) return walk_passed(n) ? physics_passes_ : physics_passes_ - 1;
    return process_ran_ ? physics_passes_ : physics_passes_ - 1;
}

void SceneTree::hand_missed(Node* n, uint64_t from, uint64_t to) const {
    if (from > to || pass_runs_.empty()) return;
    // The run holding `from`: the last that starts at or before it.
    auto it = std::upper_bound(pass_runs_.begin(), pass_runs_.end(), from,
                               [](uint64_t p, const PassRun& r) { return p < r.first; });
    if (it != pass_runs_.begin()) --it;
    for (uint64_t p = from; p <= to; ++p) {
        while (it + 1 != pass_runs_.end() && (it + 1)->first <= p) ++it;
        n->missed_step(it->delta);
    }
}

void SceneTree::wake_nappers(Node* branch) {
    std::vector<Node*> found;
    std::vector<Node*> stack{branch};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->is_napping()) found.push_back(n);
        for (const auto& c : n->children_)
            if (c->nappers_ > 0) stack.push_back(c.get());
    }
    for (Node* n : found) n->wake_from_nap();
}

size_t SceneTree::walk_place(const Node* n, size_t lo, size_t hi) const {
    const uint64_t destroyed = node_destroy_count();
    auto live = [&](size_t k) { return destroyed == walk_destroyed_ || node_alive(walk_buf_[k].node, walk_buf_[k].gen); };
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2, k = mid;
        while (k < hi && !live(k)) ++k;
        if (k == hi) {
            hi = mid;
        } else if (before_in_tree(walk_buf_[k].node, n)) {
            lo = k + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

size_t SceneTree::pass_list_size() const {
    size_t idle = 0;
    for (const NodeRef<Node>& r : idle_)
        if (const Node* n = r.get())
            if (n->idle_listed_ && n->listed_in_ == walk_builds_ && !n->works_now()) ++idle;
    return walk_dirty_ ? walk_buf_.size() : walk_buf_.size() - std::min(idle, walk_buf_.size());
}

void SceneTree::forget_idle() {
    for (const NodeRef<Node>& r : idle_)
        if (Node* n = r.get()) n->idle_listed_ = false;
    idle_.clear();
}

void SceneTree::settle_walk() {
    // Idle entries stay where they stand (a node that rests and wakes every
    // step keeps its place) until they make up a quarter of the list (off
    // screen notifiers are many and sleep long); then those idle for a while
    // are taken out in one sweep, the order of the rest kept. One that
    // stopped only lately (a ray cast every few steps) keeps its entry:
    // listing it again each time it wakes would shift the list each time.
    if (walk_dirty_ || idle_.size() < std::max<size_t>(256, walk_buf_.size() / 4)) return;
    // Idle ones making up most of the list (a level's far nodes going to
    // sleep as it starts) cost every pass more than listing a few again:
    // those idle a short while go too, and the wait since the last sweep
    // is as short (the list may have crowded since).
    const bool crowded = idle_.size() * 4 >= walk_buf_.size() * 3;
    const uint32_t idle_for = crowded ? kCrowdedIdlePasses : kIdlePasses;
    if (pass_serial_ < next_ripe_ || (last_sweep_ && pass_serial_ < last_sweep_ + idle_for / 4)) return;
    const uint64_t destroyed = node_destroy_count();
    auto gone = [&](const WalkEntry& e) { return destroyed != walk_destroyed_ && !node_alive(e.node, e.gen); };
    auto asleep = [&](const Node* n) {
        return n->idle_listed_ && !n->works_now() && uint32_t(pass_serial_) - n->idle_since_ >= idle_for;
    };
    auto idle = [&](const WalkEntry& e) { return gone(e) || asleep(e.node); };
    for (const WalkEntry& e : walk_buf_)
        if (!gone(e) && idle(e)) e.node->listed_in_ = 0;
    walk_buf_.erase(std::remove_if(walk_buf_.begin(), walk_buf_.end(), idle), walk_buf_.end());
    walk_destroyed_ = destroyed;
    // Those kept idle stay listed as such; the rest are working or gone.
    // No sweep takes any of them out before the one idle longest could go.
    size_t kept = 0;
    uint32_t longest = 0;
    for (const NodeRef<Node>& r : idle_) {
        Node* n = r.get();
        if (!n || !n->idle_listed_) continue;
        if (n->listed_in_ == walk_builds_ && !n->works_now()) {
            idle_[kept++] = r;
            longest = std::max(longest, uint32_t(pass_serial_) - n->idle_since_);
        } else {
            n->idle_listed_ = false;
        }
    }
    idle_.resize(kept);
    last_sweep_ = pass_serial_;
    next_ripe_ = pass_serial_ + (kCrowdedIdlePasses - std::min(longest, kCrowdedIdlePasses));
}

bool SceneTree::holds_idle_entry(const Node* branch) const {
    if (idle_.empty()) return false;
    // With no worker in the branch, any node of it still listed is idle.
    // A small branch is searched; else each idle node's ancestors are.
    size_t budget = 64;
    std::vector<const Node*>& stack = idle_scratch_;
    stack.assign(1, branch);
    while (!stack.empty() && budget > 0) {
        const Node* n = stack.back();
        stack.pop_back();
        --budget;
        if (n->listed_in_ == walk_builds_) return true;
        for (const auto& c : n->children_) stack.push_back(c.get());
    }
    if (stack.empty()) return false;
    if (idle_.size() > 256) return true;
    for (const NodeRef<Node>& r : idle_) {
        const Node* n = r.get();
        if (!n || n->listed_in_ != walk_builds_) continue;
        for (const Node* a = n; a; a = a->parent_)
            if (a == branch) return true;
    }
    return false;
}

void SceneTree::branch_changed(Node* branch) {
    // Nappers in a branch about to move or leave catch up where they stand.
    if (branch->nappers_ > 0) wake_nappers(branch);
    // Inside a pass a moved worker keeps its old entry for the rest of the
    // pass; a sleeper in the branch wakes at its old place to do the same.
    if (walking_.node && sleepers_) sleepers_->wake_branch(branch);
    // A branch with no worker holds no entry but idle ones.
    if (branch->workers_ > 0 || holds_idle_entry(branch)) walk_dirty_ = true;
    // It may have moved under a branch queued for freeing.
    if (branch->workers_ > 0 && !free_queue_.empty()) frees_workers_ = true;
}

void SceneTree::work_switched(Node* n) {
    if (n->tree_ != this) return;
    if (!free_queue_.empty() && n->works_now()) frees_workers_ = true;
    const bool listed = n->listed_in_ == walk_builds_;
    const bool in_pass = walking_.node != nullptr;
    if (!n->works_now()) {
        // Its entry stays (the passes skip it by its flags): a node that
        // rests and wakes again keeps its place.
        if (listed && !walk_dirty_) {
            n->idle_since_ = uint32_t(pass_serial_);
            if (!n->idle_listed_) {
                // None listed before it: no sweep finds one to take out sooner than it may go.
                if (idle_.empty()) next_ripe_ = std::max(next_ripe_, pass_serial_ + kCrowdedIdlePasses);
                n->idle_listed_ = true;
                idle_.emplace_back(n);
            }
        }
        return;
    }
    // Switched off and on again before the entry was taken out, it stays where it stands.
    if (listed) return;
    size_t k;
    if (!in_pass) {
        if (walk_dirty_) return;
        k = walk_place(n, 0, walk_buf_.size());
    } else {
        // The walk of the tree as the pass began would still reach it if it
        // lies ahead, so it goes into the list there; behind the walk's place
        // it waits for the next pass.
        const Node* at = walking_.node;
        const bool ahead = node_alive(at, walking_.gen) && before_in_tree(at, n);
        if (ahead) {
            k = walk_place(n, walk_index_ + 1, walk_buf_.size());
        } else {
            if (walk_dirty_) return;
            k = walk_place(n, 0, walk_index_);
            ++walk_index_;
        }
    }
    walk_buf_.insert(walk_buf_.begin() + long(k), WalkEntry{n, n->generation_, 0, n->work_});
    n->listed_in_ = walk_builds_;
}

std::shared_ptr<SceneTreeTimer> SceneTree::create_timer(double seconds, bool process_always, const Node* owner) {
    auto t = std::make_shared<SceneTreeTimer>();
    t->time_left = seconds > 0.0 ? seconds : 0.0;
    t->process_always = process_always;
    t->owner_ = owner;
    t->owner_gen_ = owner ? owner->generation() : 0;
    timers_.push_back(t);
    return t;
}

void SceneTree::run_timers(double delta) {
    if (timers_.empty()) return;
    // Timers made by a timeout start counting next step.
    auto timers = timers_;
    for (auto& t : timers) {
        if (t->done_) continue;
        if (t->owner_ && !node_alive(t->owner_, t->owner_gen_)) {
            t->done_ = true;
            continue;
        }
        bool runs = !paused_ || t->process_always || (t->owner_ && t->owner_->can_process());
        if (!runs) continue;
        t->time_left -= delta;
        if (t->time_left <= 1e-9) {
            t->time_left = 0.0;
            t->done_ = true;
            t->timeout.emit();
        }
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const std::shared_ptr<SceneTreeTimer>& t) { return t->done_; }),
                  timers_.end());
}

void SceneTree::input_event(const InputEvent& e) {
    current_ = this;
    input_handled_ = false;
    // The nodes that take input, in tree order, kept while the tree's shape
    // holds: a handler that sends an event of its own gets a list of its own.
    std::vector<WalkEntry> nested;
    std::vector<WalkEntry>& list = input_depth_ > 0 ? nested : input_buf_;
    if (&list == &nested || input_version_ != node_structure_version() || input_destroyed_ != node_destroy_count() ||
        list.empty()) {
        collect(list, false);
        if (&list == &input_buf_) {
            input_version_ = node_structure_version();
            input_destroyed_ = node_destroy_count();
        }
    }
    ++input_depth_;
    // Handlers run as if inside a step: what they free or add waits for the end.
    const bool was_in_step = in_step_;
    in_step_ = true;
    const uint64_t destroyed_at_start = node_destroy_count();
    for (size_t i = list.size(); i-- > 0;) {
        const WalkEntry w = list[i];
        if (node_destroy_count() != destroyed_at_start && !node_alive(w.node, w.gen)) continue;
        Node* n = w.node;
        if (n->tree_ != this || !n->ready_done_ || !n->process_input_) continue;
        bool freed = false;
        for (const Node* a = n; a; a = a->parent_)
            if (a->queued_free_) { freed = true; break; }
        if (freed || !n->can_process()) continue;
        n->_input(e);
        if (input_handled_) break;
    }
    --input_depth_;
    in_step_ = was_in_step;
    if (!in_step_) flush();
}

void SceneTree::set_current_scene(Node* n) {
    current_scene_ = NodeRef<Node>(n);
    if (n && !n->get_parent()) {
        // Caller still owns it: not expected; the registry path uses change_scene.
        return;
    }
}

bool SceneTree::change_scene(const std::string& name) {
    std::string target = name;
    if (!SceneRegistry::get().has(target)) {
        log_error("--- SCENE NOT FOUND: " + target + " ---");
        target = scene_fallback_ ? scene_fallback_(name) : std::string();
        if (target.empty() || !SceneRegistry::get().has(target)) return false;
        log_error("--- LEADING ON TO \"" + target + "\" INSTEAD ---");
    }
    pending_scene_ = target;
    pending_reload_ = false;
    if (!in_step_) flush();
    return true;
}

std::unique_ptr<Node> SceneTree::build_scene(std::string& name) {
    std::unique_ptr<Node> scene = SceneRegistry::get().instance(name);
    if (scene || !scene_fallback_) return scene;
    // One step of leading on: the fallback names a scene that exists, and
    // a second failure keeps the current scene rather than loop.
    log_error("--- SCENE \"" + name + "\" COULD NOT BE BUILT ---");
    std::string other = scene_fallback_(name);
    if (other.empty() || other == name) return nullptr;
    scene = SceneRegistry::get().instance(other);
    if (scene) name = other;
    return scene;
}

bool SceneTree::reload_current_scene() {
    if (current_scene_name_.empty()) return false;
    return change_scene(current_scene_name_);
}

std::vector<Node*> SceneTree::get_nodes_in_group(const std::string& g) const {
    std::vector<Node*> out;
    auto it = group_members_.find(g);
    if (it == group_members_.end()) return out;
    for (Node* n : it->second)
        if (!n->queued_free_) out.push_back(n);
    std::sort(out.begin(), out.end(), before_in_tree);
    return out;
}

void SceneTree::group_left(Node* n, const std::string& g) {
    auto it = group_members_.find(g);
    if (it == group_members_.end()) return;
    auto& v = it->second;
    auto at = std::find(v.begin(), v.end(), n);
    if (at != v.end()) {
        *at = v.back();
        v.pop_back();
    }
}

void SceneTree::call_group(const std::string& g, const std::function<void(Node*)>& fn) const {
    std::vector<NodeRef<Node>> refs;
    for (Node* n : get_nodes_in_group(g)) refs.emplace_back(n);
    for (auto& r : refs)
        if (Node* n = r.get()) fn(n);
}

void SceneTree::queue_free(Node* n) {
    // From here on the branch runs no more: its nappers catch up now.
    if (n && n->nappers_ > 0) wake_nappers(n);
    // The walk has already reached a branch queued from inside it (the node
    // running, or one of its ancestors): the rest of that branch still runs
    // in this pass, and stops from the next.
    if (n && walking_.node && node_alive(walking_.node, walking_.gen) &&
        (n == walking_.node || n->is_ancestor_of(walking_.node)))
        n->free_pass_ = pass_serial_;
    if (n) {
        free_queue_.emplace_back(n);
        if (n->workers_ > 0) frees_workers_ = true;
    }
    if (!in_step_) flush();
}

void SceneTree::queue_add(Node* parent, std::unique_ptr<Node> child) {
    add_queue_.push_back({NodeRef<Node>(parent), std::move(child)});
}

void SceneTree::call_deferred(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }

void SceneTree::flush() {
    // Work queued by the work itself is applied in the same flush, a bounded number of rounds.
    for (int round = 0; round < 16; ++round) {
        bool any = false;
        if (!deferred_.empty()) {
            any = true;
            auto calls = std::move(deferred_);
            deferred_.clear();
            for (auto& c : calls) c();
        }
        if (!add_queue_.empty()) {
            any = true;
            auto adds = std::move(add_queue_);
            add_queue_.clear();
            for (auto& a : adds) {
                Node* p = a.parent.get();
                if (!p || p->queued_free_) continue;  // parent gone: the child goes with it
                Node* raw = p->adopt(std::move(a.child));
                if (p->tree_) raw->set_tree_recursive(p->tree_);
            }
            ready_pending();
        }
        if (!free_queue_.empty()) {
            any = true;
            auto frees = std::move(free_queue_);
            free_queue_.clear();
            frees_workers_ = false;
            for (auto& r : frees) {
                Node* n = r.get();
                if (!n || n == root_.get()) {
                    Node::stray_frees_ = Node::stray_frees_ || n;
                    continue;
                }
                if (Node* p = n->parent_) {
                    std::unique_ptr<Node> owned = p->remove_child(n);
                    owned.reset();
                } else {
                    Node::stray_frees_ = true;
                }
            }
        }
        if (!pending_scene_.empty()) {
            any = true;
            std::string name = std::move(pending_scene_);
            pending_scene_.clear();
            // Built before the old scene goes, so a failure leaves it standing.
            std::unique_ptr<Node> scene = build_scene(name);
            if (scene) {
                if (Node* old = current_scene_.get()) {
                    if (old->parent_) {
                        std::unique_ptr<Node> owned = old->parent_->remove_child(old);
                        owned.reset();
                    }
                }
                current_scene_.reset();
                // A pause belongs to the scene that made it (the pause menu's leave).
                paused_ = false;
                Node* raw = scene.get();
                current_scene_name_ = name;
                current_scene_ = NodeRef<Node>(raw);
                root_->adopt(std::move(scene));
                raw->set_tree_recursive(this);
                ready_pending();
            }
        }
        if (!any) break;
    }
}

void SceneTree::node_entered(Node* n) { ready_queue_.emplace_back(n); }

void SceneTree::ready_pending() {
    if (ready_depth_ > 0) return;  // the outer loop picks up what is added meanwhile
    ++ready_depth_;
    while (!ready_queue_.empty()) {
        auto queue = std::move(ready_queue_);
        ready_queue_.clear();
        for (auto& r : queue)
            if (Node* n = r.get())
                if (n->tree_ == this) n->propagate_ready();
    }
    --ready_depth_;
}

void Node::propagate_ready() {
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->propagate_ready();
    if (!ready_done_ && tree_ && !queued_free_) {
        ready_done_ = true;
        _ready();
    }
}

namespace {
void walk_rec(Node* n, const std::function<void(Node*)>& fn) {
    fn(n);
    for (size_t i = 0; i < n->children().size(); ++i) walk_rec(n->children()[i].get(), fn);
}
}  // namespace

void SceneTree::walk(const std::function<void(Node*)>& fn) const { walk_rec(root_.get(), fn); }

SceneRegistry& SceneRegistry::get() {
    static SceneRegistry r;
    return r;
}
void SceneRegistry::add(const std::string& name, Factory f) { factories_[name] = std::move(f); }
bool SceneRegistry::has(const std::string& name) const { return factories_.count(name) > 0; }
std::unique_ptr<Node> SceneRegistry::instance(const std::string& name) const {
    auto it = factories_.find(name);
    if (it == factories_.end()) return nullptr;
    return it->second();
}
std::vector<std::string> SceneRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : factories_) out.push_back(k);
    return out;
}

}  // namespace eng
