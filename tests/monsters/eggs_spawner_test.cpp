// Eggs hatch snails only while awake, and the snail takes the egg's door;
// a monster with waves left leaves a spawner that keeps its room locked
// and hands the door to the monster it brings.
#include <gtest/gtest.h>

#include "monster_fixture.hpp"
#include "monsters/egg.hpp"
#include "monsters/enemy_spawner.hpp"

namespace {

struct EggRoom : mfix::MonsterRoom {
    room::FakeDoor* door = nullptr;
    EggRoom() { door = level->make_child<room::FakeDoor>(); }

    // An egg placed as the level places one: counted on its door, asleep.
    monsters::Egg* placeEgg(double hatchTime, double resetAdd = -1.0) {
        auto egg = std::make_unique<monsters::Egg>();
        gen::PlacedObject o;
        o.kind = "Scenes/egg";
        o.set("hatchTime", hatchTime);
        if (resetAdd >= 0.0) o.set("resetHatchAdd", resetAdd);
        egg->applyPlacement(o);
        egg->set_position(cell(6, 8));
        egg->deactivate();
        egg->door(door);
        monsters::Egg* raw = add(std::move(egg));
        level->monsters.emplace_back(raw);
        door->addMonster();
        level->addMonster();
        return raw;
    }
    monsters::Monster* snail(monsters::Egg* e) { return dynamic_cast<monsters::Monster*>(e->hatched.get()); }
};

TEST(Egg, HatchesOnlyWhileActiveAtItsHatchTime) {
    EggRoom r;
    monsters::Egg* e = r.placeEgg(4.5);
    r.steps(1200);  // 20 s asleep
    EXPECT_FALSE(e->broken);
    EXPECT_DOUBLE_EQ(e->age, 0.0);
    e->activate();
    // 4.5 s is 270 steps; it hatches on the first step past it.
    EXPECT_EQ(r.stepUntil(400, [&] { return e->broken; }), 271);
    monsters::Monster* s = r.snail(e);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->get_parent(), r.level->container);
    EXPECT_TRUE(s->active());
    EXPECT_TRUE(s->patroller().patrol());
    EXPECT_TRUE(s->settings().disappearCorpse);
    EXPECT_EQ(s->settings().itemSpawnOnDeath, monsters::Egg::kCorpseItem);
    EXPECT_EQ(r.level->destroyOnReset.size(), 1u);
    EXPECT_EQ(s->door().get(), r.door);
}

TEST(Egg, ItsDoorUnlocksWhenTheSnailDies) {
    EggRoom r;
    monsters::Egg* e = r.placeEgg(1.0);
    e->activate();
    r.steps(70);
    ASSERT_TRUE(e->broken);
    EXPECT_TRUE(r.door->locked());
    EXPECT_EQ(r.door->count, 1);
    r.steps(30);  // past the grace of a newcomer
    r.snail(e)->die(game::Kill{true});
    EXPECT_EQ(r.door->count, 0);
    EXPECT_FALSE(r.door->locked());
    EXPECT_EQ(r.level->removed, 0);  // the door's count, not the level's
}

TEST(Egg, EachResetHatchesLaterAndTheBuildResetKeepsItsItem) {
    EggRoom r;
    monsters::Egg* e = r.placeEgg(5.0, 2.0);
    e->reset();  // the reset that follows building: the generator's draw
    EXPECT_DOUBLE_EQ(e->hatchTime, 7.0);
    EXPECT_TRUE(e->setItem);
    e->activate();
    r.steps(430);
    ASSERT_TRUE(e->broken);
    EXPECT_EQ(r.snail(e)->settings().itemSpawnOnDeath, monsters::Egg::kCorpseItem);
    // A restart after a death: the snail goes, the egg waits longer and its snail drops nothing.
    e->reset();
    r.step();
    EXPECT_FALSE(e->broken);
    EXPECT_EQ(e->hatched.get(), nullptr);
    EXPECT_GE(e->hatchTime, 7.0);
    EXPECT_FALSE(e->setItem);
    const double before = e->hatchTime;
    e->reset();
    EXPECT_GE(e->hatchTime, before);
    e->activate();
    ASSERT_GT(r.stepUntil(1200, [&] { return e->broken; }), 0);
    EXPECT_EQ(r.snail(e)->settings().itemSpawnOnDeath, -1);
}

// A monster of the room behind `door` (or of none) with two waves dies.
struct WaveCase {
    const char* what;
    bool withDoor;
};

class Waves : public ::testing::TestWithParam<WaveCase> {};

TEST_P(Waves, TheWaveIsCountedOnTheDeadMonstersCounter) {
    const WaveCase c = GetParam();
    EggRoom r;
    eng::Node* door = c.withDoor ? r.door : nullptr;
    monsters::Monster* m = r.place(mfix::kPlain, room::Room::cell(6, 8), 0.0, door);
    m->waves(2);
    const int levelCount = r.level->currentRoomMonsters;
    r.steps(30);
    m->die(game::Kill{true});
    auto* sp = dynamic_cast<monsters::EnemySpawner*>(r.level->container->get_node("spawner"));
    ASSERT_NE(sp, nullptr) << c.what;
    EXPECT_EQ(sp->get_position(), m->ogpos());
    if (c.withDoor) {
        // The door keeps its count: locked until the wave is dead too.
        EXPECT_EQ(r.door->count, 1) << c.what;
        EXPECT_TRUE(r.door->locked()) << c.what;
        EXPECT_EQ(r.level->currentRoomMonsters, levelCount) << c.what;
    } else {
        EXPECT_EQ(r.level->currentRoomMonsters, levelCount) << c.what;
    }
    // The monster enters only when "spawn" calls spawnEnemy.
    ASSERT_NE(sp->prepared(), nullptr);
    EXPECT_EQ(sp->prepared()->get_parent(), nullptr);
    r.steps(monsters::EnemySpawner::kWaitSteps + 60);
    ASSERT_TRUE(sp->spawned()) << c.what;
    auto* next = dynamic_cast<monsters::Monster*>(sp->prepared());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->get_parent(), r.level->container);
    EXPECT_TRUE(next->active());
    EXPECT_EQ(next->waves(), 1);
    // Handed the dead one's speed, it jitters it again on entering.
    EXPECT_NEAR(next->speed(), m->speed(), int(m->speed() * 0.125) + 1);
    EXPECT_EQ(next->door().get(), door);
    r.steps(30);
    next->die(game::Kill{true});
    EXPECT_EQ(r.level->container->get_node("spawner"), sp);  // no wave after the last
    if (c.withDoor) {
        EXPECT_EQ(r.door->count, 0) << c.what;
        EXPECT_FALSE(r.door->locked()) << c.what;
    } else {
        EXPECT_EQ(r.level->currentRoomMonsters, levelCount - 1) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Spawner, Waves,
                         ::testing::Values(WaveCase{"door", true}, WaveCase{"no door", false}),
                         [](const auto& i) { return std::string(i.param.withDoor ? "WithDoor" : "WithoutDoor"); });

}  // namespace
