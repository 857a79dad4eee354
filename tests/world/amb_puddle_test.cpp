// Puddles: which side mirrors the player, the three ripples, the splashing
// sound and working only on screen.
#include "amb_fixture.hpp"
#include "world/ambience/puddle.hpp"

namespace ambtest {
namespace {

class PuddleTest : public AmbienceTest {
protected:
    world::Puddle* puddle = nullptr;
    void SetUp() override {
        AmbienceTest::SetUp();
        puddle = add<world::Puddle>("Scenes/puddle", {0, 0});
        steps(1);  // it comes on screen; it works from the next step
    }
    double shader(const char* k) const { return puddle->surface()->material->get_double(k); }
};

struct SideCase {
    double rotation;
    double playerDx;  // player x - puddle x
    double playerDy;
    bool mirrored;
};

TEST_F(PuddleTest, WhichSideMirrorsThePlayer) {
    const SideCase cases[] = {
        {0.0, 50, 50, true},       {0.0, 41, 50, true},  {0.0, 40, 50, false},  {0.0, -80, 50, false},
        {eng::PI, -80, -50, true}, {eng::PI, -71, -50, true}, {eng::PI, -70, -50, false}, {eng::PI, 50, -50, false},
        {0.0, 50, 200, false},  // too far
    };
    for (const SideCase& c : cases) {
        puddle->set_rotation(c.rotation);
        player->set_position({c.playerDx, c.playerDy});
        steps(1);
        EXPECT_EQ(puddle->showPlayer, c.mirrored) << c.rotation << " " << c.playerDx;
        EXPECT_EQ(shader("showPlayer") > 0.5, c.mirrored) << c.rotation << " " << c.playerDx;
    }
}

TEST_F(PuddleTest, TheReflectionFollowsThePlayer) {
    player->set_position({50, 30});
    steps(1);
    EXPECT_DOUBLE_EQ(shader("playerY"), 0.2);  // -(30 / 100 - 0.5)
    EXPECT_DOUBLE_EQ(shader("flip"), 0.0);
    player->shownPose.turnedOver = true;
    steps(1);
    EXPECT_DOUBLE_EQ(shader("flip"), 1.0);
    player->shownPose.walkFrame = 3;  // his walk's frame shows in the water
    steps(1);
    EXPECT_DOUBLE_EQ(shader("player"), 3.0);
}

TEST_F(PuddleTest, UpToThreeRipplesAQuarterSecondApartEachTwoSeconds) {
    player->set_position({50, 50});
    player->walking = true;
    // The slots start busy: nothing for the first two seconds on screen.
    steps(121);
    EXPECT_FALSE(puddle->slotFree(0));
    steps(1);
    EXPECT_DOUBLE_EQ(puddle->ripples[0].value, 0.5);
    std::vector<int> started;
    for (int s = 1; s <= 60; ++s) {
        const double a1 = puddle->ripples[1].age, a2 = puddle->ripples[2].age;
        steps(1);
        if (puddle->ripples[1].age < a1) started.push_back(s);
        if (puddle->ripples[2].age < a2) started.push_back(100 + s);
    }
    // Ripple 2 once ripple 1 is older than 0.25 s, ripple 3 once ripple 2 is.
    ASSERT_EQ(started.size(), 2u);
    EXPECT_GE(started[0], 15);
    EXPECT_GE(started[1] - 100 - started[0], 15);
    EXPECT_DOUBLE_EQ(shader("ripple1"), 0.5);
    // Each lasts two seconds, then its slot is free again.
    player->walking = false;
    steps(120);
    EXPECT_TRUE(puddle->slotFree(0));
    EXPECT_DOUBLE_EQ(shader("ripple1"), 0.0);
}

TEST_F(PuddleTest, ATurnedPuddleRipplesTheOtherWay) {
    puddle->set_rotation(eng::PI);
    player->set_position({-80, -50});
    player->walking = true;
    steps(123);
    EXPECT_DOUBLE_EQ(puddle->ripples[0].value, 0.5);
}

TEST_F(PuddleTest, SplashesWhileWalkingInIt) {
    player->set_position({50, 50});
    player->walking = true;
    steps(1);
    EXPECT_TRUE(puddle->audio()->is_playing());
    player->walking = false;
    steps(1);
    EXPECT_FALSE(puddle->audio()->is_playing());
    player->walking = true;
    player->set_position({50, 120});  // beside it but past its end
    steps(1);
    EXPECT_FALSE(puddle->audio()->is_playing());
}

TEST_F(PuddleTest, TheTextureIsOneOfFive) {
    steps(1);
    EXPECT_TRUE(puddle->init);
    const std::string t = puddle->texture;
    ASSERT_EQ(t.size(), std::string("Assets/Effects/puddle_01.png").size());
    EXPECT_EQ(t.rfind("Assets/Effects/puddle_0", 0), 0u);
    EXPECT_GE(t[23], '1');
    EXPECT_LE(t[23], '5');
}

TEST_F(PuddleTest, SpectralLeavesTheReflectionAsItWas) {
    player->set_position({50, 50});
    steps(1);
    ASSERT_TRUE(puddle->showPlayer);
    player->spectral = true;
    player->set_position({500, 500});
    steps(1);
    EXPECT_TRUE(puddle->showPlayer);
}

TEST_F(PuddleTest, OffScreenItDoesNothing) {
    auto* far = add<world::Puddle>("Scenes/puddle", {3000, 0});
    player->set_position({3050, 50});
    steps(30);
    EXPECT_FALSE(far->init);
    EXPECT_FALSE(far->is_physics_processing());
}

}  // namespace
}  // namespace ambtest
