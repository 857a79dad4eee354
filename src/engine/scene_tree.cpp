#include "engine/scene_tree.hpp"

#include <chrono>
#include <cstdio>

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
    root_->set_tree_recursive(this);
    ready_pending();
}

SceneTree::~SceneTree() {
    // Tear the tree down while `current()` still answers, so exit callbacks can look around.
    root_->propagate_exit();
    root_.reset();
    if (current_ == this) current_ = nullptr;
}

uint64_t SceneTree::get_ticks_msec() const {
    if (simulated_clock_) return uint64_t(sim_msec_ + 0.5);
    return real_msec() - start_real_msec_;
}

void SceneTree::step(double step_seconds) {
    current_ = this;
    in_step_ = true;
    unscaled_delta_ = step_seconds;
    delta_ = step_seconds * time_scale_;
    sim_msec_ += step_seconds * 1000.0;
    elapsed_ += step_seconds;
    ++frames_;
    ready_pending();
    run_physics(root_.get(), delta_);
    for (auto& hook : post_physics_hooks) hook(delta_);
    run_process(root_.get(), delta_);
    in_step_ = false;
    flush();
    delta_ = 0.0;
}

void SceneTree::run_physics(Node* n, double delta) {
    if (n->queued_free_) return;
    if (n->physics_process_ && n->ready_done_ && n->can_process()) n->_physics_process(delta);
    // Index loop: adds and frees are queued, so the list holds still.
    for (size_t i = 0; i < n->children_.size(); ++i) run_physics(n->children_[i].get(), delta);
}

void SceneTree::run_process(Node* n, double delta) {
    if (n->queued_free_) return;
    if (n->process_ && n->ready_done_ && n->can_process()) n->_process(delta);
    for (size_t i = 0; i < n->children_.size(); ++i) run_process(n->children_[i].get(), delta);
}

void SceneTree::set_current_scene(Node* n) {
    current_scene_ = NodeRef<Node>(n);
    if (n && !n->get_parent()) {
        // Caller still owns it: not expected; the registry path uses change_scene.
        return;
    }
}

bool SceneTree::change_scene(const std::string& name) {
    if (!SceneRegistry::get().has(name)) {
        std::fprintf(stderr, "--- SCENE NOT FOUND: %s ---\n", name.c_str());
        return false;
    }
    pending_scene_ = name;
    pending_reload_ = false;
    if (!in_step_) flush();
    return true;
}

bool SceneTree::reload_current_scene() {
    if (current_scene_name_.empty()) return false;
    return change_scene(current_scene_name_);
}

std::vector<Node*> SceneTree::get_nodes_in_group(const std::string& g) const {
    std::vector<Node*> out;
    walk([&](Node* n) {
        if (!n->queued_free_ && n->is_in_group(g)) out.push_back(n);
    });
    return out;
}

void SceneTree::call_group(const std::string& g, const std::function<void(Node*)>& fn) const {
    std::vector<NodeRef<Node>> refs;
    for (Node* n : get_nodes_in_group(g)) refs.emplace_back(n);
    for (auto& r : refs)
        if (Node* n = r.get()) fn(n);
}

void SceneTree::queue_free(Node* n) {
    if (n) free_queue_.emplace_back(n);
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
                Node* raw = a.child.get();
                raw->parent_ = p;
                p->children_.push_back(std::move(a.child));
                if (p->tree_) raw->set_tree_recursive(p->tree_);
            }
            ready_pending();
        }
        if (!free_queue_.empty()) {
            any = true;
            auto frees = std::move(free_queue_);
            free_queue_.clear();
            for (auto& r : frees) {
                Node* n = r.get();
                if (!n || n == root_.get()) continue;
                if (Node* p = n->parent_) {
                    std::unique_ptr<Node> owned = p->remove_child(n);
                    owned.reset();
                }
            }
        }
        if (!pending_scene_.empty()) {
            any = true;
            std::string name = std::move(pending_scene_);
            pending_scene_.clear();
            if (Node* old = current_scene_.get()) {
                if (old->parent_) {
                    std::unique_ptr<Node> owned = old->parent_->remove_child(old);
                    owned.reset();
                }
            }
            current_scene_.reset();
            std::unique_ptr<Node> scene = SceneRegistry::get().instance(name);
            if (scene) {
                Node* raw = scene.get();
                current_scene_name_ = name;
                current_scene_ = NodeRef<Node>(raw);
                raw->parent_ = root_.get();
                root_->children_.push_back(std::move(scene));
                raw->set_tree_recursive(this);
                ready_pending();
            }
        }
        if (!any) break;
    }
}

void SceneTree::node_entered(Node* n) { ready_queue_.emplace_back(n); }

void SceneTree::ready_pending() {
    static int depth = 0;
    if (depth > 0) return;  // the outer loop picks up what is added meanwhile
    ++depth;
    while (!ready_queue_.empty()) {
        auto queue = std::move(ready_queue_);
        ready_queue_.clear();
        for (auto& r : queue)
            if (Node* n = r.get())
                if (n->tree_ == this) n->propagate_ready();
    }
    --depth;
}

void Node::propagate_ready() {
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->propagate_ready();
    if (!ready_done_ && tree_ && !queued_free_) {
        ready_done_ = true;
        _ready();
    }
}

void SceneTree::walk(const std::function<void(Node*)>& fn) const {
    std::function<void(Node*)> rec = [&](Node* n) {
        fn(n);
        for (size_t i = 0; i < n->children_.size(); ++i) rec(n->children_[i].get());
    };
    rec(root_.get());
}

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
