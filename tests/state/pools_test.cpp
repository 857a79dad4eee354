// Object pools: growth to capacity, oldest-first reuse, freed members
// replaced, parents honoured, state kept.
#include <gtest/gtest.h>

#include "engine/node2d.hpp"
#include "engine/scene_tree.hpp"
#include "state/global.hpp"
#include "state/pools.hpp"

using namespace state;

namespace {

NodeFactory plain() {
    return [] { return std::make_unique<eng::Node2D>("fx"); };
}

struct PoolFixture : ::testing::Test {
    eng::SceneTree tree;
    eng::Node* par = tree.root()->make_child<eng::Node2D>("par");
    Pool pool;
};

TEST_F(PoolFixture, CapacityFiveGivesFiveThenTheOldest) {
    std::vector<eng::Node*> got;
    for (int i = 0; i < 5; ++i) got.push_back(createPooledInstance(5, par, pool, plain()));
    EXPECT_EQ(std::set<eng::Node*>(got.begin(), got.end()).size(), 5u);
    EXPECT_EQ(createPooledInstance(5, par, pool, plain()), got[0]);
    EXPECT_EQ(pool.front().get(), got[0]);
    EXPECT_EQ(createPooledInstance(5, par, pool, plain()), got[1]);
    EXPECT_EQ(pool.size(), 5u);
    EXPECT_EQ(par->get_child_count(), 5);
}

TEST_F(PoolFixture, FreedMemberIsReplacedUnderTheNewParent) {
    eng::Node* monster = tree.root()->make_child<eng::Node2D>("monster");
    eng::Node* first = createPooledInstance(2, monster, pool, plain());
    createPooledInstance(2, monster, pool, plain());
    monster->queue_free();
    tree.step();
    eng::Node* n = createPooledInstance(2, par, pool, plain());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->get_parent(), par);
    EXPECT_TRUE(eng::NodeRef<eng::Node>(n));
    (void)first;
}

TEST_F(PoolFixture, SameParentKeepsSiblingOrderOtherParentMovesIt) {
    eng::Node* a = createPooledInstance(2, par, pool, plain());
    par->make_child<eng::Node>("sibling");
    createPooledInstance(2, par, pool, plain());
    int idx = a->get_index();
    EXPECT_EQ(createPooledInstance(2, par, pool, plain()), a);
    EXPECT_EQ(a->get_index(), idx);
    eng::Node* other = tree.root()->make_child<eng::Node2D>("other");
    eng::Node* b = createPooledInstance(2, other, pool, plain());
    EXPECT_EQ(b->get_parent(), other);
}

TEST_F(PoolFixture, RecycledMemberKeepsItsState) {
    auto* a = static_cast<eng::Node2D*>(createPooledInstance(1, par, pool, plain()));
    a->set_position({7, 9});
    a->visible = false;
    auto* again = static_cast<eng::Node2D*>(createPooledInstance(1, par, pool, plain()));
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->get_position().x, 7);
    EXPECT_FALSE(again->visible);
}

TEST_F(PoolFixture, NoParentNoNode) {
    EXPECT_EQ(createPooledInstance(3, nullptr, pool, plain()), nullptr);
    EXPECT_TRUE(pool.empty());
}

TEST_F(PoolFixture, InsideAStepTheNewNodeArrivesAtTheStepsEnd) {
    struct Spawner : eng::Node {
        Pool* pool;
        eng::Node* par;
        eng::Node* made = nullptr;
        void _physics_process(double) override {
            if (!made) made = createPooledInstance(3, par, *pool, plain());
        }
    };
    auto* s = tree.root()->make_child<Spawner>();
    s->pool = &pool;
    s->par = par;
    tree.step();
    ASSERT_NE(s->made, nullptr);
    EXPECT_EQ(s->made->get_parent(), par);
}

TEST(PoolTable, FifteenCreatorsWithTheirCapacities) {
    const std::pair<const char*, int> want[] = {
        {"createRainDrop", 20}, {"createTrailGlow", 15}, {"createBlob", 250}, {"createBurst", 10},
        {"createSoul", 100}, {"createSanityPts", 10}, {"createExplosion", 10}, {"createFlame", 300},
        {"createSmallFlame", 200}, {"createFlashbang", 5}, {"createSound", 5}, {"createWallImpact", 5},
        {"createSmoke", 10}, {"createDustCloud", 10}, {"createGas", 10}};
    for (auto [creator, cap] : want) {
        auto k = poolKindByCreator(creator);
        ASSERT_TRUE(k) << creator;
        EXPECT_EQ(poolInfo(*k).capacity, cap) << creator;
    }
    EXPECT_FALSE(poolKindByCreator("createDragon"));
}

struct PoolLevel : eng::Node2D, PoolHolder {
    PoolLevel() : eng::Node2D("level") {}
    PoolSet set;
    PoolSet& poolSet() override { return set; }
};

TEST(GlobalPools, CreatorsFillTheCurrentLevelsPoolsWithRegisteredKinds) {
    eng::SceneTree tree;
    Global& g = installGlobal(tree);
    EXPECT_EQ(g.createSoul(tree.root()), nullptr);  // no level holds pools
    auto* level = tree.root()->make_child<PoolLevel>();
    struct Soul : eng::Node2D {
        Soul() : eng::Node2D("soul") {}
    };
    registerPoolFactory(PoolKind::Soul, [] { return std::make_unique<Soul>(); });
    eng::Node* s = g.createSoul(level);
    ASSERT_NE(s, nullptr);
    EXPECT_NE(dynamic_cast<Soul*>(s), nullptr);
    EXPECT_EQ(level->set.souls().size(), 1u);
    eng::Node* smoke = g.createSmoke(level);  // no factory: a stand-in node
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(level->set[PoolKind::Smoke].size(), 1u);
    for (int i = 0; i < 120; ++i) g.createSoul(level);
    EXPECT_EQ(level->set.souls().size(), 100u);
    registerPoolFactory(PoolKind::Soul, nullptr);
}

}  // namespace
