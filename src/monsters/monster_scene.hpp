#pragma once
// The scene of a monster kind: the behaviour with the children its settings
// ask for (body, hit area, occluder, cones, bumper, marks, the scream area,
// the shaman's ring).
#include <memory>

#include "monsters/monster.hpp"

namespace monsters {

class MonsterScene {
public:
    static std::unique_ptr<Monster> build(const MonsterSettings& s);

private:
    static void buildWallWalker(Monster& m, const MonsterSettings& s);
};

}  // namespace monsters
