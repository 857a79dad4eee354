#pragma once
// Who is inside an area, counted by their areas: an owner counts as inside
// from its first area in to its last area out, so a victim with two areas
// in a cloud or a ripple is neither told twice nor let go while one area is
// still inside.
#include <vector>

#include "engine/node.hpp"

namespace world {

class AreaOccupants {
public:
    // True when this is the owner's first area inside.
    bool enter(eng::Node* owner) {
        for (auto& e : list_)
            if (e.owner.get() == owner) return ++e.areas == 1;
        list_.push_back({eng::NodeRef<eng::Node>(owner), 1});
        return true;
    }
    // True when this was the owner's last area inside.
    bool leave(eng::Node* owner) {
        for (size_t i = 0; i < list_.size(); ++i)
            if (list_[i].owner.get() == owner) {
                if (--list_[i].areas > 0) return false;
                list_.erase(list_.begin() + long(i));
                return true;
            }
        return false;
    }
    // The owners inside that still exist; the list is emptied.
    std::vector<eng::Node*> takeAll() {
        std::vector<eng::Node*> out;
        for (auto& e : list_)
            if (eng::Node* n = e.owner.get()) out.push_back(n);
        list_.clear();
        return out;
    }
    bool contains(const eng::Node* owner) const {
        for (const auto& e : list_)
            if (e.owner.get() == owner) return true;
        return false;
    }
    size_t size() const { return list_.size(); }

private:
    struct Entry {
        eng::NodeRef<eng::Node> owner;
        int areas = 0;
    };
    std::vector<Entry> list_;
};

}  // namespace world
