// A scripted run through every item id: the player picks each one up from
// the floor, and the level's part (played here as the level plays it) uses,
// throws or sets it down; what the world does with it is checked per row.
#include "world/props/drone.hpp"
#include "world/props/flash_ripple.hpp"
#include "world/props/item_pickup.hpp"
#include "world/props/smoke_cloud.hpp"
#include "world/props/splatter.hpp"
#include "world/props/thrown_item.hpp"
#include "props_fixture.hpp"
#include "game/effect_api.hpp"
#include "game/item_api.hpp"
#include "game/prop_api.hpp"

using namespace props_test;

namespace {

enum class Use { Aim, AtOnce, SetDown, EndsLevel };

struct Row {
    int id;
    Use use;
};

struct ItemScript : Room {
    world::Drone* drone = nullptr;
    void SetUp() override {
        Room::SetUp();
        drone = make<world::Drone>("Scenes/drone", {100, 100});
        steps(1);
    }

    // What the level's throwItem sets on the flying copy, then its flight
    // from the player across the room to the aim point.
    world::ThrownItem* throwHeld(game::PickupApi& pk, eng::Vec2 from, eng::Vec2 to) {
        auto* t = make<world::ThrownItem>("Scenes/items/throwable", from);
        t->makeSound(pk.makeSound());
        t->hitWalls(pk.dontStop());
        t->setTexture(pk.throwTex());
        if (pk.collidable()) t->makeCollidable();
        for (int i = 1; i <= 20; ++i) moveTo(t, from.lerp(to, i / 20.0));
        return t;
    }
};

TEST_F(ItemScript, EveryItemIdDoesWhatItsRowSays) {
    const Row rows[] = {{0, Use::Aim},      {1, Use::Aim},     {2, Use::AtOnce},  {3, Use::AtOnce},
                        {4, Use::Aim},      {5, Use::Aim},     {6, Use::Aim},     {7, Use::AtOnce},
                        {8, Use::Aim},      {9, Use::SetDown}, {10, Use::Aim},    {11, Use::AtOnce},
                        {12, Use::SetDown}, {98, Use::EndsLevel}, {99, Use::Aim}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        level->held.reset();
        player->set_position({40, 600});
        player->dead = false;
        player->smoke = 0;
        player->invisible = false;
        steps(2);
        auto* pickup = make<world::ItemPickup>(FakeLevel::sceneOf(row.id), {200, 600});
        steps(1);
        moveTo(player, {200, 600}, 2);
        if (row.use == Use::EndsLevel) {
            EXPECT_EQ(level->ends, 1);
            continue;
        }
        ASSERT_EQ(level->held.get(), pickup);
        auto* pk = game::api<game::PickupApi>(pickup);
        EXPECT_EQ(pk->throwInPlace(), row.use == Use::SetDown);
        if (row.use != Use::Aim) {
            if (row.id == 11) {
                game::api<game::DroneApi>(drone)->activate();
                EXPECT_TRUE(drone->active);
                drone->unactivate();
            }
            continue;
        }
        // Thrown from the player toward a point past a monster.
        auto* target = place(std::make_unique<FakeMonster>(3), {200, 400});
        target->shockable_ = true;
        steps(1);
        const eng::Vec2 aim{200, 350};
        throwHeld(*pk, {200, 580}, aim);
        const bool strikes = pk->collidable();
        EXPECT_EQ(target->strikes, strikes ? 1 : 0);
        // The arrival, as the level's throwItemFinished has it.
        switch (row.id) {
            case 0: {
                auto* s = dynamic_cast<world::SmokeCloud*>(fake.createPooled(state::PoolKind::Smoke, level));
                s->player(player);
                s->set_position(aim);
                s->start();
                moveTo(player, aim, 2);
                EXPECT_TRUE(player->invisible);
                s->stop();
                EXPECT_FALSE(player->invisible);
                break;
            }
            case 1: {
                auto* r = dynamic_cast<world::FlashRipple*>(fake.createPooled(state::PoolKind::Flashbang, level));
                r->set_position(aim);
                r->active(true);
                r->visible = true;
                steps(2);
                EXPECT_TRUE(target->inFlash());
                r->stop();
                EXPECT_FALSE(target->inFlash());
                break;
            }
            case 4:
                level->explode(aim);
                steps(40);
                EXPECT_GE(target->strikes, 1);
                break;
            case 99: {
                std::unique_ptr<eng::Node> corpse = game::makeKind("Scenes/snailCorpse");
                ASSERT_TRUE(corpse);
                eng::Node* raw = level->container->add_child(std::move(corpse));
                auto* sp = game::splatterOf(raw);
                ASSERT_NE(sp, nullptr);
                sp->noDirection(true);
                sp->splatter();
                steps(4);
                EXPECT_EQ(static_cast<world::Splatter*>(sp)->c, 32);
                break;
            }
            default:
                break;  // the daggers strike on their way; the fire wheel is set down by the level
        }
        target->queue_free();
        pickup->queue_free();
        steps(1);
    }
}

}  // namespace
