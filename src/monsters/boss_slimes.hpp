#pragma once
// A slime puddle of a boss arena ("bossSlimes" .. "bossSlimes10"): any of
// the player's areas touching it catches him outright, no sight, no pause.
#include <string>
#include <vector>

#include "engine/area.hpp"

namespace monsters {

class BossSlimes : public eng::Area2D {
public:
    // A puddle of these points (the arena draws its own shape).
    explicit BossSlimes(std::vector<eng::Vec2> outline, std::string name = "bossSlimes");
    std::string get_class() const override { return "bossSlimes"; }
    void draw(eng::DrawList& list) override;
    int catches = 0;

private:
    void touched(eng::Node* other);
    std::vector<eng::Vec2> outline_;
};

}  // namespace monsters
