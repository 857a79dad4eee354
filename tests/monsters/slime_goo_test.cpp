// Slime blobs and goo catch the player through their maker's cone with no
// line of sight; goo catches a spectral player, slime does not; goo stops at
// the first wall it touches and is harmless after.
#include <gtest/gtest.h>

#include "monster_fixture.hpp"
#include "game/boss_api.hpp"
#include "monsters/boss_slimes.hpp"
#include "monsters/goo.hpp"
#include "monsters/slime_blob.hpp"
#include "monsters/raycast_goo_shot.hpp"
#include "monsters/slug_hole.hpp"

namespace {

const char* kSnail = "Scenes/monsters/Snail";

struct SlimeRoom : mfix::MonsterRoom {
    monsters::Monster* maker = nullptr;
    SlimeRoom() {
        maker = place(kSnail, cell(6, 1), 0.0);
        holdSpeed(maker, 0.0);
        maker->timeSinceSlime(5.0);
        player->set_position(cell(1, 14));
    }
    // A goo of that maker lying at a point.
    monsters::Goo* gooAt(eng::Node* of, eng::Vec2 at) {
        auto g = std::make_unique<monsters::Goo>();
        g->monster = of;
        g->set_position(at);
        return add(std::move(g));
    }
    // The player steps onto a point and stands there a few steps.
    void stepOn(eng::Vec2 at) {
        player->set_position(at);
        steps(3);
    }
};

struct Touch {
    const char* what;
    bool goo;
    bool spectral;
    bool caught;
};

class BlobTouch : public ::testing::TestWithParam<Touch> {};

TEST_P(BlobTouch, CatchesThroughTheMakersCone) {
    const Touch c = GetParam();
    SlimeRoom r;
    r.player->spectral = c.spectral;
    const eng::Vec2 at = room::Room::cell(6, 10);
    if (c.goo) {
        auto g = std::make_unique<monsters::Goo>();
        g->monster = r.maker;
        g->set_position(at);
        r.add(std::move(g));
    } else {
        auto b = std::make_unique<monsters::SlimeBlob>();
        b->monster(r.maker);
        b->set_position(at);
        r.add(std::move(b), r.level);
    }
    r.step();
    r.stepOn(at);
    EXPECT_EQ(r.player->caught, c.caught ? 1 : 0) << c.what;
    EXPECT_EQ(r.maker->timeSinceSlime() == 0.0 || r.maker->timeSinceSlime() < 0.1, c.caught) << c.what;
}

INSTANTIATE_TEST_SUITE_P(SlimeAndGoo, BlobTouch,
                         ::testing::Values(Touch{"slime", false, false, true}, Touch{"slime, spectral", false, true, false},
                                           Touch{"goo", true, false, true}, Touch{"goo, spectral", true, true, true}),
                         [](const auto& i) {
                             return std::string(i.param.goo ? "Goo" : "Slime") + (i.param.spectral ? "Spectral" : "");
                         });

TEST(Slime, NeverTwiceWithinASecondNorUnderItsMaker) {
    SlimeRoom r;
    auto b = std::make_unique<monsters::SlimeBlob>();
    b->monster(r.maker);
    b->set_position(room::Room::cell(6, 10));
    monsters::SlimeBlob* blob = r.add(std::move(b), r.level);
    r.stepOn(room::Room::cell(6, 10));
    ASSERT_EQ(blob->catches, 1);
    r.player->shielded = true;  // so he survives to step on it again
    r.stepOn(room::Room::cell(1, 14));
    r.stepOn(room::Room::cell(6, 10));
    EXPECT_EQ(blob->catches, 1);  // the maker's pause has not run out
    // Under its maker's feet it catches no one.
    r.maker->timeSinceSlime(5.0);
    r.stepOn(room::Room::cell(1, 14));
    blob->set_position(r.maker->get_position() + eng::Vec2{0.0, 30.0});
    r.stepOn(blob->get_position());
    EXPECT_EQ(blob->catches, 1);
}

TEST(Goo, StopsAtTheFirstWallAndCatchesNoOneAfter) {
    SlimeRoom r;
    auto h = std::make_unique<monsters::SlugHole>();
    h->shootInstantly = true;
    h->owner(r.maker);
    h->set_position(room::Room::cell(6, 8));
    h->make_child<eng::Node2D>("eggDestination")->set_position({-40.0, 0.0});  // toward the left wall
    monsters::SlugHole* hole = r.add(std::move(h));
    r.step();
    hole->shootGoo();
    EXPECT_FALSE(hole->gooing());  // it left in the same call
    ASSERT_EQ(hole->goosInFlight(), 1);
    hole->shootGoo();
    EXPECT_EQ(hole->goosInFlight(), 2);
    monsters::Goo* goo = nullptr;
    for (const auto& n : r.level->container->children())
        if (auto* g = dynamic_cast<monsters::Goo*>(n.get()); g && !goo) goo = g;
    ASSERT_NE(goo, nullptr);
    // 450 px/s: the wall 200 px away is met within half a second.
    ASSERT_GT(r.stepUntil(40, [&] { return goo->stopped; }), 0);
    EXPECT_FALSE(goo->shown());
    EXPECT_LT(goo->stopPosition.x, 20.0);
    EXPECT_GT(goo->stopPosition.x, -20.0);
    // Stopped, it flies on hidden and harmless.
    r.stepOn(goo->get_position());
    EXPECT_EQ(goo->catches, 0);
    EXPECT_EQ(r.player->caught, 0);
    hole->reset();
    r.step();
    EXPECT_EQ(hole->goosInFlight(), 0);
}

// The hole and the goo shot sound their owner's slime and gas, whoever owns them.
TEST(Goo, EveryShotSoundsItsOwner) {
    struct Owner : eng::Node2D, game::SlimeMakerApi {
        Owner() : eng::Node2D("owner") {}
        int shots = 0;
        void playSpitSounds() override { ++shots; }
    };
    SlimeRoom r;
    Owner* owner = r.level->make_child<Owner>();
    auto h = std::make_unique<monsters::SlugHole>();
    h->shootInstantly = true;
    h->owner(owner);
    h->make_child<eng::Node2D>("eggDestination")->set_position({-40.0, 0.0});
    monsters::SlugHole* hole = r.add(std::move(h));
    auto s = std::make_unique<monsters::RaycastGooShot>();
    s->owner(owner);
    monsters::RaycastGooShot* shot = r.add(std::move(s));
    r.step();
    hole->shootGoo();
    hole->shootEgg();
    shot->shootGoo();
    EXPECT_EQ(owner->shots, 3);
}

TEST(Goo, GoesDarkWhenItsMakerDies) {
    SlimeRoom r;
    monsters::Goo* goo = r.gooAt(r.maker, room::Room::cell(6, 10));
    r.steps(30);
    ASSERT_TRUE(goo->shown());
    r.maker->die(game::Kill{true});
    r.step();
    EXPECT_FALSE(goo->shown());
    r.stepOn(goo->get_position());
    EXPECT_EQ(r.player->caught, 0);
}

// The Mother spits goo too; it goes dark as soon as she is out of the fight.
TEST(Goo, GoesDarkWhenItsBossIsSpent) {
    struct Boss : eng::Node2D, game::BossApi {
        Boss() : eng::Node2D("boss") {}
        bool out = false;
        bool spent() const override { return out; }
    };
    SlimeRoom r;
    Boss* boss = r.level->make_child<Boss>();
    monsters::Goo* goo = r.gooAt(boss, room::Room::cell(6, 10));
    r.steps(30);
    ASSERT_TRUE(goo->shown());
    boss->out = true;
    r.step();
    EXPECT_FALSE(goo->shown());
}

}  // namespace

namespace {

TEST(RaycastGooShot, EachShotSendsOneGooAndLeavesTheEarlierWhereItIs) {
    SlimeRoom r;
    auto e = std::make_unique<monsters::RaycastGooShot>();
    e->owner(r.maker);
    e->set_position(room::Room::cell(6, 8));
    e->make_child<eng::Node2D>("eggDestination")->set_position({0.0, 5.0});
    monsters::RaycastGooShot* shot = r.add(std::move(e));
    r.step();
    shot->shootGoo();
    EXPECT_FALSE(shot->gooing());
    eng::Node2D* first = shot->gooInFlight();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(shot->destination, (room::Room::cell(6, 8) + eng::Vec2{0.0, 105.0}));
    const eng::Vec2 start = first->get_position();
    r.step();
    // A two-hundredth of the remaining way each step.
    EXPECT_NEAR(first->get_position().y - start.y, 105.0 * monsters::RaycastGooShot::kFlight, 1e-9);
    shot->shootGoo();
    const eng::Vec2 left = first->get_position();
    r.steps(5);
    EXPECT_EQ(first->get_position(), left);
    EXPECT_NE(shot->gooInFlight(), first);
}

}  // namespace

namespace {

TEST(BossSlimes, AnyTouchOfThePlayerCatchesHimOutright) {
    mfix::MonsterRoom r;
    auto p = std::make_unique<monsters::BossSlimes>(
        std::vector<eng::Vec2>{{-40.0, -40.0}, {40.0, -40.0}, {40.0, 40.0}, {-40.0, 40.0}});
    p->set_position(room::Room::cell(6, 10));
    monsters::BossSlimes* puddle = r.add(std::move(p), r.level);
    r.player->spectral = true;  // no sight, no pause, no exemption
    r.step();
    r.player->set_position(room::Room::cell(6, 10));
    r.steps(2);
    EXPECT_GE(puddle->catches, 1);
    EXPECT_EQ(r.player->caught, 1);
    EXPECT_TRUE(r.player->sanityCatchUp);
    EXPECT_EQ(puddle->z_index, -3);
}

}  // namespace
