// Souls rise from a kill and fly into the player.
#include <gtest/gtest.h>

#include <algorithm>

#include "monster_fixture.hpp"
#include "monsters/soul.hpp"

namespace {

using mfix::MonsterRoom;

// Collects the level's direct children that are souls, in child order. The level owns them, so the
// pointers hold only as long as the level keeps the nodes.
std::vector<monsters::Soul*> souls(MonsterRoom& r) {
    std::vector<monsters::Soul*> out;
    for (const auto& c : r.level->children())
        if (auto* s = dynamic_cast<monsters::Soul*>(c.get())) out.push_back(s);
    return out;
}

// A soul put down by hand and reset, as the pool hands one out.
monsters::Soul* placedSoul(MonsterRoom& r) {
    auto s = std::make_unique<monsters::Soul>();
    // The raw pointer is taken before the move hands ownership to the room; afterwards s is empty.
    monsters::Soul* soul = s.get();
    s->set_position(room::Room::cell(3, 3));
    r.add(std::move(s));
    soul->reset();
    return soul;
}

TEST(Souls, AKillsSoulsFlyToThePlayer) {
    MonsterRoom r;
    auto* m = r.place(mfix::kPlain, room::Room::cell(6, 6));
    r.player->set_position(room::Room::cell(2, 16));
    r.steps(30);
    m->die(game::Kill::by(nullptr));
    r.step();
    auto all = souls(r);
    ASSERT_EQ(all.size(), 1u);
    // Hidden for half a second (the kill's step counts), then out and on its way.
    r.steps(28);
    // One step at the kill plus 28 makes 29, still hidden; the 30th step ends the half second at
    // 60 steps a second.
    EXPECT_FALSE(all[0]->visible);
    r.steps(1);
    EXPECT_TRUE(all[0]->visible);
    int absorbed = r.stepUntil(240, [&] { return all[0]->dead(); });
    EXPECT_GT(absorbed, 0);
    EXPECT_EQ(r.player->pulses, 1);
    EXPECT_EQ(std::count(r.fake.sounds.begin(), r.fake.sounds.end(), "sigh"), 1);
}

TEST(Souls, ABigBatchIsCappedAndOnlyTheFirstTwoSigh) {
    MonsterRoom r;
    r.player->set_position(room::Room::cell(2, 16));
    // Twelve souls are asked for and ten appear. Ten pulses later prove that each of those ten
    // reached the player, though only two sighs were heard.
    r.level->addSouls(12, room::Room::cell(10, 3), 10, {1.0, 1.0});
    r.step();
    EXPECT_EQ(souls(r).size(), 10u);
    r.steps(300);
    EXPECT_EQ(std::count(r.fake.sounds.begin(), r.fake.sounds.end(), "sigh"), 2);
    EXPECT_EQ(r.player->pulses, 10);
}

TEST(Souls, ASeekingSoulIsAbsorbedSilentlyAtItsPoint) {
    MonsterRoom r;
    monsters::Soul* soul = placedSoul(r);
    // Set after placedSoul has already reset the soul. Zero pulses then show that it ended at its
    // point and not at the player.
    soul->playSound(false);
    soul->seeking = room::Room::cell(10, 15);
    int done = r.stepUntil(300, [&] { return soul->dead(); });
    EXPECT_GT(done, 0);
    EXPECT_EQ(r.player->pulses, 0);
    EXPECT_TRUE(r.fake.sounds.empty());
}

TEST(Souls, ShowsOnTheStepItsHalfSecondEnds) {
    MonsterRoom r;
    monsters::Soul* soul = placedSoul(r);
    // No step has run since the reset, so the count starts at zero: 29 steps hidden, shown on the
    // 30th.
    r.steps(29);
    EXPECT_FALSE(soul->visible);
    EXPECT_FALSE(soul->started);
    r.step();
    EXPECT_TRUE(soul->visible);
    EXPECT_TRUE(soul->started);
}

}  // namespace

namespace {

TEST(Souls, WithNoPlayerToFlyToItFadesWhereItIs) {
    MonsterRoom r;
    // The player stays in the room and is only renamed, which is enough for the soul to find no
    // one to fly to.
    r.player->set_name("elsewhere");
    auto s = std::make_unique<monsters::Soul>();
    monsters::Soul* soul = s.get();
    r.add(std::move(s));
    soul->reset();
    int done = r.stepUntil(120, [&] { return soul->dead(); });
    EXPECT_GT(done, 0);
    EXPECT_FALSE(soul->visible);
}

}  // namespace
