/*
 * Keeps the scene tree's node links and the per-branch counts the tree's walks rely on. Adding
 * goes through adopt() and attach_to(), which sum a branch's workers, listeners and nappers into
 * its ancestors; remove_child() subtracts them again before it cuts the parent link.
 * set_tree_recursive() then hands the tree to the branch, parents before children, and
 * ready_pending() runs after the whole branch has entered. Switching, resting and napping all end
 * in work_changed(), so the counts follow each state change. A table of live addresses and their
 * generations answers whether a pointer still names the same node.
 */
#include "engine/node.hpp"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "engine/scene_tree.hpp"
#include "engine/view_scaler.hpp"

namespace eng {

namespace {
// Address to generation of each node now alive. Constructors add and destructors erase, so the
// table answers for a pointer without dereferencing it. Being a function-local static, it exists
// before the first node registers.
std::unordered_map<const Node*, uint64_t>& live_nodes() {
    static std::unordered_map<const Node*, uint64_t> m;
    return m;
}
uint64_t next_generation = 0;
uint64_t structure_version = 0;

// Whether a node's class overrides a pass callback, read from its vtable
// (a GCC extension); elsewhere every node counts as working.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
using Callback = void (*)(Node*, double);
// Turning the bound member pointer into a plain function pointer looks the virtual up in n's
// vtable, so an overriding class yields another address than Node's own.
Callback physics_callback(Node* n) { return reinterpret_cast<Callback>(n->*(&Node::_physics_process)); }
Callback process_callback(Node* n) { return reinterpret_cast<Callback>(n->*(&Node::_process)); }
using InputCallback = void (*)(Node*, const InputEvent&);
InputCallback input_callback(Node* n) { return reinterpret_cast<InputCallback>(n->*(&Node::_input)); }
#pragma GCC diagnostic pop
struct BaseCallbacks {
    Callback physics, process;
    InputCallback input;
};
// The reference addresses come from a real Node that dies when the lambda returns, so the first
// call also uses up one generation and raises the destroy count by one.
const BaseCallbacks& base_callbacks() {
    static const BaseCallbacks b = [] {
        Node plain("plain");
        return BaseCallbacks{physics_callback(&plain), process_callback(&plain), input_callback(&plain)};
    }();
    return b;
}
bool overrides_physics(Node* n) { return physics_callback(n) != base_callbacks().physics; }
bool overrides_process(Node* n) { return process_callback(n) != base_callbacks().process; }
bool overrides_input(Node* n) { return input_callback(n) != base_callbacks().input; }
#else
bool overrides_physics(Node*) { return true; }
bool overrides_process(Node*) { return true; }
bool overrides_input(Node*) { return true; }
#endif

}  // namespace

uint64_t node_destroy_count() { return nodes_destroyed; }
uint64_t node_structure_version() { return structure_version; }
void note_structure_change() { ++structure_version; }

// The generation tells apart two nodes that had the same address one after the other: a handle
// taken at generation 7 fails once generation 12 lives there.
bool node_alive(const Node* n, uint64_t generation) {
    if (!n) return false;
    auto& m = live_nodes();
    auto it = m.find(n);
    return it != m.end() && it->second == generation;
}
uint64_t node_generation(const Node* n) { return n ? n->generation() : 0; }
// The table is asked before n is dereferenced, and that order must stay: n may point to freed
// memory. Without a generation to compare, a new node at the same address passes.
bool is_instance_valid(const Node* n) { return n && live_nodes().count(n) && !n->is_queued_for_deletion(); }

// Generations start at 1, which leaves 0 to mean no node in node_generation().
Node::Node(std::string name) : name_(std::move(name)), generation_(++next_generation) {
    live_nodes()[this] = generation_;
}

Node::~Node() {
    // Children go first, deepest first, while the parent is still whole.
    while (!children_.empty()) {
        // The child is taken out of the list and loses its parent link before it is destroyed, so
        // its destructor can't reach this half-emptied node through either.
        std::unique_ptr<Node> c = std::move(children_.back());
        children_.pop_back();
        c->parent_ = nullptr;
        c.reset();
    }
    if (tree_)
        for (const std::string& g : groups_) tree_->group_left(this, g);
    if (tree_ && is_napping()) --tree_->nappers_;
    unlist_moved();
    live_nodes().erase(this);
    ++nodes_destroyed;
}

// Under a parent a new name changes what paths find there.
void Node::set_name(std::string n) {
    name_ = std::move(n);
    if (parent_) note_structure_change();
}

// Must run on a fully constructed object, since inside a constructor the vtable is still that of a
// base class. It counts this node in its own totals once; attach_to() passes them up.
void Node::classify_work() {
    if (!(work_ & kWorkUnknown)) return;
    work_ = uint8_t((overrides_physics(this) ? kWorksPhysics : 0) | (overrides_process(this) ? kWorksProcess : 0) |
                    (overrides_input(this) ? kWorksInput : 0));
    if (works_now()) ++workers_;
    if (work_ & kWorksInput) ++listeners_;
}

void Node::set_process(bool on) {
    // Waking comes before the flag changes, so the missed steps are handed over while the pass is
    // still on. The nap_process_ test leaves a nap of the other pass alone.
    if (!on && is_napping() && nap_process_) wake_from_nap();
    switch_pass(process_, on);
}
void Node::set_physics_process(bool on) {
    if (!on && is_napping() && !nap_process_) wake_from_nap();
    switch_pass(physics_process_, on);
}

// works_now() is sampled before the flag changes because work_changed() needs the old answer to
// find the difference.
void Node::switch_pass(bool& flag, bool on) {
    if (flag == on) return;
    const bool before = works_now();
    flag = on;
    work_changed(before);
}

// The mask replaces the old one rather than adding to it, so a caller names both passes each time:
// (true, false) gives 1 and ends any rest of the frame pass.
void Node::rest_passes(bool physics, bool process) {
    const uint8_t mask = uint8_t((physics ? kWorksPhysics : 0) | (process ? kWorksProcess : 0));
    if (mask == resting_) return;
    const bool before = works_now();
    resting_ = mask;
    work_changed(before);
}

void Node::nap() {
    if (is_napping() || !tree_ || tree_->is_paused() || !physics_process_) return;
    // This pass has run it: the first one it misses is the next.
    nap_from_ = tree_->physics_passes_ + 1;
    nap_process_ = false;
    begin_nap();
}

void Node::nap_process() {
    if (is_napping() || !tree_ || tree_->is_paused() || !process_) return;
    nap_from_ = tree_->last_process_for(this) + 1;
    nap_process_ = true;
    begin_nap();
}

// Saves the rests in force, then adds the napped pass to them. With physics already rested (1), a
// frame nap gives mask 3, and waking returns it to 1.
void Node::begin_nap() {
    for (Node* a = this; a; a = a->parent_) ++a->nappers_;
    ++tree_->nappers_;
    nap_rested_ = resting_;
    rest_passes((resting_ & kWorksPhysics) || !nap_process_, (resting_ & kWorksProcess) || nap_process_);
}

void Node::catch_up_nap() const {
    if (!is_napping() || !tree_) return;
    const uint64_t to = nap_process_ ? tree_->last_process_for(this) : tree_->last_pass_for(this);
    const uint64_t from = nap_from_;
    // Moved on before the steps are handed out, so a missed_step() that asks to catch up again
    // doesn't get them twice. With from 11 and to 14, steps 11 to 14 go out and the next range
    // starts at 15.
    nap_from_ = to + 1;
    tree_->hand_missed(const_cast<Node*>(this), from, to);
}

void Node::wake_from_nap() {
    if (!is_napping()) return;
    // Has to come before nap_from_ is zeroed, because catch_up_nap() does nothing for a node that
    // isn't napping. Outside a tree there is no pass count, and the missed steps are dropped.
    catch_up_nap();
    nap_from_ = 0;
    for (Node* a = this; a; a = a->parent_) --a->nappers_;
    if (tree_) --tree_->nappers_;
    rest_passes(nap_rested_ & kWorksPhysics, nap_rested_ & kWorksProcess);
}

// The difference is -1, 0 or 1. A node working in both passes that loses one still works, so the
// counts stay and the tree isn't told.
void Node::work_changed(bool worked) {
    const int d = int(works_now()) - int(worked);
    if (d == 0) return;
    for (Node* a = this; a; a = a->parent_) a->workers_ += d;
    if (tree_) tree_->work_switched(this);
}

// Stopping when neither flag is set relies on each node between a kept transform and its space's
// edge having clean_below_. Break that chain and stale transforms further down are missed.
void Node::placement_changed() {
    if (!global_clean_ && !clean_below_) return;
    global_clean_ = clean_below_ = false;
    if (kind_ & kHearsPlacement) placement_marked();
    // A canvas layer starts a space of its own: nothing under it is placed through us.
    for (const auto& c : children_)
        if ((c->global_clean_ || c->clean_below_) && !c->is_canvas_layer()) c->placement_changed();
}

void Node::list_moved() {
    if (moved_at_ >= 0 || !tree_) return;
    moved_at_ = int(tree_->moved_.size());
    tree_->moved_.push_back(this);
}

void Node::unlist_moved() {
    if (moved_at_ < 0) return;
    // The slot is emptied, not erased, because the other listed nodes remember their own positions
    // in moved_. Readers of that list therefore meet null entries.
    tree_->moved_[size_t(moved_at_)] = nullptr;
    moved_at_ = -1;
}

// Classifying comes first, as the loop adds this branch's totals to each ancestor and they must
// already include this node.
void Node::attach_to(Node* parent) {
    classify_work();
    parent_ = parent;
    placement_changed();
    for (Node* a = parent; a; a = a->parent_) {
        a->workers_ += workers_;
        a->listeners_ += listeners_;
        a->nappers_ += nappers_;
    }
}

// Walks up from parent_, so it must run before that link is cleared.
void Node::detach_counts() {
    for (Node* a = parent_; a; a = a->parent_) {
        a->workers_ -= workers_;
        a->listeners_ -= listeners_;
        a->nappers_ -= nappers_;
    }
}

// Negative indexes count from the end: with 3 children, -1 becomes 2, while -4 becomes -1 and
// gives nullptr.
Node* Node::get_child(int i) const {
    if (i < 0) i += int(children_.size());
    if (i < 0 || i >= int(children_.size())) return nullptr;
    return children_[size_t(i)].get();
}

int Node::get_index() const { return parent_ ? index_ : -1; }

void Node::renumber_children(size_t from) {
    for (size_t i = from; i < children_.size(); ++i) children_[i]->index_ = int(i);
}

Node* Node::add_child(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    Node* raw = child.get();
    // During a step the child is only queued: the returned pointer is usable, but its parent is
    // still null and get_index() answers -1.
    if (tree_ && tree_->in_step()) {
        tree_->queue_add(this, std::move(child));
        return raw;
    }
    adopt(std::move(child));
    if (tree_) {
        raw->set_tree_recursive(tree_);
        tree_->ready_pending();
    }
    return raw;
}

// Links the child but doesn't give it the tree; the callers do that next with
// set_tree_recursive().
Node* Node::adopt(std::unique_ptr<Node> child) {
    Node* raw = child.get();
    raw->attach_to(this);
    raw->index_ = int(children_.size());
    children_.push_back(std::move(child));
    note_structure_change();
    if (tree_) tree_->branch_changed(raw);
    return raw;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    if (!child || child->parent_ != this) return nullptr;
    const size_t at = size_t(child->index_);
    // Told while the branch is still linked, so the tree can act on it in its old place.
    if (tree_) tree_->branch_changed(child);
    std::unique_ptr<Node> out = std::move(children_[at]);
    children_.erase(children_.begin() + long(at));
    renumber_children(at);
    note_structure_change();
    out->detach_counts();
    out->parent_ = nullptr;
    out->placement_changed();
    if (out->tree_) {
        // Exit callbacks run before the tree pointer is cleared, so _exit_tree() can still use
        // get_tree(). The parent link is already gone by then.
        out->propagate_exit();
        out->set_tree_recursive(nullptr);
    }
    return out;
}

// to_index is the place after the move: in A B C D, moving A to 2 gives B C A D. Clamping to the
// last index keeps the insert valid once the list is one shorter, and renumbering starts at the
// lower of the two places.
void Node::move_child(Node* child, int to_index) {
    int from = child ? child->get_index() : -1;
    if (from < 0 || child->parent_ != this) return;
    to_index = std::clamp(to_index, 0, int(children_.size()) - 1);
    if (tree_) tree_->branch_changed(child);
    auto p = std::move(children_[size_t(from)]);
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + to_index, std::move(p));
    renumber_children(size_t(std::min(from, to_index)));
    note_structure_change();
}

void Node::reparent(Node* new_parent) {
    // Refusing this node and its descendants as the new parent prevents an ownership cycle. A node
    // without a parent stays put too, as there is no owner to take it from.
    if (!new_parent || new_parent == parent_ || is_ancestor_of(new_parent) || new_parent == this) return;
    std::unique_ptr<Node> self;
    if (parent_) {
        // Keep ready state: a reparented node does not run _ready again.
        bool was_ready = ready_done_;
        self = parent_->remove_child(this);
        ready_done_ = was_ready;
    }
    if (!self) return;
    new_parent->adopt(std::move(self));
    if (new_parent->tree_) {
        set_tree_recursive(new_parent->tree_);
        new_parent->tree_->ready_pending();
    }
}

// Empty parts and "." stay where they are, so "a//b" equals "a/b". Going ".." above the top gives
// nullptr, and children queued for freeing are not found.
Node* Node::get_node(std::string_view path) const {
    const Node* cur = this;
    if (path.empty()) return const_cast<Node*>(this);
    if (path.front() == '/') {
        if (!tree_) return nullptr;
        cur = nullptr;
        path.remove_prefix(1);
        // "/root/..." names the tree's root node.
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        if (first != tree_->root()->name()) return nullptr;
        cur = tree_->root();
        if (slash == std::string_view::npos) return const_cast<Node*>(cur);
        path.remove_prefix(slash + 1);
    }
    while (cur && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (part == "..") {
            cur = cur->parent_;
        } else if (part != "." && !part.empty()) {
            const Node* found = nullptr;
            for (const auto& c : cur->children_)
                if (c->name_ == part && !c->queued_free_) { found = c.get(); break; }
            cur = found;
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(cur);
}

// Direct children are checked first, then each child's branch in turn, so a deep match under the
// first child wins over a shallower one under the second. A queued node is skipped itself, but its
// descendants are still searched.
Node* Node::find_child(std::string_view name, bool recursive) const {
    for (const auto& c : children_)
        if (c->name_ == name && !c->queued_free_) return c.get();
    if (recursive)
        for (const auto& c : children_)
            if (Node* f = c->find_child(name, true)) return f;
    return nullptr;
}

// The leading slash appears only when the topmost node is in a tree, which makes the path absolute
// for get_node().
std::string Node::get_path() const {
    if (!parent_) return tree_ ? "/" + name_ : name_;
    return parent_->get_path() + "/" + name_;
}

bool Node::is_ancestor_of(const Node* n) const {
    for (const Node* p = n ? n->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

void Node::queue_free() {
    if (queued_free_) return;
    queued_free_ = true;
    note_watched_change();
    if (is_camera2d()) note_view_change();  // a camera queued for freeing is no longer current
    if (tree_) {
        tree_->queue_free(this);
    } else {
        stray_frees_ = true;
    }
}

// While paused, the nearest ancestor or self that isn't Inherit decides. A chain of Inherit up to
// the top counts as stopped.
bool Node::can_process() const {
    if (!tree_ || !tree_->is_paused()) return true;
    for (const Node* n = this; n; n = n->parent_) {
        if (n->pause_mode_ == PauseMode::Process) return true;
        if (n->pause_mode_ == PauseMode::Stop) return false;
    }
    return false;
}

void Node::add_to_group(const std::string& g) {
    if (is_in_group(g)) return;
    groups_.push_back(g);
    if (tree_) tree_->group_joined(this, g);
}
void Node::remove_from_group(const std::string& g) {
    if (!is_in_group(g)) return;
    groups_.erase(std::remove(groups_.begin(), groups_.end(), g), groups_.end());
    if (tree_) tree_->group_left(this, g);
}
bool Node::is_in_group(const std::string& g) const {
    return std::find(groups_.begin(), groups_.end(), g) != groups_.end();
}

void Node::set_tree_recursive(SceneTree* t) {
    bool entering = t && !tree_;
    if (tree_ != t) {
        // Out of the tree nothing reads its place; a reader lays out anew when it comes back.
        unlist_moved();
        for (const std::string& g : groups_) {
            if (tree_) tree_->group_left(this, g);
            if (t) t->group_joined(this, g);
        }
    }
    tree_ = t;
    if (entering) {
        _enter_tree();
        if (!ready_done_) t->node_entered(this);
    }
    // The size is read again each round, so children added by _enter_tree() are visited too. They
    // already have the tree and don't enter twice.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->set_tree_recursive(t);
}

// Runs in the reverse of entering: last child first, and children before their parent.
void Node::propagate_exit() {
    for (size_t i = children_.size(); i-- > 0;) children_[i]->propagate_exit();
    tree_exiting.emit();
    _exit_tree();
}

}  // namespace eng
