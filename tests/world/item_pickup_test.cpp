// Pickups lying in the rooms, thrown items in flight and the drone.
#include "world/props/crate.hpp"
#include "world/props/drone.hpp"
#include "world/props/item_pickup.hpp"
#include "world/props/item_records.hpp"
#include "world/props/pickup_background.hpp"
#include "world/props/thrown_item.hpp"
#include "props_fixture.hpp"
#include "game/item_api.hpp"

using namespace props_test;

namespace {

struct Items : Room {
    world::ItemPickup* item(int id, eng::Vec2 at) {
        auto* p = make<world::ItemPickup>(FakeLevel::sceneOf(id), at);
        steps(1);
        return p;
    }
    world::ThrownItem* thrown(eng::Vec2 at, bool collidable = true) {
        auto* t = make<world::ThrownItem>("Scenes/items/throwable", at);
        // Flying items strike nothing until this call, so a test can throw one that passes through
        // everything.
        if (collidable) t->makeCollidable();
        return t;
    }
};

TEST_F(Items, EveryIdHasItsSceneAndRecord) {
    const int ids[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 98, 99};
    // The sizes must match too, so a record added without its id in the list above fails here.
    ASSERT_EQ(world::itemRecords().size(), std::size(ids));
    for (int id : ids) {
        // The node is never put into the tree, so name, description and flags must be available as
        // soon as it is made.
        std::unique_ptr<eng::Node> n = game::makeKind(FakeLevel::sceneOf(id));
        auto* pk = game::api<game::PickupApi>(n.get());
        ASSERT_NE(pk, nullptr) << id;
        EXPECT_EQ(pk->itemId(), id);
        EXPECT_FALSE(pk->itemName().empty());
        EXPECT_FALSE(pk->desc().empty());
        EXPECT_EQ(pk->endLevelItem(), id == 98);
        EXPECT_EQ(pk->throwInPlace(), id == 9 || id == 12);
    }
}

TEST_F(Items, PlayerTakesAPickupByWalkingOverIt) {
    auto* p = item(0, {200, 300});
    moveTo(player, {200, 300}, 2);
    EXPECT_EQ(level->held.get(), p);
    EXPECT_EQ(level->offered.size(), 1u);  // his two areas offer it once
    // The area goes as soon as the item is taken, so the player cannot be offered it again while
    // it fades.
    EXPECT_FALSE(p->area());
    // self_modulate affects only the pickup's own drawing and not its children. It is back at 1
    // once the node is hidden, so the pickup is not left transparent while it is held.
    EXPECT_EQ(p->self_modulate.a, 0.0f);
    // Half a second of fading, then hidden, held by the level.
    steps(29);
    EXPECT_TRUE(p->visible);
    steps(1);
    EXPECT_FALSE(p->visible);
    EXPECT_EQ(p->self_modulate.a, 1.0f);
}

TEST_F(Items, SpectralPlayerPassesOverPickups) {
    item(5, {200, 300});
    // Set before he walks, because the offer is made when he enters the pickup's area.
    player->spectral = true;
    moveTo(player, {200, 300}, 2);
    EXPECT_TRUE(level->offered.empty());
}

TEST_F(Items, FullSlotBuffersAndOnlyThePlayerWalkingOffClearsIt) {
    auto* first = item(0, {100, 300});
    auto* second = item(1, {250, 300});
    moveTo(player, {100, 300}, 2);
    ASSERT_EQ(level->held.get(), first);
    moveTo(player, {250, 300}, 2);
    // The slot already holds the first item, so the second is not taken but waits in the buffer
    // while he stands on it.
    EXPECT_EQ(level->bufferedItem.get(), second);
    // A monster passing over it and away changes nothing.
    auto* m = place(std::make_unique<FakeMonster>(), {250, 300});
    // On this layer the monster is not ruled out by its layer alone, so the check depends on the
    // pickup knowing who walked off.
    m->hitBox->set_collision_layer(game::layer::KILL);
    steps(2);
    m->set_position({250, 500});
    steps(2);
    EXPECT_EQ(level->bufferedItem.get(), second);
    moveTo(player, {40, 600}, 2);
    EXPECT_FALSE(level->bufferedItem);
}

TEST_F(Items, LeavingOnePickupKeepsAnotherWaiting) {
    auto* held = item(0, {100, 300});
    moveTo(player, {100, 300}, 2);
    ASSERT_EQ(level->held.get(), held);
    auto* b = item(1, {250, 300});
    auto* c = item(4, {250, 340});
    (void)b;
    // y = 320 is halfway between the pickups at 300 and 340, so he touches both, and c is the one
    // that waits.
    moveTo(player, {250, 320}, 2);  // on both
    ASSERT_EQ(level->bufferedItem.get(), c);
    // Now 50 px from b and 10 px from c. Leaving b may clear the buffer only if b is what it
    // holds; clearing it regardless would lose c under his feet.
    moveTo(player, {250, 350}, 2);  // off b, still on c
    EXPECT_EQ(level->bufferedItem.get(), c);
}

TEST_F(Items, ArtifactEndsTheLevelOnceAndOnlyForThePlayer) {
    auto* a = item(98, {200, 300});
    auto* m = place(std::make_unique<FakeMonster>(), {200, 300});
    m->hitBox->set_collision_layer(game::layer::KILL);
    // The monster lies on the artifact alone first, so an end counted here could not have come
    // from the player.
    steps(2);
    EXPECT_EQ(level->ends, 0);
    moveTo(player, {200, 300}, 2);
    EXPECT_EQ(level->ends, 1);
    EXPECT_TRUE(a->endedLevel());
    EXPECT_EQ(countSounds("item"), 1);
    // Walking off and back on makes a second entry, which must not end the level again.
    moveTo(player, {40, 600}, 2);
    moveTo(player, {200, 300}, 2);
    EXPECT_EQ(level->ends, 1);
}

TEST_F(Items, PickupBobsThreePixels) {
    auto* p = item(3, {200, 300});
    double lo = 0, hi = 0;
    // 120 steps are two seconds, long enough for the bob to reach both extremes. The tolerance
    // allows for a peak that falls between two steps.
    for (int i = 0; i < 120; ++i) {
        steps(1);
        lo = std::min(lo, p->bobOffset);
        hi = std::max(hi, p->bobOffset);
    }
    EXPECT_NEAR(hi, 3.0, 0.05);
    EXPECT_NEAR(lo, -3.0, 0.05);
    ASSERT_TRUE(p->part);
    EXPECT_EQ(p->part->name(), "itemBG");
}

TEST_F(Items, ThrownItemStrikesEveryEnemyOnItsWayOnce) {
    auto* a = place(std::make_unique<FakeMonster>(5), {100, 300});
    auto* b = place(std::make_unique<FakeMonster>(5), {160, 300});
    auto* friendStandIn = place(std::make_unique<FakeMonster>(5), {220, 300});
    friendStandIn->isEnemy_ = false;
    // b now has two areas on the monster-hit layer, and the item crosses both. The strike must be
    // counted per monster, not per area.
    auto* scream = world::addArea(b, "scream", eng::Shape2D::circle(30), game::layer::MONSTER_HIT, 0, b);
    (void)scream;
    auto* t = thrown({40, 300});
    // Moves of 10 px make the item overlap each monster on the way; one long jump could skip them.
    for (double x = 40; x <= 300; x += 10) moveTo(t, {x, 300});
    EXPECT_EQ(a->strikes, 1);
    EXPECT_EQ(b->strikes, 1);
    EXPECT_EQ(friendStandIn->strikes, 0);
    // a and b count as hits, while the non-enemy on the same path does not.
    EXPECT_EQ(player->hits, 2);
    ASSERT_EQ(player->hitPoints.size(), 2u);
    // The reported point is where the struck monster stands, not where the item was.
    EXPECT_EQ(player->hitPoints[0], a->get_position());
    // Having hit an enemy, the item has its arrival sound switched off.
    EXPECT_FALSE(t->makeSound());
    EXPECT_TRUE(a->lastKill.force);
}

TEST_F(Items, ThrownItemBreaksPropsAndOnlyWhenCollidable) {
    auto* crate = make<world::Crate>("Scenes/box", {150, 300});
    auto* m = place(std::make_unique<FakeMonster>(), {250, 300});
    auto* loose = thrown({40, 300}, false);
    for (double x = 40; x <= 300; x += 10) moveTo(loose, {x, 300});
    EXPECT_FALSE(crate->broken);
    EXPECT_EQ(m->strikes, 0);
    auto* t = thrown({40, 300});
    // This flight ends at x = 200, short of the monster at 250, so the crate is the only thing it
    // can hit.
    for (double x = 40; x <= 200; x += 10) moveTo(t, {x, 300});
    EXPECT_TRUE(crate->broken);
    EXPECT_EQ(player->hits, 0);  // a crate is no hit
}

TEST_F(Items, WallImpactAlertsShakesAndFreesOnItsTimer) {
    auto* t = thrown({40, 300});
    // The reference empties when the node is freed, so it can be tested afterwards, when t itself
    // would dangle.
    eng::NodeRef<world::ThrownItem> ref(t);
    t->hitWall();
    EXPECT_EQ(level->alerts, 1);
    ASSERT_FALSE(camera->shakes.empty());
    EXPECT_DOUBLE_EQ(camera->shakes.back().d, 0.1);
    // The picture disappears on impact, but the node stays for kImpactSteps and is freed on
    // exactly the last of them.
    EXPECT_FALSE(t->spriteVisible);
    steps(world::ThrownItem::kImpactSteps - 1);
    EXPECT_TRUE(ref);
    steps(1);
    EXPECT_FALSE(ref);
}

struct DroneRoom : Items {
    world::Drone* drone = nullptr;
    void SetUp() override {
        // The base set-up comes first because it provides the player that the next lines place.
        Items::SetUp();
        player->set_position({192, 600});
        player->set_rotation(-eng::PI / 2);  // the target angle: 0, along +x
        drone = make<world::Drone>("Scenes/drone", {192, 600});
        steps(1);
    }
};

TEST_F(DroneRoom, LivesTwentySecondsThenBlowsUpHarmlessly) {
    EXPECT_FALSE(drone->visible);
    drone->activate();
    EXPECT_TRUE(drone->active);
    steps(20 * 60);
    EXPECT_TRUE(drone->active);
    // 20 * 60 = 1200 steps still leave it active; it ends on step 1201.
    steps(1);
    EXPECT_FALSE(drone->active);
    EXPECT_TRUE(drone->blastVisible);
    EXPECT_EQ(countSounds("barrelhit"), 1);
    // The blast's frames last three steps each, and the body stays visible under it until
    // kBodyGoneFrame.
    steps(world::Drone::kBodyGoneFrame * 3);
    EXPECT_FALSE(drone->bodyVisible);
}

TEST_F(DroneRoom, LaserReachesItsRangeAndStopsAtWallsAndBlackFill) {
    drone->activate();
    steps(1);
    // Along the sweep the laser meets the room's walls.
    EXPECT_GT(drone->laserLength, 0.0);
    EXPECT_LT(drone->laserLength, world::Drone::kLaserReach);
    // In the open it reaches its full 700 px.
    level->walls->clear();
    steps(1);
    EXPECT_EQ(drone->laserLength, world::Drone::kLaserReach);
    // Over a wall it shows none.
    level->walls->set_cell(6, 18, kWall);
    drone->set_global_position({200, 590});
    player->set_position({200, 590});
    steps(1);
    EXPECT_EQ(drone->laserLength, 0.0);
}

TEST_F(DroneRoom, LaserIntoTheBlackFillShowsNothing) {
    // The three loops close a black ring one cell outside the room, corners included, so the laser
    // ends in black whichever way it sweeps.
    for (int x = -1; x <= kCols; ++x) level->walls->set_cell(x, kRows, kBlack);
    for (int y = 0; y < kRows; ++y) {
        level->walls->set_cell(-1, y, kBlack);
        level->walls->set_cell(kCols, y, kBlack);
    }
    for (int x = -1; x <= kCols; ++x) level->walls->set_cell(x, -1, kBlack);
    drone->activate();
    for (int i = 0; i < 30; ++i) {
        steps(1);
        EXPECT_EQ(drone->laserLength, 0.0);
    }
}

TEST_F(DroneRoom, ShootsLiveEnemiesOnlyOneAStepAndPausesWhileShooting) {
    drone->activate();
    drone->set_rotation(0);
    // Sweep angle sin(t / 1.5) * 2 starts near 0: monsters straight ahead.
    auto* dead = place(std::make_unique<FakeMonster>(), {260, 600});
    dead->dead_ = true;
    auto* stuck = place(std::make_unique<FakeMonster>(), {300, 600});
    stuck->stuck_ = true;
    auto* live = place(std::make_unique<FakeMonster>(), {340, 600});
    steps(1);
    // Restarts the sweep at sin(0) * 2 = 0, which points the laser straight at the row of
    // monsters.
    drone->runningTime = 0;
    steps(1);
    EXPECT_EQ(dead->strikes, 0);
    EXPECT_EQ(stuck->strikes, 0);
    EXPECT_EQ(live->strikes, 0);  // the laser stops at the first thing it meets
    // The dead and stuck ones are no targets, and they block the laser's
    // aim: the drone turns, but never shoots them.
    dead->dead_ = false;
    dead->stuck_ = false;
    steps(1);
    // Nearest in line, at 260, it takes the shot as soon as it counts as a live target, and the
    // ones behind it are spared.
    EXPECT_EQ(dead->strikes, 1);
    EXPECT_TRUE(dead->lastKill.saw);
    EXPECT_TRUE(drone->shooting());
    EXPECT_EQ(countSounds("gunshot"), 1);
    double lifeBefore = drone->lifetime;
    eng::Vec2 before = drone->get_global_position();
    steps(world::Drone::kShootSteps - 1);
    EXPECT_EQ(drone->get_global_position(), before);
    // The drone hovers in place during the pause, but its lifetime goes on counting one per step,
    // so shooting does not prolong its life.
    EXPECT_EQ(drone->lifetime, lifeBefore + world::Drone::kShootSteps - 1);
    // The target is still straight ahead, yet the pause holds back a second shot.
    EXPECT_EQ(dead->strikes, 1);
}

TEST_F(DroneRoom, UnactivateStopsAndHides) {
    drone->activate();
    steps(3);
    drone->unactivate();
    EXPECT_FALSE(drone->active);
    EXPECT_FALSE(drone->visible);
}

}  // namespace
