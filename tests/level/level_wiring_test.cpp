// What the level hands its neighbours through their interfaces: the notes
// behind doors, a generated turret's door, critters that hold no room shut,
// the Mother boss's pace, the save point's afterimages and the premium items.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/input.hpp"
#include "engine/log.hpp"
#include "game/dialogue_api.hpp"
#include "game/effect_api.hpp"
#include "game/item_api.hpp"
#include "game/object_api.hpp"
#include "game/trap_api.hpp"
#include "levelgen/generated_level.hpp"
#include "level/save_point.hpp"
#include "level_fixture.hpp"
#include "state/pools.hpp"

namespace lvltest {
namespace {

// Being both a node and a NoteApi, the fake can hang in the level's tree and still be reached
// through the interface. It only counts calls, so a double activation would show up as 2.
struct FakeNote : eng::Node2D, game::NoteApi {
    FakeNote() : eng::Node2D("note") {}
    int activations = 0, resets = 0;
    bool alwaysActive() const override { return false; }
    void setAlwaysActive(bool) override {}
    bool dontDeactivate() const override { return false; }
    void setDontDeactivate(bool) override {}
    void activate() override { ++activations; }
    void reset() override { ++resets; }
};

// Keeps the door reference it is handed, so a test can compare it with the door that was really
// placed.
struct FakeTurret : eng::Node2D, game::TurretApi {
    FakeTurret() : eng::Node2D("beams") {}
    void activate() override { active = true; }
    void unactivate() override { active = false; }
    void door(eng::NodeRef<eng::Node> d) override { door_ = d; }
    bool active = false;
    eng::NodeRef<eng::Node> door_;
};

// The token is the number of starts so far, so it changes with each start. A token saved after the
// first start is 1 and would no longer match once the cloud had been started again.
struct FakeCloud : eng::Node2D, game::CloudApi {
    FakeCloud() : eng::Node2D("smoke") {}
    int starts = 0, stops = 0;
    void start() override { ++starts; }
    void stop() override { ++stops; }
    uint64_t startToken() const override { return uint64_t(starts); }
    void player(eng::NodeRef<eng::Node> p) override { player_ = p; }
    eng::NodeRef<eng::Node> player_;
};

// Switching on through active(true) and starting through start() are recorded apart, so a test can
// tell which of the two the level used. stopEffect is only counted and leaves the ripple on.
struct FakeRipple : eng::Node2D, game::FlashRippleApi, game::StartableApi {
    FakeRipple() : eng::Node2D("ripple") {}
    int starts = 0, effectStops = 0;
    void start() override { ++starts; }
    void stop() override { on_ = false; }
    bool active() const override { return on_; }
    void active(bool on) override { on_ = on; }
    void stopEffect() override { ++effectStops; }
    bool on_ = false;
};

using Wiring = LevelFixture;

// The player's smoke bomb and flashbang as they land.
TEST_F(Wiring, ThrownCloudsKnowTheirThrowerAndTheRippleIsSwitchedOn) {
    // The factories are registered before the level is built and replaced with empty ones at the
    // end, because the registration is not tied to the fixture and the fakes would otherwise reach
    // later tests.
    state::registerPoolFactory(state::PoolKind::Smoke, [] { return std::make_unique<FakeCloud>(); });
    state::registerPoolFactory(state::PoolKind::Flashbang, [] { return std::make_unique<FakeRipple>(); });
    build();
    steps(2);
    auto* smoke = dynamic_cast<FakePickup*>(level->genItem(0, {100, 100}));
    ASSERT_NE(smoke, nullptr);
    level->pickedUpItem(smoke);
    smoke->count(0);  // its last one thrown: the slot empties as it lands
    // Called directly, this skips the flight and runs only what happens on landing. The cloud must
    // still learn its thrower although the item's count is already 0.
    level->heldItems().throwItemFinished();
    ASSERT_FALSE(level->timedEffects().empty());
    auto* cloud = dynamic_cast<FakeCloud*>(level->timedEffects().back().shader.get());
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->starts, 1);
    EXPECT_EQ(cloud->player_.get(), player);
    // The level keeps the token of the start it made, which ties this timed effect to that one use
    // of the cloud.
    EXPECT_EQ(level->timedEffects().back().token, cloud->startToken());

    auto* flash = level->get_node("container")->make_child<FakePickup>(1);
    level->pickedUpItem(flash);
    level->heldItems().throwItemFinished();
    auto* ripple = dynamic_cast<FakeRipple*>(level->timedEffects().back().particle.get());
    ASSERT_NE(ripple, nullptr);
    EXPECT_TRUE(ripple->active());
    // The ripple is on without start() having been called, so the level switched it on through
    // active(true).
    EXPECT_EQ(ripple->starts, 0);
    // Its sparkle goes out after 10 s, the ripple itself 4 s after that.
    steps(599);
    // 10 s are 600 steps, so after 599 the sparkle must still be running; the next step stops it.
    EXPECT_EQ(ripple->effectStops, 0);
    steps(1);
    EXPECT_EQ(ripple->effectStops, 1);
    steps(239);
    // The remaining 4 s are 240 steps. After 239 the ripple is still on and one more turns it off,
    // 840 steps after it landed, without a second call to stopEffect.
    EXPECT_TRUE(ripple->active());
    steps(1);
    EXPECT_FALSE(ripple->active());
    EXPECT_EQ(ripple->effectStops, 1);

    state::registerPoolFactory(state::PoolKind::Smoke, {});
    state::registerPoolFactory(state::PoolKind::Flashbang, {});
}

TEST_F(Wiring, ADoorWakesAndResetsItsNote) {
    build();
    auto* note = level->get_node("container")->make_child<FakeNote>();
    // The note is tied to the door by this call and not by its place in the tree. Opening the door
    // then wakes it, and resetting the door resets it, once each.
    door->note(note);
    steps(2);
    door->open();
    EXPECT_EQ(note->activations, 1);
    door->reset();
    EXPECT_EQ(note->resets, 1);
}

TEST_F(Wiring, APlacedTurretGetsItsDoorAndCrittersHoldNoRoomShut) {
    // The generated layout names its objects by kind, so the fakes must be registered under these
    // names before applyGenerated builds them.
    game::registerKind("Scenes/testTurret", [] { return std::unique_ptr<eng::Node>(new FakeTurret()); });
    game::registerKind("Scenes/testRat", [] { return std::unique_ptr<eng::Node>(new FakeMonster()); });
    build();
    steps(2);
    gen::GeneratedLevel g;
    gen::PlacedObject d;
    d.kind = "Scenes/Door";
    d.name = "door";
    d.layer = "torchcontainer";
    // The factor 32 turns cells into units: cell (4, 20) becomes (128, 640), away from the
    // fixture's own door in row 11.
    d.position = {4 * 32.0, 20 * 32.0};
    d.registries = gen::REG_DOORS;
    gen::PlacedObject t;
    t.kind = "Scenes/testTurret";
    t.name = "beams";
    t.layer = "abovecontainer";
    // The turret refers to its door by number, not by pointer, since no door object exists yet.
    // Applying the layout has to turn the 0 into the door that was built.
    t.set("door", int64_t(0));
    gen::PlacedObject r;
    r.kind = "Scenes/testRat";
    r.name = "rat";
    r.layer = "container";
    r.registries = gen::REG_RATS;
    // The rat names the placed door as its exit, as a monster that holds it locked would. The
    // checks at the end show that this link alone must not raise the door's count.
    r.exit_door = 0;
    g.objects = {d, t, r};
    gen::DoorPlace dp;
    // Gives the door's position in the object list. The door is the first of d, t and r, so the
    // list above must keep that order or this 0 would point at another object.
    dp.object = 0;
    g.doors = {dp};
    level->applyGenerated(g);

    // The door added last is the generated one; the fixture's own door was there before it.
    auto* placedDoor = dynamic_cast<lvl::RoomDoor*>(level->registry().doors().back().get());
    ASSERT_NE(placedDoor, nullptr);
    auto* turret = level->get_node_as<FakeTurret>("abovecontainer/beams");
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->door_.get(), placedDoor);
    ASSERT_EQ(level->registry().rats().size(), 1u);
    auto* rat = dynamic_cast<FakeMonster*>(level->registry().rats()[0].get());
    ASSERT_NE(rat, nullptr);
    // The rat must stay out of both counts, the current room's and the door's, and its flag for
    // reporting its removal must be off, so its death cannot lower a count it never raised.
    EXPECT_FALSE(rat->callRemoveMonster());
    EXPECT_EQ(level->registry().currentRoomMonsters(), 0);
    EXPECT_EQ(placedDoor->monsterCount, 0);
}

TEST_F(Wiring, TheMotherBossPlacementSetsThePlayersPace) {
    build();
    steps(2);
    // Checking that the flag starts out false proves that the layout sets it. The layout holds no
    // objects, so nothing else in it could be the cause.
    ASSERT_FALSE(player->adjustPhysicsSpeed_);
    gen::GeneratedLevel g;
    g.playerAdjustPhysicsSpeed = true;
    level->applyGenerated(g);
    EXPECT_TRUE(player->adjustPhysicsSpeed_);
}

TEST_F(Wiring, ASavePointTurnsOffTheAfterimages) {
    build();
    auto* tub = level->get_node("abovecontainer")->make_child<lvl::SavePoint>();
    tub->set_position({300, 500});
    steps(2);
    level->enterSavePoint(tub);
    EXPECT_EQ(player->afterimagesOff, 1);
}

TEST_F(Wiring, PremiumItemZeroIsTheShield) {
    build();
    // Repeated because one right result from a random choice would prove little; with 0 as input
    // each of the five must be item 7.
    for (int i = 0; i < 5; ++i) {
        auto item = level->getPremiumItemFromRand(0);
        // The interface pointer is borrowed from the item and is valid only while the unique_ptr
        // of this round holds it.
        auto* pk = game::api<game::PickupApi>(item.get());
        ASSERT_NE(pk, nullptr);
        EXPECT_EQ(pk->itemId(), 7);
    }
}

}  // namespace
}  // namespace lvltest

namespace lvltest {
namespace {

// The debug keys act on the press: a key held down dies once, not every step.
TEST_F(Wiring, AHeldDebugKeyActsOnce) {
    build();
    // The key is tested with debug mode on, since it belongs to the debug keys.
    game::services().game().debug = true;
    steps(2);
    eng::Input& in = eng::Input::get();
    in.inject_action("Death", true);
    // The key stays down for ten steps, so acting on its state instead of on the press would give
    // ten deaths and not one. The step after the release checks that letting go adds none.
    steps(10);
    in.inject_action("Death", false);
    steps(1);
    EXPECT_EQ(player->deaths, 1);
    // The input object is shared by the whole program, so its state is cleared to keep the
    // injected key from reaching the next test.
    in.reset_state();
}

// The level's start names the first thing its player lacks.
struct LackCase {
    const char* drop;  // the child taken from the player, or none
    const char* line;  // the report expected, or none
};
class StartReport : public LevelFixture, public ::testing::WithParamInterface<LackCase> {};

TEST_P(StartReport, NamesWhatThePlayerLacks) {
    const LackCase& c = GetParam();
    std::vector<std::string> lines;
    // The sink writes into a local vector by reference, so it has to be taken out again before the
    // test returns; a later log line would otherwise write to a dead object.
    eng::set_log_sink([&](const std::string& l) { lines.push_back(l); });
    build([&](lvl::Level& l) {
        eng::Node* p = l.get_node("Player");
        // The child is removed while the level is being set up, so it is already on its way out
        // when the start check runs. With no child named, or no player found, nothing is removed.
        if (eng::Node* n = c.drop && p ? p->get_node(c.drop) : nullptr) n->queue_free();
    });
    steps(1);
    eng::set_log_sink(nullptr);
    auto has = [&](const char* s) { return std::find(lines.begin(), lines.end(), s) != lines.end(); };
    // Each case checks both reports, the wanted one and the unwanted one. For the missing audio
    // child, NO AUDIO must be logged and NO CAMERA must not. The null test comes first because a
    // std::string cannot be built from a null pointer.
    for (const char* report : {"NO AUDIO", "NO CAMERA"})
        EXPECT_EQ(has(report), c.line && std::string(c.line) == report) << report;
}

INSTANTIATE_TEST_SUITE_P(Lacks, StartReport,
                         ::testing::Values(LackCase{nullptr, nullptr}, LackCase{"audio", "NO AUDIO"},
                                           LackCase{"camera", "NO CAMERA"}));

}  // namespace
}  // namespace lvltest
