// Doors, the monster counts, the end gate, save points, the reset and items.
#include "level_fixture.hpp"

#include "engine/area.hpp"
#include "engine/shape.hpp"

namespace lvltest {
namespace {

// Durations in these tests are counted in fixed steps of a sixtieth of a second. Waits written in
// seconds go through stepsFor, so changing this value alone would shift the expected counts
// without changing the step that the level itself runs on.
constexpr double kStep = 1.0 / 60.0;
int stepsFor(double seconds) { return int(seconds / kStep + 0.5); }

using Rooms = LevelFixture;

TEST_F(Rooms, LastMonsterOfARoomFlashesAtOnceAndUnlocksASecondLater) {
    build();
    // Both monsters name the door as the one they hold locked, so the first death must change
    // nothing and only the second clears the room.
    FakeMonster* a = addMonster(door, nullptr, {100, 100});
    FakeMonster* b = addMonster(door, nullptr, {140, 100});
    EXPECT_TRUE(door->locked());
    steps(2);
    a->die();
    EXPECT_EQ(overlay->flashes, 0);
    b->die();
    EXPECT_EQ(overlay->flashes, 1);
    EXPECT_TRUE(door->locked());
    // The wait starts in the step of the second death, so the count measures the whole unlock
    // delay: 60 steps, neither early nor late.
    int n = stepsUntil([&] { return !door->locked(); });
    EXPECT_EQ(n, stepsFor(1.0));
}

TEST_F(Rooms, LockedDoorDeniesAndUnlockedCoveredDoorOpensByItself) {
    build();
    // This monster is tied to the door through the other argument: it does not hold the lock, it
    // waits behind the door and must be awake once the door opens.
    FakeMonster* inside = addMonster(nullptr, door, {150, 500});
    FakeMonster* m = addMonster(door, nullptr, {100, 100});
    steps(2);
    player->freeze = false;
    door->onAreaEntered(player);
    EXPECT_TRUE(shown(lvl::Part::DoorLocked));
    EXPECT_FALSE(shown(lvl::Part::ActionButton));
    // The doorway spans cells 4 to 6 of row 11. The middle cell carries the threshold tile while
    // the door is shut, and all three read -1 once it starts to open.
    EXPECT_EQ(walls->get_cell(5, 11), kThreshold);

    // The door's area is not entered a second time after this death, so the opening has to come
    // from the unlock itself while the player still stands there.
    m->die();
    // Standing there, the unlock reports him; the covered room opens and wakes.
    stepsUntil([&] { return door->opening; });
    EXPECT_FALSE(door->locked());
    EXPECT_EQ(walls->get_cell(4, 11), -1);
    EXPECT_EQ(walls->get_cell(5, 11), -1);
    EXPECT_EQ(walls->get_cell(6, 11), -1);
    EXPECT_TRUE(inside->active());
    EXPECT_TRUE(player->slowDrainSanity());
    stepsUntil([&] { return door->opened; });
    EXPECT_FALSE(door->coverShown());
}

TEST_F(Rooms, ActionButtonClosesAndReopensASeenRoom) {
    build();
    steps(2);
    player->freeze = false;
    door->onAreaEntered(player);  // unlocked, covered: opens at once
    EXPECT_TRUE(player->freeze);  // a first opening holds the player a moment
    stepsUntil([&] { return door->opened; });
    // The first opening froze the player, and a door report made while he is frozen is queued
    // instead of shown. Lifting the freeze by hand lets the next entry bring up the button at
    // once.
    player->freeze = false;
    door->onAreaEntered(player);
    EXPECT_TRUE(shown(lvl::Part::ActionButton));
    EXPECT_EQ(lvl::calls::getText(level->overlayPart(lvl::Part::ActionLabel)), "CLOSE");
    level->actionButton();
    // Both flags must be down before the checks below, so that the cell and the label are read
    // after the door has finished closing and not while it is still moving.
    stepsUntil([&] { return !door->opened && !door->closing; });
    EXPECT_EQ(walls->get_cell(5, 11), kThreshold);
    EXPECT_EQ(lvl::calls::getText(level->overlayPart(lvl::Part::ActionLabel)), "OPEN");
}

TEST_F(Rooms, ClosingDoorCrushesAMonsterInIt) {
    build();
    steps(2);
    player->freeze = false;
    door->onAreaEntered(player);
    stepsUntil([&] { return door->opened; });
    // With cells of 32 units this point is the middle of cell (5, 11): 5.5 * 32 = 176 and 11.5 *
    // 32 = 368, so the monster stands in the doorway.
    FakeMonster* m = addMonster(nullptr, nullptr, {176, 368});
    door->onCrushEntered(m);
    EXPECT_FALSE(m->dead());  // not closing
    door->close();
    // The same call with the same monster now kills it; the only difference from the first call is
    // that the door is closing. The kill also has to give the player his sanity boost.
    door->onCrushEntered(m);
    EXPECT_TRUE(m->dead());
    EXPECT_TRUE(player->sanityBoost_);
}

TEST_F(Rooms, DoorReportWhileFrozenWaitsForTheFreeStep) {
    build();
    steps(2);
    player->freeze = true;
    // A report from a frozen player is held in the queue and shows no button. The first step after
    // the freeze ends must both empty the queue and show it, so a report is neither lost nor
    // handled twice.
    level->byDoor(door, true);
    EXPECT_EQ(level->queueByDoor(), door);
    EXPECT_FALSE(shown(lvl::Part::ActionButton));
    player->freeze = false;
    steps(1);
    EXPECT_EQ(level->queueByDoor(), nullptr);
    EXPECT_TRUE(shown(lvl::Part::ActionButton));
}

TEST_F(Rooms, ExitRoomClearedOpensTheEndGateAndLeaves) {
    auto& g = game::services().game();
    build();
    g.mode = state::Mode::Story;
    g.scriptPointer = 5;
    lvl::EndGate* gate = addEndGate();
    // A monster tied to no door belongs to the room the player is in, and that count is what keeps
    // the end gate shut.
    FakeMonster* m = addMonster(nullptr, nullptr, {100, 600});
    steps(2);
    m->die();
    EXPECT_EQ(level->registry().currentRoomMonsters(), 0);
    EXPECT_EQ(overlay->flashes, 1);
    // The expected text follows the clear screen property, and a property that is not set counts
    // as false.
    bool green = game::services().propBool(state::Key::useGreenClearScreen).value_or(false);
    EXPECT_EQ(overlay->lastFlashText, green ? "CLEARED" : "");
    int n = stepsUntil([&] { return gate->isOpen(); });
    EXPECT_EQ(n, stepsFor(1.0));
    gate->onPlayerAreaEntered(player);
    EXPECT_TRUE(gate->ending);
    EXPECT_NEAR(level->countdowns().winScreen(), 2.25, 1e-9);
    n = stepsUntil([&] { return hasLeft(); });
    // The win countdown of 2.25 s takes 135 steps and the departure shows one step later, so 136
    // are expected. Leaving in story mode also moves the script pointer on by one, from 5 to 6.
    EXPECT_EQ(n, stepsFor(2.25) + 1);
    EXPECT_EQ(g.scriptPointer, 6);
}

TEST_F(Rooms, BossCountHoldsTheExitShut) {
    build();
    lvl::EndGate* gate = addEndGate();
    FakeMonster* m = addMonster(nullptr, nullptr, {100, 600});
    // The boss adds its own hold on the room, so the death of the only ordinary monster no longer
    // clears it.
    level->bossHoldsRoom();
    steps(2);
    m->die();
    // 90 steps go well past the 60 after which a cleared room opens its gate, so a gate still shut
    // here is really held and not just waiting.
    steps(stepsFor(1.5));
    EXPECT_FALSE(gate->isOpen());
    EXPECT_EQ(overlay->flashes, 0);
}

TEST_F(Rooms, ResetWithoutSavePointRestoresTheLevelAsGenerated) {
    build([](lvl::Level& l) {
        l.addStartItem({{200, 200}, 0});
        l.addStartItem({{220, 500}, 5});
    });
    FakeMonster* m = addMonster(door, nullptr, {100, 100});
    level->resetDeferred();  // as a generated level does once it is built
    ASSERT_EQ(level->registry().items().size(), 2u);
    steps(2);
    m->die();
    // 72 steps outlast the 60-step unlock delay, so the door is unlocked before it is opened by
    // hand.
    steps(stepsFor(1.2));
    ASSERT_FALSE(door->locked());
    door->open();
    stepsUntil([&] { return door->opened; });
    // A pickup taken and another dropped.
    eng::Node* firstItem = level->registry().items()[0].get();
    firstItem->queue_free();
    level->genItem(4, {300, 300});
    steps(1);

    level->playerCaught();
    // The explicit resetDeferred call above already counted as one reset, so the one caused by the
    // catch is the second. The save point test makes no such call and waits for 1.
    stepsUntil([&] { return level->resetCount() == 2; });
    steps(1);
    EXPECT_FALSE(m->dead());
    EXPECT_TRUE(door->locked());
    EXPECT_TRUE(door->coverShown());
    EXPECT_FALSE(door->opened);
    EXPECT_EQ(walls->get_cell(5, 11), kThreshold);
    // The freed start item must be back and the dropped item 4 gone. Keeping the dropped one would
    // give three entries, and not restoring the freed one would leave item 5 first.
    ASSERT_EQ(level->registry().items().size(), 2u);
    auto* p0 = dynamic_cast<FakePickup*>(level->registry().items()[0].get());
    auto* p1 = dynamic_cast<FakePickup*>(level->registry().items()[1].get());
    ASSERT_TRUE(p0 && p1);
    EXPECT_EQ(p0->itemId(), 0);
    EXPECT_EQ(p1->itemId(), 5);
    EXPECT_EQ(p1->get_position(), (eng::Vec2{220, 500}));
}

TEST_F(Rooms, SavePointKeepsDeadMonstersDeadAndOpenedDoorsOpen) {
    build();
    FakeMonster* m = addMonster(door, nullptr, {100, 100});
    FakeMonster* later = addMonster(nullptr, nullptr, {100, 600});
    auto tubNode = std::make_unique<lvl::SavePoint>();
    tubNode->set_position({300, 500});
    // The raw pointer is taken before the move hands ownership to the tree, because tubNode is
    // empty afterwards.
    lvl::SavePoint* tub = tubNode.get();
    level->get_node("abovecontainer")->add_child(std::move(tubNode));
    steps(2);
    m->die();
    steps(stepsFor(1.2));
    door->open();
    stepsUntil([&] { return door->opened; });

    level->enterSavePoint(tub);
    EXPECT_TRUE(level->inSaveSpot());
    EXPECT_TRUE(tub->occupied());
    level->exitSavePoint();
    EXPECT_FALSE(tub->occupied());
    later->activate();
    // This death comes after the visit to the save point, so the restored state must bring this
    // monster back while the one killed earlier stays dead.
    later->die();

    // Moving him away from the tub makes the position check below meaningful: he can only be there
    // again if the reset put him there.
    player->set_position({50, 50});
    level->playerCaught();
    stepsUntil([&] { return level->resetCount() == 1; });
    steps(1);
    EXPECT_TRUE(m->dead());
    EXPECT_FALSE(later->dead());  // died after the snapshot
    EXPECT_TRUE(door->opened);
    EXPECT_FALSE(door->locked());
    EXPECT_EQ(walls->get_cell(5, 11), -1);
    EXPECT_EQ(player->get_global_position(), tub->get_global_position());
    EXPECT_TRUE(level->inSaveSpot());
}

TEST_F(Rooms, DroppedItemLeavesAPickupOfTheSameIdAndCount) {
    build();
    steps(2);
    auto* held = dynamic_cast<FakePickup*>(level->genItem(0, {100, 100}));
    ASSERT_TRUE(held);
    // A count other than one shows that the drop carries the stack size over and does not fall
    // back to a default.
    held->count(3);
    level->pickedUpItem(held);
    EXPECT_EQ(level->getCurrentItem(), held);
    EXPECT_TRUE(held->picked);
    level->dropItem();
    EXPECT_EQ(level->getCurrentItem(), nullptr);
    steps(1);
    auto* dropped = dynamic_cast<FakePickup*>(level->registry().items().back().get());
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->itemId(), 0);
    EXPECT_EQ(dropped->count(), 3);
}

TEST_F(Rooms, MagicDaggerLandingAfterANewPickupKeepsThatPickup) {
    build();
    steps(2);
    auto* dagger = dynamic_cast<FakePickup*>(level->genItem(6, {100, 100}));
    auto* rock = dynamic_cast<FakePickup*>(level->genItem(4, {120, 100}));
    ASSERT_TRUE(dagger && rock);
    level->pickedUpItem(dagger);
    level->useItem();
    // Using the dagger empties the hand at once while its copy is still flying, which leaves room
    // for the rock to be picked up before the landing.
    EXPECT_EQ(level->getCurrentItem(), nullptr);
    ASSERT_EQ(level->heldItems().inFlight().size(), 1u);
    level->pickedUpItem(rock);
    size_t explosionsBefore = level->registry().explosions().size();
    // Send the copy home at once.
    level->heldItems().inFlight()[0].item->set_position(level->heldItems().inFlight()[0].destination);
    steps(1);
    EXPECT_TRUE(level->heldItems().inFlight().empty());
    EXPECT_EQ(level->getCurrentItem(), rock);  // the rock stays held
    EXPECT_EQ(level->registry().explosions().size(), explosionsBefore);
}

TEST_F(Rooms, SmokeBombOfThreeThrowsThreeCopies) {
    build();
    steps(2);
    auto* bomb = dynamic_cast<FakePickup*>(level->genItem(0, {100, 100}));
    auto* next = dynamic_cast<FakePickup*>(level->genItem(5, {120, 100}));
    bomb->count(3);
    level->pickedUpItem(bomb);
    level->pickedUpItem(next);  // hands full: buffered
    EXPECT_EQ(level->getBufferedItem(), next);
    level->useItem();
    EXPECT_TRUE(level->isAimMode());
    // Three throws use up the count of three, and the last one ends aim mode. The bomb stays the
    // current item while its copies are in the air.
    for (int i = 0; i < 3; ++i) level->throwItem();
    EXPECT_FALSE(level->isAimMode());
    EXPECT_EQ(level->heldItems().inFlight().size(), 3u);
    EXPECT_EQ(level->getCurrentItem(), bomb);
    // All three copies land in the same step. Only then does the bomb leave the hand and the
    // buffered item take its place.
    for (const auto& t : level->heldItems().inFlight()) t.item->set_position(t.destination);
    steps(1);
    EXPECT_TRUE(level->heldItems().inFlight().empty());
    EXPECT_EQ(level->getCurrentItem(), next);
}

TEST_F(Rooms, PillsGiveFullSanity) {
    build();
    steps(2);
    // A low starting value makes the jump to the maximum visible; the pills are used up, so the
    // hand ends empty.
    player->sanity_ = 12;
    auto* pills = level->genItem(3, {100, 100});
    level->pickedUpItem(pills);
    level->useItem();
    EXPECT_EQ(player->sanity_, player->maxSanity_);
    EXPECT_EQ(level->getCurrentItem(), nullptr);
}

}  // namespace
}  // namespace lvltest

namespace lvltest {
namespace {

// The player's areas come and go one by one: he has left the door only when
// the last of them is out of its lock area.
TEST_F(LevelFixture, DoorIsLeftOnlyWhenNoAreaOfThePlayerIsInside) {
    build();
    steps(2);
    player->freeze = false;
    door->open();
    stepsUntil([&] { return door->opened; });
    // Opening the door froze the player again, and a frozen player's door reports are queued, so
    // the freeze is cleared before the probes arrive.
    player->freeze = false;
    auto* holder = level->make_child<eng::Node2D>("probe");
    auto makeProbe = [&](const char* name) {
        auto* a = holder->make_child<eng::Area2D>(name);
        // The probes hang under their own holder but are owned by the player, which lets the door
        // count them as his areas although they move separately from him.
        a->set_owner(player);
        a->set_collision_layer(1);
        a->set_collision_mask(1);
        a->add_shape(eng::Shape2D::circle(6));
        a->set_position({176, 368});
        return a;
    };
    eng::Area2D* a1 = makeProbe("probe1");
    eng::Area2D* a2 = makeProbe("probe2");
    steps(2);
    ASSERT_TRUE(door->inLockArea);
    EXPECT_EQ(level->currentDoor(), door);
    // This moves the first probe 332 units down, more than ten cells, clear of the doorway. The
    // second stays inside, so the door must still be the current one.
    a1->set_position({176, 700});
    steps(2);
    EXPECT_TRUE(door->inLockArea);
    EXPECT_EQ(level->currentDoor(), door);
    a2->set_position({176, 700});
    steps(2);
    EXPECT_FALSE(door->inLockArea);
    EXPECT_EQ(level->currentDoor(), nullptr);
}

}  // namespace
}  // namespace lvltest
