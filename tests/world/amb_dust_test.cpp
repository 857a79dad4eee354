// The screen dust: recalc, births, the life curve, parallax and pause.
#include <cmath>

#include "amb_fixture.hpp"
#include "world/ambience/screen_dust.hpp"

namespace ambtest {
namespace {

// Checks the floating dust: how many motes a recalc makes, how they are born and age, and how
// camera moves shift them. The motes live in motes(), while alive() and freeMotes() hold indices
// into it, so the tests look a mote up by index. New settings take effect through setDustSettings
// followed by recalc, or through loadBiome for a biome that has its own. The dust runs on every
// second step with 2/60 s at a time, which is why most tests step in pairs.
class DustTest : public AmbienceTest {
protected:
    world::ScreenDust* dust = nullptr;
    void SetUp() override {
        AmbienceTest::SetUp();
        dust = add<world::ScreenDust>("Scenes/screendust", {0, 0});
    }
    int moteChildren() const {
        int n = 0;
        for (const auto& c : dust->children())
            if (dynamic_cast<world::DustMote*>(c.get())) ++n;
        return n;
    }
};

TEST_F(DustTest, RecalcCopiesFromTheOriginalSetOnly) {
    EXPECT_EQ(moteChildren(), world::ScreenDust::ORIGINALS);
    game::DustSettings s;
    s.ParticleMult = 3;
    dust->setDustSettings(s);
    dust->recalc();
    // The total is (1 + ParticleMult) times the original set: 1 + 3 = 4 here, 1 + 1 = 2 further
    // down.
    EXPECT_EQ(moteChildren(), 4 * world::ScreenDust::ORIGINALS);
    dust->recalc();  // again: the same set, not four times as many
    EXPECT_EQ(moteChildren(), 4 * world::ScreenDust::ORIGINALS);
    EXPECT_EQ(int(dust->freeMotes().size()), 4 * world::ScreenDust::ORIGINALS);
    s.ParticleMult = 1;
    dust->setDustSettings(s);
    dust->recalc();
    EXPECT_EQ(int(dust->freeMotes().size()), 2 * world::ScreenDust::ORIGINALS);
}

TEST_F(DustTest, RecalcRetexturesAndKeepsTheLiving) {
    dust->loadBiome(2);
    steps(40);
    const size_t alive = dust->alive().size();
    ASSERT_GT(alive, 0u);
    dust->loadBiome(3);
    EXPECT_EQ(dust->alive().size(), alive);
    for (int i : dust->alive()) EXPECT_EQ(dust->motes()[size_t(i)].sprite->texture, "Assets/Effects/bokehsheet3.png");
    // Each index must be in one list only; a living mote that was also free could be handed out
    // again in mid-life.
    for (int i : dust->freeMotes())
        EXPECT_EQ(std::count(dust->alive().begin(), dust->alive().end(), i), 0) << "a mote both alive and free";
}

TEST_F(DustTest, OnlyBiomesOneToThreeRetuneIt) {
    for (int b : {0, 4, 5}) EXPECT_FALSE(world::ScreenDust::biomeDust(b).has_value());
    auto b2 = world::ScreenDust::biomeDust(2);
    ASSERT_TRUE(b2);
    EXPECT_DOUBLE_EQ(b2->oddsMult, 0.01);
    EXPECT_DOUBLE_EQ(b2->ParticleMult, 10);
    EXPECT_DOUBLE_EQ(b2->greenBase, 55);
    EXPECT_EQ(b2->texture, "Assets/Effects/bokehsheet4.png");
    dust->loadBiome(4);
    EXPECT_EQ(moteChildren(), world::ScreenDust::ORIGINALS);
}

TEST_F(DustTest, ItRunsAtHalfRateWithTheCarriedTime) {
    game::DustSettings s;
    s.oddsMult = 0.01;  // a birth on every running step
    dust->setDustSettings(s);
    dust->recalc();
    steps(1);
    EXPECT_TRUE(dust->alive().empty());  // the first step only carries its time
    steps(1);
    ASSERT_EQ(dust->alive().size(), 1u);
    const auto& m = dust->motes()[size_t(dust->alive()[0])];
    EXPECT_GE(m.total, 4.0);
    EXPECT_LE(m.total, 8.0);
    EXPECT_DOUBLE_EQ(m.total, std::floor(m.total));
    // The newborn already ages on the step that bears it, so one running step has gone from its
    // life.
    EXPECT_NEAR(m.left, m.total - 2.0 / 60, 1e-12);
    // Opacity rises from 0: 3 x (T/2 - |left - T/2|) / T / 2.
    EXPECT_NEAR(m.sprite->modulate.a, 3.0 * (2.0 / 60) / m.total / 2, 1e-6);
    // f falls from 1 at birth to 0 at death, so the scale shrinks from 1.1 to 0.9 while green
    // climbs from 228 to 255.
    const double f = m.left / m.total;
    EXPECT_NEAR(m.sprite->get_scale().x, 0.9 + 0.2 * f, 1e-12);
    EXPECT_NEAR(m.sprite->modulate.g, (255 - 27 * f) / 255.0, 1e-6);
}

TEST_F(DustTest, OpacityPeaksAtMidLife) {
    game::DustSettings s;
    s.oddsMult = 0.01;
    dust->setDustSettings(s);
    dust->recalc();
    steps(2);
    const auto& m = dust->motes()[size_t(dust->alive()[0])];
    double peak = 0;
    // m refers to the stored mote, so every pass sees fresh values. Nothing in the loop may call
    // recalc, which could rebuild the motes under the reference.
    while (m.left > 0 && m.sprite->visible) {
        peak = std::max(peak, double(m.sprite->modulate.a));
        EXPECT_LE(m.sprite->modulate.a, 0.75f + 1e-6f);
        steps(2);
    }
    // The top of the curve is 3 x (T/2) / T / 2 = 0.75. With samples 2/60 s apart, one falls
    // within 1/60 s of mid-life, and for T = 4 that costs at most about 0.006.
    EXPECT_GT(peak, 0.73);
}

TEST_F(DustTest, CameraMovesShiftMotesByTheirDepth) {
    game::DustSettings s;
    s.oddsMult = 0.01;
    dust->setDustSettings(s);
    dust->recalc();
    dust->updateCameraPos({100, 100});  // the first position is only taken
    steps(2);
    ASSERT_FALSE(dust->alive().empty());
    // Pausing stops births, deaths and drift, so entry k of alive() still matches before[k] and
    // only the camera can move a mote.
    dust->pause = true;
    std::vector<eng::Vec2> before;
    for (int i : dust->alive()) before.push_back(dust->motes()[size_t(i)].sprite->get_position());
    steps(10);  // paused: they stand still
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(dust->motes()[size_t(dust->alive()[k])].sprite->get_position(), before[k]);
    dust->updateCameraPos({130, 90});
    dust->updateCameraPos({130, 90});  // the same place again moves nothing
    for (size_t k = 0; k < before.size(); ++k) {
        const world::DustMote* sp = dust->motes()[size_t(dust->alive()[k])].sprite;
        // The sheet frame stands for depth: frame 0 takes the whole camera move, frame 18 half of
        // it, so a camera move of 30 shifts that mote by -15.
        const double keep = 1.0 - sp->frame / 36.0;
        EXPECT_NEAR(sp->get_position().x, before[k].x - 30 * keep, 1e-9);
        EXPECT_NEAR(sp->get_position().y, before[k].y + 10 * keep, 1e-9);
    }
}

TEST_F(DustTest, MotesBornBeforeALongPanAgeThreeTimesAsFast) {
    game::DustSettings s;
    s.oddsMult = 0.01;
    dust->setDustSettings(s);
    dust->recalc();
    dust->updateCameraPos({0, 0});
    steps(2);
    // Keeps the mote's own index, because the order of alive() may change as others are born or
    // die.
    const int i = dust->alive()[0];
    const double left = dust->motes()[size_t(i)].left;
    dust->updateCameraPos({60, 0});
    steps(2);
    EXPECT_NEAR(dust->motes()[size_t(i)].left, left - 3 * 2.0 / 60, 1e-12);
}

TEST_F(DustTest, LowOddsFillTheScreenHighOddsStaySparse) {
    dust->loadBiome(2);  // oddsMult 0.01, 88 motes
    // 200 steps are 100 running steps, enough for 88 births at one each. They last 3.3 s, less
    // than the shortest life of 4 s, so none has died yet.
    steps(2 * 100);
    EXPECT_EQ(dust->alive().size(), size_t(11 * world::ScreenDust::ORIGINALS));
    game::DustSettings sparse;  // oddsMult 6
    dust->setDustSettings(sparse);
    dust->recalc();
    // Recalc keeps the living, so the 88 have to die of age: 20 s is well over the longest life of
    // 8 s.
    steps(60 * 20);  // the crowd dies out and few are born
    EXPECT_LT(dust->alive().size(), 6u);
}

}  // namespace
}  // namespace ambtest
