// The Mother's arm pairs: their footholds, planting and stepping hands, the
// upper arms' angle rule, the start-up draws, and touches reaching the boss.
#include <cmath>

#include "boss_fixture.hpp"
#include "bosses/mother_arm_angles.hpp"
#include "bosses/mother_arm_controller.hpp"
#include "bosses/mother_arms.hpp"
#include "engine/area.hpp"
#include "engine/collision_shape.hpp"
#include "engine/sprite.hpp"
#include "levelgen/kinds.hpp"

namespace bosstest {
namespace {

using bosses::ArmSide;
using bosses::MotherBossArmController;
using bosses::MotherBossArms;

// The level's "boss": records the touches its arm pairs report.
struct HitBoss : eng::Node2D, game::BossApi {
    HitBoss() : eng::Node2D("boss") {}
    std::vector<eng::Node*> hits;
    void hit(eng::Node* area) override { hits.push_back(area); }
};

class ArmsTest : public ArenaTest {
protected:
    void SetUp() override {
        ArenaTest::SetUp();
        game::registerKind(MotherBossArms::kKind, [] { return std::unique_ptr<eng::Node>(MotherBossArms::make()); });
        mother = level->make_child<HitBoss>();
        controller = level->make_child<MotherBossArmController>();
    }

    MotherBossArms* addPair(eng::Vec2 at = {200, 400}) {
        controller->addArm();
        MotherBossArms* p = controller->arms(controller->armCount() - 1);
        p->placeAt(at, 0.0);
        return p;
    }
    // Steps until both hands are planted; the steps taken.
    int settle(MotherBossArms* p) {
        return stepsUntil([&] { return !p->stepping(ArmSide::Left) && !p->stepping(ArmSide::Right); }, 600);
    }
    // Moves the body by `by` each step for `n` steps, as the segment does.
    void walk(MotherBossArms* p, eng::Vec2 by, int n) {
        for (int i = 0; i < n; ++i) {
            p->placeAt(p->get_global_position() + by, 0.0);
            steps(1);
        }
    }

    HitBoss* mother = nullptr;
    MotherBossArmController* controller = nullptr;
};

TEST_F(ArmsTest, TheSceneFileFillsEveryPartThePairNeeds) {
    MotherBossArms pair;
    std::vector<std::string> faults;
    EXPECT_TRUE(eng::load_scene_file(MotherBossArms::kSceneFile, pair, pair, &faults));
    EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST_F(ArmsTest, NeighbouringPairsPlantAtMirroredFootholds) {
    for (int i = 0; i < 5; ++i) addPair({200.0 + 150.0 * i, 400});
    steps(1);
    for (int i = 0; i < 5; ++i) {
        auto* left = controller->arms(i)->get_node_as<eng::Node2D>("left_stick");
        auto* right = controller->arms(i)->get_node_as<eng::Node2D>("right_stick");
        const bool even = i % 2 == 0;
        EXPECT_EQ(right->get_position().x, even ? -36.0 : -25.0) << "pair " << i;
        EXPECT_EQ(left->get_position().x, even ? -25.0 : -36.0) << "pair " << i;
    }
}

TEST_F(ArmsTest, PairsAnswerAtOnceEvenWhenAddedInsideAStep) {
    // The Mother adds them from her own start-up, inside a step.
    struct Adder : eng::Node2D {
        MotherBossArmController* c = nullptr;
        game::MotherArmPairApi* tail = nullptr;
        void _physics_process(double) override {
            if (c->armCount() > 0) return;
            for (int i = 0; i < 5; ++i) c->addArm();
            tail = c->pair(4);
            if (tail) tail->setTailShape(true);
        }
    };
    auto* adder = level->make_child<Adder>();
    adder->c = controller;
    steps(1);
    ASSERT_NE(adder->tail, nullptr);
    EXPECT_EQ(controller->armCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(controller->arms(i)->armIndex(), i);
        EXPECT_EQ(controller->arms(i)->get_parent(), controller);
        // Only the tail pair keeps the shape the Mother switched on, after entering too.
        EXPECT_EQ(controller->arms(i)->tailShapeOn(), i == 4) << "pair " << i;
    }
    EXPECT_EQ(controller->pair(5), nullptr);
    EXPECT_EQ(controller->pair(-1), nullptr);
}

TEST_F(ArmsTest, APlantedHandStaysFixedInTheWorldWhileTheBodyMoves) {
    MotherBossArms* p = addPair();
    ASSERT_GT(settle(p), 0);
    const eng::Vec2 left = p->handPosition(ArmSide::Left), right = p->handPosition(ArmSide::Right);
    for (int i = 0; i < 10; ++i) {
        walk(p, {-1.0, 0.0}, 1);
        ASSERT_FALSE(p->stepping(ArmSide::Left));
        EXPECT_EQ(p->handPosition(ArmSide::Left), left);
        EXPECT_EQ(p->handPosition(ArmSide::Right), right);
        EXPECT_EQ(p->stuck(ArmSide::Left), left);
    }
    // The hand node is drawn there, up to the rounding of its parents' transforms.
    const eng::Vec2 drawn = p->get_node_as<eng::Node2D>("left_arm/left_forearm/left_hand")->get_global_position();
    EXPECT_LT(drawn.distance_to(left), 1e-9);
}

TEST_F(ArmsTest, AHandLiftsWhenStretchedToUpperRangeOrCrowdedInsideLowerRange) {
    // Each case puts the body where the planted left hand lies straight out
    // (+y) from its shoulder, which sits 24 px along +y from the pair's
    // origin; the origin is then 24 px farther from the hand than the shoulder.
    struct Case {
        const char* what;
        double fromShoulder(const MotherBossArms& p) const { return rangeOf(p) + sign * 1e-6; }
        double (*rangeOf)(const MotherBossArms&);
        double sign;
        bool lifts;
    };
    auto upper = [](const MotherBossArms& p) { return p.upperRange(); };
    auto lower = [](const MotherBossArms& p) { return p.lowerRange() - 24.0; };
    const Case cases[] = {
        {"just short of upperRange", upper, -1.0, false},
        {"at upperRange", upper, +1.0, true},
        {"just outside lowerRange", lower, +1.0, false},
        {"just inside lowerRange", lower, -1.0, true},
    };
    double x = 200.0;
    for (const Case& c : cases) {
        MotherBossArms* p = addPair({x += 300.0, 400});
        ASSERT_GT(settle(p), 0) << c.what;
        const eng::Vec2 hand = p->handPosition(ArmSide::Left);
        p->placeAt(hand - eng::Vec2{0.0, 24.0 + c.fromShoulder(*p)}, 0.0);
        steps(1);
        EXPECT_EQ(p->stepping(ArmSide::Left), c.lifts) << c.what;
        // Lifting or not, the hand holds its foothold this step.
        EXPECT_EQ(p->handPosition(ArmSide::Left), hand) << c.what;
    }
}

TEST_F(ArmsTest, ASteppingHandLandsWithinItsSidesDistanceAndRedrawsTheRanges) {
    for (ArmSide side : {ArmSide::Left, ArmSide::Right}) {
        MotherBossArms* p = addPair({200.0 + 300.0 * (side == ArmSide::Right), 400});
        ASSERT_GT(settle(p), 0);
        // Jump the body ahead: both hands are left behind and lift.
        p->placeAt(p->get_global_position() + eng::Vec2{-80.0, 0.0}, 0.0);
        steps(1);
        ASSERT_TRUE(p->stepping(side));
        const double landing = side == ArmSide::Left ? 5.0 : 3.0;
        double lastGap = 1e9;
        for (int i = 0; i < 300 && p->stepping(side); ++i) {
            const double gap = p->stickPosition(side).distance_to(p->handPosition(side));
            const bool wasStepping[2] = {p->stepping(ArmSide::Left), p->stepping(ArmSide::Right)};
            eng::Rng expect = fake.gameplayRng;
            steps(1);
            if (p->stepping(side)) {
                EXPECT_GE(gap, landing);
                EXPECT_LT(gap, lastGap);
                lastGap = gap;
                continue;
            }
            EXPECT_LT(gap, landing);
            EXPECT_EQ(p->handPosition(side), p->stickPosition(side));
            // Both hands share the ranges: when both land in one step, the
            // right hand's draws, made after the left's, are the ones kept.
            const int landings = (wasStepping[0] && !p->stepping(ArmSide::Left)) +
                                 (wasStepping[1] && !p->stepping(ArmSide::Right));
            double upper = 0.0, lower = 0.0;
            for (int n = 0; n < landings; ++n) {
                upper = 55.0 + expect.randf_range(0.0, 2.0);
                lower = 60.0 + expect.randf_range(-4.0, 4.0);
            }
            EXPECT_EQ(p->upperRange(), upper);
            EXPECT_EQ(p->lowerRange(), lower);
        }
        EXPECT_FALSE(p->stepping(side));
    }
}

TEST_F(ArmsTest, ABodyFasterThanAStepFollowsNeverLetsTheHandPlant) {
    // A stepping hand closes a sixth of its gap a step: at 1 px a step the
    // left hand trails 6 px behind its stick, past its 5 px landing; at
    // 0.75 px a step it closes to within 4.5 px and plants.
    struct Case { double pxPerStep; bool plants; };
    for (Case c : {Case{1.0, false}, Case{0.75, true}}) {
        MotherBossArms* p = addPair({600, 400});
        ASSERT_GT(settle(p), 0);
        p->placeAt(p->get_global_position() + eng::Vec2{-80.0, 0.0}, 0.0);
        steps(1);
        ASSERT_TRUE(p->stepping(ArmSide::Left));
        bool planted = false;
        for (int i = 0; i < 600; ++i) {
            walk(p, {-c.pxPerStep, 0.0}, 1);
            planted = planted || !p->stepping(ArmSide::Left);
        }
        EXPECT_EQ(planted, c.plants) << c.pxPerStep << " px a step";
    }
}

TEST_F(ArmsTest, TheForearmVanishesWhileItsElbowIsWithinTenPixelsOfTheHand) {
    // A pair whose upper arm has no length: the elbow sits on the shoulder,
    // whatever angle the arm takes.
    const char* scene = R"({"nodes": [
        {"name": "left_stick", "position": [-25, 62]}, {"name": "right_stick", "position": [-25, -62]},
        {"name": "left_arm", "position": [0, 24], "children": [{"name": "left_forearm", "children": [
            {"name": "left_hand", "kind": "Sprite", "position": [-30, 0]}, {"name": "left_hand_pos"}]}]},
        {"name": "right_arm", "position": [0, -24], "children": [{"name": "right_forearm", "children": [
            {"name": "right_hand", "kind": "Sprite", "position": [-30, 0]}, {"name": "right_hand_pos"}]}]},
        {"name": "leftFootstep", "kind": "AudioPlayer"}, {"name": "rightFootstep", "kind": "AudioPlayer"},
        {"name": "area", "kind": "Area2D", "children": [{"name": "tail", "kind": "CollisionShape2D", "circle": 5}]},
        {"name": "spikes"}]})";
    auto made = std::make_unique<MotherBossArms>();
    std::vector<std::string> faults;
    ASSERT_TRUE(made->fillFromText(scene, "short_arms.json", &faults)) << faults.front();
    MotherBossArms* p = made.get();
    level->add_child(std::move(made));
    p->placeAt({200, 400}, 0.0);
    ASSERT_GT(settle(p), 0);
    auto* forearm = p->get_node_as<eng::Node2D>("left_arm/left_forearm");
    const eng::Vec2 hand = p->handPosition(ArmSide::Left);
    struct Case { double elbowToHand; float alpha; };
    for (Case c : {Case{9.9, 0.0f}, Case{10.0, 1.0f}, Case{30.0, 1.0f}}) {
        p->placeAt(hand - eng::Vec2{0.0, 24.0 + c.elbowToHand}, 0.0);
        steps(1);
        EXPECT_EQ(forearm->self_modulate.a, c.alpha) << c.elbowToHand << " px";
        // The hand itself stays drawn.
        EXPECT_EQ(p->get_node_as<eng::Node2D>("left_arm/left_forearm/left_hand")->self_modulate.a, 1.0f);
    }
}

TEST_F(ArmsTest, AnyPairsTouchReachesTheBossAndOnlyTheTailPairsTailShapeTouches) {
    for (int i = 0; i < 5; ++i) addPair({200.0 + 200.0 * i, 400});
    controller->pair(4)->setTailShape(true);
    steps(1);
    auto touch = [&](eng::Vec2 at) {
        auto* a = level->make_child<eng::Area2D>("playerBody");
        a->set_collision_layer(4);
        a->make_child<eng::CollisionShape2D>("shape", eng::Shape2D::circle(4.0));
        a->set_position(at);
        steps(2);
        const size_t n = mother->hits.size();
        const bool reached = n > 0 && mother->hits.back() == a;
        a->queue_free();
        steps(1);
        mother->hits.clear();
        return reached;
    };
    for (int i = 0; i < 5; ++i) {
        auto* area = dynamic_cast<eng::Node2D*>(controller->pair(i)->hitArea());
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(touch(area->get_global_position())) << "pair " << i;
    }
    // Behind the body, where only the tail shape reaches.
    const eng::Vec2 behind{44.0, 0.0};
    EXPECT_FALSE(touch(controller->arms(3)->get_global_position() + behind));
    EXPECT_TRUE(touch(controller->arms(4)->get_global_position() + behind));
    const eng::Vec2 spikes = controller->arms(4)->get_global_position() + eng::Vec2{52.0, 0.0};
    EXPECT_EQ(controller->pair(4)->spikesPosition(), spikes);
}

TEST_F(ArmsTest, StartUpDrawsComeInTheGeneratorsOrderAndPlacedDrawsReplaceThem) {
    // The generator's record for a run seeded like the gameplay stream.
    fake.gameplayRng.seed(77);
    eng::Rng genRng(77);
    gen::PlacedObject record;
    gen::motherEnterDraws(genRng, record);
    const auto* list = std::get_if<std::vector<std::string>>(record.param("armPairs"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 5u);

    // Drawn on entering: the same values as the record's first pair.
    const eng::Vec2 scenePos[2] = {{-25.0, 62.0}, {-25.0, -62.0}};
    MotherBossArms* drawn = addPair();
    auto f = MotherBossArms::parseStartDraws((*list)[0]);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(std::to_string(drawn->upperRange()), std::to_string(f->upperRange));
    EXPECT_EQ(std::to_string(drawn->lowerRange()), std::to_string(f->lowerRange));
    const eng::Vec2 lj = drawn->get_node_as<eng::Node2D>("left_stick")->get_position() - scenePos[0];
    const eng::Vec2 rj = drawn->get_node_as<eng::Node2D>("right_stick")->get_position() - scenePos[1];
    EXPECT_EQ(std::to_string(lj.x) + std::to_string(lj.y), std::to_string(f->leftJitter.x) + std::to_string(f->leftJitter.y));
    EXPECT_EQ(std::to_string(rj.x) + std::to_string(rj.y), std::to_string(f->rightJitter.x) + std::to_string(f->rightJitter.y));

    // Handed the record, the next pairs take its values and draw nothing.
    controller->usePlacedDraws(*list);
    const uint64_t draws = fake.gameplayRng.draws();
    MotherBossArms* placed = addPair();
    EXPECT_EQ(fake.gameplayRng.draws(), draws);
    auto g = MotherBossArms::parseStartDraws((*list)[1]);
    EXPECT_EQ(placed->upperRange(), g->upperRange);
    EXPECT_EQ(placed->lowerRange(), g->lowerRange);
    EXPECT_EQ(placed->get_node_as<eng::Node2D>("right_stick")->get_position(), scenePos[1] + g->rightJitter);
    // Both hands wear the Mother's hand.
    for (const char* h : {"left_arm/left_forearm/left_hand", "right_arm/right_forearm/right_hand"})
        EXPECT_EQ(placed->get_node_as<eng::Sprite>(h)->texture, MotherBossArms::kHandTexture);
}

TEST(MotherArmDraws, RecordsThatAreNotSixNumbersAreRefused) {
    EXPECT_TRUE(MotherBossArms::parseStartDraws("55.5,59.1,-1,1.5,0,-2").has_value());
    for (const char* bad : {"", "55,60,1,1,1", "55,60,1,1,1,1,1", "55,60,x,1,1,1", "55,,1,1,1,1", "55,60,1,1,1,1 ", "nan,60,1,1,1,1", "55,inf,1,1,1,1"})
        EXPECT_FALSE(MotherBossArms::parseStartDraws(bad).has_value()) << '"' << bad << '"';
}

TEST(MotherArmAngles, WholeDegreesAreCutTowardZero) {
    EXPECT_EQ(bosses::wholeDegrees(eng::deg2rad(359.99)), 359);
    EXPECT_EQ(bosses::wholeDegrees(eng::deg2rad(-1.5)), -1);
    EXPECT_EQ(bosses::wholeDegrees(eng::deg2rad(0.999)), 0);
}

TEST(MotherArmAngles, TargetsKeepToEachSidesBand) {
    struct Case { ArmSide side; int a; double reach; int target; const char* why; };
    const Case cases[] = {
        {ArmSide::Left, 270, 40.0, 220, "the offset clamps to -270: target 0, up to the band"},
        {ArmSide::Left, 540, 0.0, 270, "inside the band"},
        {ArmSide::Left, 600, 0.0, 330, "at the band's top"},
        {ArmSide::Left, 620, 0.0, 330, "past the top, clamped"},
        {ArmSide::Left, -30, 0.0, 330, "a negative remainder keeps its sign"},
        {ArmSide::Left, -300, 0.0, 255, "offset -570 clamped to -315"},
        {ArmSide::Left, -300, 27.5, 225, "half stretched: offset -285"},
        {ArmSide::Left, -320, 27.9, 250, "610.7 cut to 610, not rounded"},
        {ArmSide::Right, 90, 0.0, 90, "at rest"},
        {ArmSide::Right, 110, 0.0, 122, "the bend is at most 12"},
        {ArmSide::Right, 200, 0.0, 150, "past the top, clamped"},
        {ArmSide::Right, 30, 0.0, 40, "below the bottom, clamped"},
        {ArmSide::Right, 80, 0.0, 70, "the right offset is not clamped"},
        {ArmSide::Right, 100, 110.0, 90, "stretched past full reach bends the other way"},
        {ArmSide::Right, 100, 1.0, 109, "109.8 cut to 109"},
        {ArmSide::Right, -200, 0.0, 130, "a negative remainder keeps its sign"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bosses::armTargetDegrees(c.side, c.a, c.reach), c.target)
            << (c.side == ArmSide::Left ? "left " : "right ") << c.a << " at " << c.reach << ": " << c.why;
}

}  // namespace
}  // namespace bosstest
