// Crates, barrels, smoke barrels, chests and gas bubbles: what breaks them,
// what they release and how they come back.
#include "world/props/chest.hpp"
#include "world/props/crate.hpp"
#include "world/props/explosive_barrel.hpp"
#include "world/props/gas_bubble.hpp"
#include "world/props/gas_cloud.hpp"
#include "world/props/gore_chunk.hpp"
#include "world/props/item_pickup.hpp"
#include "world/props/smoke_barrel.hpp"
#include "world/props/smoke_cloud.hpp"
#include "props_fixture.hpp"
#include "game/item_api.hpp"

using namespace props_test;

namespace {

struct Props : Room {
    // The dashing player runs into a prop.
    void dashInto(eng::Node2D* prop) {
        // The flag goes up before the move, so the first step in which the areas overlap already
        // sees a dash. Nothing here lowers it again: a test that places another prop afterwards
        // must clear it itself.
        player->dashing = true;
        moveTo(player, prop->get_position(), 2);
    }
    // Counts requests, not live nodes: the fake adds an entry whenever the pool hands a node out,
    // so a reused blob counts again.
    size_t blobs() { return fake.pooled[state::PoolKind::Blob].size(); }
};

TEST_F(Props, DashSmashesCrateCreditedToThePlayer) {
    auto* crate = make<world::Crate>("Scenes/box", {200, 300});
    EXPECT_EQ(crate->get_class(), "Box");
    dashInto(crate);
    EXPECT_TRUE(crate->broken);
    EXPECT_EQ(player->hits, 1);
    EXPECT_EQ(player->boxes, 1);
    EXPECT_EQ(level->alerts, 1);
    EXPECT_EQ(countSounds("breakbox"), 1);
    EXPECT_EQ(blobs(), size_t(world::Crate::kDebris));
    EXPECT_EQ(crate->area()->collision_layer(), game::layer::BROKEN_CRATE);
    EXPECT_EQ(crate->area()->collision_mask(), game::layer::BROKEN_CRATE);
    EXPECT_EQ(crate->z_index, -2);
    EXPECT_EQ(fake.pooled[state::PoolKind::Burst].size(), 1u);
}

// destroy() without an argument is the blast's way in. It breaks the crate and alerts the level as
// a dash does, but must leave the player's hit and box counts alone.
TEST_F(Props, BlastOnCrateGivesNoHitAndNoCount) {
    auto* crate = make<world::Crate>("Scenes/box", {200, 300});
    crate->destroy();
    EXPECT_TRUE(crate->broken);
    EXPECT_EQ(player->hits, 0);
    EXPECT_EQ(player->boxes, 0);
    EXPECT_EQ(level->alerts, 1);
}

TEST_F(Props, CrateDebrisComesFromTheCosmeticStream) {
    auto* crate = make<world::Crate>("Scenes/box", {200, 300});
    // The counters are read after the crate is made, so draws spent on building it don't enter the
    // comparison.
    uint64_t gen = fake.generation.draws(), play = fake.gameplayRng.draws(), cos = fake.cosmeticRng.draws();
    crate->smash();
    EXPECT_EQ(fake.generation.draws(), gen);
    EXPECT_EQ(fake.gameplayRng.draws(), play + 1);  // the item odds roll only
    // Any increase will do, so the debris may change how many cosmetic draws it takes without
    // breaking this test.
    EXPECT_GT(fake.cosmeticRng.draws(), cos);
}

TEST_F(Props, CrateDropsAnItemByTheLevelsOdds) {
    for (double odds : {0.0, 1.0}) {
        // Odds of 0 and 1 settle the outcome whatever the roll gives, so no seed is needed.
        // WorldServices::propReal looks in this map before it asks the base fake.
        fake.reals[state::Key::boxItemOdds] = odds;
        // Emptied for each case, so that the size checked below counts this crate's item alone.
        level->items.clear();
        auto* crate = make<world::Crate>("Scenes/box", {200, 300});
        crate->smash();
        steps(1);
        ASSERT_EQ(level->items.size(), odds > 0.5 ? 1u : 0u);
        if (odds < 0.5) continue;
        auto* item = dynamic_cast<eng::Node2D*>(level->items[0].get());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->name(), "item");
        EXPECT_EQ(item->get_parent(), level->container);
        EXPECT_EQ(item->get_position(), crate->get_position());
        EXPECT_EQ(item->z_index, 10);
    }
}

TEST_F(Props, CrateTexturesFollowTheirOrderAndReset) {
    auto* crate = make<world::Crate>("Scenes/box", {200, 300});
    // The first two paths are the whole and the broken crate, the rest are splinters stored one
    // place round: p1 goes to slot 3, p2 to slot 0 and p4 to slot 2. Filling the slots in plain
    // order would fail here.
    crate->setTextures({"a.png", "b.png", "p1.png", "p2.png", "p3.png", "p4.png"});
    EXPECT_EQ(crate->unbrokenTex, "a.png");
    EXPECT_EQ(crate->splinters[3], "p1.png");
    EXPECT_EQ(crate->splinters[0], "p2.png");
    EXPECT_EQ(crate->splinters[2], "p4.png");
    EXPECT_EQ(crate->sheet, "Assets/Effects/box_pieces/box_01_parts.png");  // six paths keep the default sheet
    crate->smash();
    EXPECT_EQ(crate->shownTex, "b.png");
    crate->reset();
    EXPECT_FALSE(crate->broken);
    EXPECT_EQ(crate->shownTex, "a.png");
    EXPECT_EQ(crate->z_index, 4);
    // Smashing replaced both layer and mask with BROKEN_CRATE, so a reset has to restore the two
    // of them, along with texture and z order.
    EXPECT_EQ(crate->area()->collision_layer(), 34u);
    EXPECT_EQ(crate->area()->collision_mask(), 5u);
}

TEST_F(Props, BarrelHitTwiceLightsOnceAndExplodesOnceAtFrame21) {
    auto* barrel = make<world::ExplosiveBarrel>("Scenes/barrel", {200, 300});
    barrel->destroy();
    // The second call passes true, as if the player had struck it, yet his hits stay at 0: a
    // barrel already lit ignores further blows, whoever deals them.
    barrel->destroy(true);
    EXPECT_TRUE(barrel->hit);
    EXPECT_EQ(countSounds("barrelhit"), 1);
    EXPECT_EQ(player->hits, 0);
    // Frame 21 of a 15-frame-a-second animation shows from step 84.
    steps(83);
    // At 60 steps a second one frame lasts 60 / 15 = 4 steps, so frame 21 begins at 21 * 4 = 84.
    // After 83 steps the fuse must still burn.
    EXPECT_FALSE(barrel->exploded);
    EXPECT_EQ(barrel->modulate, world::ExplosiveBarrel::kFuseTint);
    steps(1);
    EXPECT_TRUE(barrel->exploded);
    // A further second of steps gives a second explosion the chance to show up in explodedAt.
    steps(60);
    ASSERT_EQ(level->explodedAt.size(), 1u);
    EXPECT_EQ(level->explodedAt[0], barrel->get_global_position());
}

TEST_F(Props, DashLightsBarrelAndHitsThePlayer) {
    auto* barrel = make<world::ExplosiveBarrel>("Scenes/barrel", {200, 300});
    dashInto(barrel);
    EXPECT_TRUE(barrel->hit);
    EXPECT_EQ(player->hits, 1);
    // With no layer bit left, no other area's mask can match the lit barrel.
    EXPECT_EQ(barrel->area()->collision_layer(), 0u);
}

TEST_F(Props, SmokeBarrelCloudStopsAfterTwentySeconds) {
    auto* barrel = make<world::SmokeBarrel>("Scenes/smokebarrel", {200, 300});
    barrel->destroy();
    auto* cloud = dynamic_cast<world::SmokeCloud*>(barrel->cloud.get());
    // Null if the barrel made no cloud or the pool gave another type; stopping here keeps the
    // lines below from using it.
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->name(), "smoke");
    EXPECT_TRUE(cloud->active);
    EXPECT_EQ(cloud->player(), player);
    // Twenty seconds are 1200 steps. The cloud is still active after the last of them and stops on
    // step 1201, when the barrel also lets go of its reference.
    steps(20 * 60);
    EXPECT_TRUE(cloud->active);
    steps(1);
    EXPECT_FALSE(cloud->active);
    EXPECT_FALSE(barrel->cloud);
}

// The barrel still refers to the same node after the cloud has been stopped and started again, so
// the pointer alone can't tell it whose cloud this is. Its reset must notice the restart and not
// stop a cloud that now serves someone else.
TEST_F(Props, SmokeBarrelLeavesAReusedCloudAlone) {
    auto* barrel = make<world::SmokeBarrel>("Scenes/smokebarrel", {200, 300});
    barrel->destroy();
    auto* cloud = dynamic_cast<world::SmokeCloud*>(barrel->cloud.get());
    ASSERT_NE(cloud, nullptr);
    // Someone else takes the cloud from the pool and starts it elsewhere.
    cloud->stop();
    cloud->start();
    barrel->reset();
    EXPECT_TRUE(cloud->active);
}

TEST_F(Props, ChestGivesItsPremiumItem) {
    struct Case {
        int itemID;
        std::optional<int> asked;
        int expectId;
    };
    // The id asked for is an index into the premium table, not an item id. In FakeLevel 0 gives
    // the shield, whose item id is 7. An itemID of -1 means no wish: the level is asked with
    // nullopt, falls back to 1 and gives the beam item, id 9.
    for (Case c : {Case{98, 98, 98}, Case{0, 0, 7}, Case{-1, std::nullopt, 9}}) {
        auto* chest = make<world::Chest>("Scenes/chest", {200, 300});
        chest->itemID(c.itemID);
        level->premiumAsked.clear();
        size_t before = level->items.size();
        dashInto(chest);
        EXPECT_TRUE(chest->hit);
        // Four steps a frame, as the opening runs at 15 frames a second.
        steps(world::Chest::kOpeningFrames * 4);
        ASSERT_EQ(level->premiumAsked.size(), 1u) << c.itemID;
        EXPECT_EQ(level->premiumAsked[0], c.asked);
        ASSERT_EQ(level->items.size(), before + 1);
        auto* item = game::api<game::PickupApi>(level->items.back());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->itemId(), c.expectId);
        // The next chest stands on the same spot. A player left there, still dashing, would open
        // it before the counters for its case are cleared.
        player->dashing = false;
        moveTo(player, {40, 600});
        chest->queue_free();
        steps(1);
    }
}

TEST_F(Props, ChestOpeningSoundsAndShakesOnItsFrames) {
    auto* chest = make<world::Chest>("Scenes/chest", {200, 300});
    dashInto(chest);
    EXPECT_EQ(player->hits, 1);
    EXPECT_EQ(countSounds("slam"), 1);
    // Forget the shakes of the blow itself, so that those found below belong to the opening.
    camera->shakes.clear();
    steps(15 * 4 - 2);  // frame 15 shows from step 60 of the opening
    EXPECT_EQ(countSounds("chest"), 0);
    steps(2);
    EXPECT_EQ(countSounds("chest"), 1);
    // Frame 19 shows from step 19 * 4 = 76, which is 16 steps on from the 60 already taken.
    steps(19 * 4 - 60);
    EXPECT_TRUE(chest->particlesEmitting);
    ASSERT_FALSE(camera->shakes.empty());
    EXPECT_DOUBLE_EQ(camera->shakes.back().d, 1.0);
}

TEST_F(Props, BubblePopsIntoGasAndResetStopsIt) {
    auto* bubble = make<world::GasBubble>("Scenes/gasbubble", {200, 300});
    EXPECT_NE(bubble->get_class(), "Box");
    bubble->destroy();  // a blast: no hit
    // Frame 12 of 20 a second: step 36.
    steps(35);
    // Three steps a frame at 20 frames a second, so frame 12 begins at 12 * 3 = 36; at 35 the
    // bubble is still whole.
    EXPECT_FALSE(bubble->popped);
    steps(1);
    EXPECT_TRUE(bubble->popped);
    EXPECT_EQ(player->hits, 0);
    auto* gas = dynamic_cast<world::GasCloud*>(bubble->gas.get());
    ASSERT_NE(gas, nullptr);
    EXPECT_EQ(gas->name(), "gas");
    EXPECT_TRUE(gas->active);
    // The gas was started by this bubble and nobody has reused it, so here the reset does stop it.
    bubble->reset();
    EXPECT_FALSE(gas->active);
    EXPECT_FALSE(bubble->hit);
    EXPECT_EQ(bubble->area()->collision_layer(), 34u);
}

TEST_F(Props, BubbleResetReleasesThePlayerInItsGas) {
    auto* bubble = make<world::GasBubble>("Scenes/gasbubble", {200, 300});
    bubble->destroy();
    steps(36);
    moveTo(player, {200, 300}, 2);
    // The fake adds one on inGas and takes one off on outGas, so 1 means an entry whose exit is
    // still owed.
    EXPECT_EQ(player->gas, 1);
    // A save point resets the bubble while he stands in its gas.
    bubble->reset();
    // No step runs between the reset and this check: the reset itself must send the outGas,
    // without waiting for the areas to report that he left.
    EXPECT_EQ(player->gas, 0);
}

TEST_F(Props, DashPopsBubbleAndHitsThePlayer) {
    auto* bubble = make<world::GasBubble>("Scenes/gasbubble", {200, 300});
    dashInto(bubble);
    EXPECT_TRUE(bubble->hit);
    EXPECT_EQ(player->hits, 1);
}

TEST_F(Props, PropsEaseTowardTheLightsGrey) {
    auto* crate = make<world::Crate>("Scenes/box", {200, 300});
    fake.lightOn = true;
    for (int i = 0; i < 60; ++i) {
        // The call has to be repeated before each step, since being lit counts for the moment, not
        // for good.
        crate->inLight();  // the light cone's rays touch it every step
        steps(1);
    }
    EXPECT_NEAR(crate->modulate.r, 0.7, 0.01);  // 340 px from the player: m = 1
    // The light is still on but its rays no longer touch the crate, so it goes on darkening from
    // 0.7 to 0.5.
    steps(60);
    EXPECT_NEAR(crate->modulate.r, 0.5, 0.01);
    fake.lightOn = false;
    float before = crate->modulate.r;
    steps(10);
    // Exact equality is meant: with the light off the tint stays where it was and doesn't ease
    // back.
    EXPECT_EQ(crate->modulate.r, before);
}

}  // namespace

namespace {

// At half speed the 84 steps of the fuse become 84 / 0.5 = 168, so it is still burning after 167.
TEST_F(Props, SlowTimeSlowsTheFuse) {
    auto* barrel = make<world::ExplosiveBarrel>("Scenes/barrel", {200, 300});
    tree.set_time_scale(0.5);
    barrel->destroy();
    steps(167);
    EXPECT_FALSE(barrel->exploded);
    steps(1);
    EXPECT_TRUE(barrel->exploded);
}

}  // namespace

namespace {

// Collects what a node would draw at this moment, without a step or a window, so a change of state
// can be checked right after the call that made it.
std::vector<eng::DrawCommand> drawn(eng::Node2D* n) {
    eng::DrawList list;
    n->draw(list);
    return list.commands();
}

TEST_F(Props, StandInsShowTheirState) {
    auto* crate = make<world::Crate>("Scenes/box", {200, 300});
    auto intact = drawn(crate);
    crate->smash();
    auto broken = drawn(crate);
    ASSERT_FALSE(intact.empty());
    ASSERT_FALSE(broken.empty());
    EXPECT_NE(intact.size(), broken.size());

    auto* barrel = make<world::ExplosiveBarrel>("Scenes/barrel", {100, 300});
    size_t calm = drawn(barrel).size();
    barrel->destroy();
    EXPECT_GT(drawn(barrel).size(), calm);  // the lit fuse
    // Past the 84 steps of the fuse, so the barrel has exploded by now.
    steps(90);
    EXPECT_EQ(drawn(barrel).size(), 1u);  // a scorch mark

    // Taken straight from the pool, with no barrel to start it: until start() it must draw
    // nothing.
    auto* smoke = dynamic_cast<world::SmokeCloud*>(fake.createPooled(state::PoolKind::Smoke, level));
    steps(1);
    EXPECT_TRUE(drawn(smoke).empty());
    smoke->start();
    EXPECT_FALSE(drawn(smoke).empty());
}

}  // namespace

namespace {

// A flying monster's cones look past every breakable's own catch area.
TEST_F(Props, EveryBreakableNamesItsAreaAsSeenThrough) {
    // A new kind of breakable has to be added to this list by hand, or its sight exceptions go
    // untested.
    std::vector<world::BreakableProp*> props{
        make<world::Crate>("Scenes/box", {100, 300}), make<world::ExplosiveBarrel>("Scenes/barrel", {200, 300}),
        make<world::SmokeBarrel>("Scenes/smokebarrel", {300, 300}), make<world::Chest>("Scenes/chest", {100, 500}),
        make<world::GasBubble>("Scenes/gasbubble", {200, 500})};
    for (world::BreakableProp* p : props) {
        // A cast across to an interface that BreakableProp pointers are searched for at run time;
        // null would mean the prop doesn't offer it.
        auto* seen = dynamic_cast<game::SeenThroughApi*>(p);
        ASSERT_NE(seen, nullptr) << p->get_class();
        EXPECT_EQ(seen->sightExceptions(), std::vector<eng::Node*>{p->area()}) << p->get_class();
    }
}

}  // namespace
