// The start-up draws the generator makes for a monster kind.
#include <gtest/gtest.h>

#include "levelgen/generated_level.hpp"
#include "levelgen/kinds.hpp"

namespace {

TEST(MonsterStartUpDraws, SpeedJitter) {
    const gen::MonsterKind* k = gen::monsterKind("Scenes/monsters/Monster");
    ASSERT_NE(k, nullptr);
    struct Case {
        double speed;
        uint64_t draws;
        double lo, hi;
    } cases[] = {
        {40.0, 1, 35.0, 44.0},
        {0.0, 0, 0.0, 0.0},
        {2.0, 0, 2.0, 2.0},  // no range to jitter in: no draw at all
        {3.0, 0, 3.0, 3.0},
        {4.0, 1, 4.0, 4.0},  // a range of one: one draw, no change
    };
    for (const Case& c : cases) {
        eng::Rng rng(11);
        gen::PlacedObject o;
        o.set("speed", c.speed);
        gen::monsterEnterDraws(rng, *k, o);
        EXPECT_EQ(rng.draws(), c.draws) << c.speed;
        EXPECT_GE(o.num("speed"), c.lo) << c.speed;
        EXPECT_LE(o.num("speed"), c.hi) << c.speed;
    }
}

}  // namespace
