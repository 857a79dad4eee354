#pragma once
// The arena's four rows of flame grates, lit in the patterns the second
// boss draws from; the order of each row's traps decides the alternates.
#include <array>
#include <vector>

#include "bosses/bohl_rules.hpp"
#include "engine/node.hpp"
#include "engine/rng.hpp"

namespace bosses {

class BohlFlames {
public:
    static constexpr std::array<const char*, 4> GROUPS = {"leftTrap", "rightTrap", "topTraps", "bottomTrap"};

    // Finds the rows under the level and makes them burn bare.
    void bind(eng::Node* level);
    // Draws a pattern among the first ones the hit points allow and lights it.
    bohl::IgniteMode ignite(double hp, eng::Rng& rng);
    void light(bohl::IgniteMode m);
    bohl::GrateGroups sizes() const;

private:
    std::array<std::vector<eng::NodeRef<eng::Node>>, 4> rows_;
};

}  // namespace bosses
