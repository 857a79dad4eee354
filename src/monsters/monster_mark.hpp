#pragma once
// The small drawn signs around a monster: the alert mark, a sleep letter,
// the aura of a protected monster and a shaman's ring.
#include <string>

#include "engine/node2d.hpp"

namespace monsters {

class MonsterMark : public eng::Node2D {
public:
    enum class Look { Exclamation, Letter, Aura, Ring, ScreamWave };
    MonsterMark(std::string name, Look look, double size);
    std::string get_class() const override { return "MonsterMark"; }
    Look look;
    double size;
    void draw(eng::DrawList& list) override;
};

}  // namespace monsters
