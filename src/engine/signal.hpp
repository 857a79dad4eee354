#pragma once
// Signals: a list of callbacks. Connecting or disconnecting while the signal
// is being emitted is safe; a callback added during emit is not called until
// the next emit. Pass an owner handle to drop the callback once its owner is freed.
#include <algorithm>
#include <functional>
#include <vector>

namespace eng {

class Node;
bool node_alive(const Node* n, uint64_t generation);
uint64_t node_generation(const Node* n);
// Grows each time a node is destroyed. A node seen alive at one value is
// alive while it holds, so a handle need not look it up again.
inline uint64_t nodes_destroyed = 0;
// Whether the node is still the one seen at `seen` (updated when it is).
inline bool node_still_alive(const Node* n, uint64_t generation, uint64_t& seen) {
    if (seen == nodes_destroyed) return true;
    if (!node_alive(n, generation)) return false;
    seen = nodes_destroyed;
    return true;
}

template <typename... Args>
class Signal {
public:
    using Fn = std::function<void(Args...)>;
    // Returns an id for disconnect().
    int connect(Fn fn, const Node* owner = nullptr, bool oneshot = false) {
        int id = ++next_id_;
        slots_.push_back({id, std::move(fn), owner, owner ? node_generation(owner) : 0, nodes_destroyed, oneshot, false});
        return id;
    }
    void disconnect(int id) {
        for (auto& s : slots_)
            if (s.id == id) s.dead = true;
        if (depth_ == 0) compact();
    }
    void disconnect_all() {
        for (auto& s : slots_) s.dead = true;
        if (depth_ == 0) compact();
    }
    bool empty() const {
        return std::none_of(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.dead; });
    }
    void emit(Args... args) {
        ++depth_;
        size_t n = slots_.size();
        for (size_t i = 0; i < n; ++i) {
            if (slots_[i].dead) continue;
            if (slots_[i].owner && !node_still_alive(slots_[i].owner, slots_[i].owner_gen, slots_[i].owner_seen)) {
                slots_[i].dead = true;
                continue;
            }
            if (slots_[i].oneshot) slots_[i].dead = true;
            Fn fn = slots_[i].fn;  // copy: the callback may disconnect itself
            fn(args...);
        }
        if (--depth_ == 0) compact();
    }

private:
    struct Slot {
        int id;
        Fn fn;
        const Node* owner;
        uint64_t owner_gen;
        uint64_t owner_seen;
        bool oneshot;
        bool dead;
    };
    void compact() {
        slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.dead; }), slots_.end());
    }
    std::vector<Slot> slots_;
    int next_id_ = 0;
    int depth_ = 0;
};

}  // namespace eng
