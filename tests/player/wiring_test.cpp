// The player's ties to the rooms: his cones of sight, the landing heard by
// every monster, grates, executions and his body point.
#include <cmath>

#include "engine/animated_sprite.hpp"
#include "fixture.hpp"
#include "engine/sprite.hpp"
#include "sight/vision.hpp"

using fixture::FakeMonster;

namespace {

class Wiring : public fixture::Room {};

// The light's polygon in the player's own frame, as angles off his -x.
std::vector<double> coneAngles(player::Player* p) {
    std::vector<double> out;
    sight::Vision* v = p->vision();
    for (eng::Vec2 q : v->polygonPoints()) {
        eng::Vec2 local = p->to_local(v->to_global(q));
        if (local.length() < 4.0) continue;  // the apex
        out.push_back(std::atan2(local.y, -local.x));
    }
    return out;
}

TEST_F(Wiring, TheLightIsACastConeOpenFromTheFirstFrame) {
    sight::Vision* v = player->vision();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->name(), "vision");
    EXPECT_EQ(dynamic_cast<sight::Vision*>(player->get_node("aimVision")), player->aimVision());
    EXPECT_TRUE(v->is_visible_in_tree());
    EXPECT_FALSE(player->aimVision()->is_visible_in_tree());
    // The fixture has stepped once: the cone is already the whole fan,
    // balanced about the way he faces, not a sliver to one side.
    std::vector<double> a = coneAngles(player);
    ASSERT_GE(a.size(), 10u);
    double lo = *std::min_element(a.begin(), a.end());
    double hi = *std::max_element(a.begin(), a.end());
    EXPECT_GT(hi - lo, 0.9) << "fan width " << hi - lo;
    EXPECT_NEAR(hi + lo, 0.0, 0.1) << "lo " << lo << " hi " << hi;
    // Still whole a second later, and no catch area of his own.
    steps(60);
    a = coneAngles(player);
    ASSERT_GE(a.size(), 10u);
    EXPECT_FALSE(v->catchEnabled());
}

TEST_F(Wiring, AimingSwapsTheLightForTheAimCone) {
    player->enterAimMode();
    steps(1);
    EXPECT_FALSE(player->vision()->is_visible_in_tree());
    EXPECT_TRUE(player->aimVision()->is_visible_in_tree());
    EXPECT_FALSE(player->aimVision()->polygonPoints().empty());
    player->exitAimMode();
    steps(1);
    EXPECT_TRUE(player->vision()->is_visible_in_tree());
    EXPECT_FALSE(player->aimVision()->is_visible_in_tree());
}

TEST_F(Wiring, ALandingReachesEveryMonsterOnceListedOrNot) {
    giveInput();
    auto* listed = addMonster({300.0, 100.0});
    listed->add_to_group(game::kMonsterGroup);
    auto* spawned = level->make_child<FakeMonster>("spawned");
    spawned->set_position({300.0, 150.0});
    spawned->add_to_group(game::kMonsterGroup);
    auto* oldList = addMonster({300.0, 200.0});  // listed only
    steps(1);
    player->dash({383.0, 400.0});
    stepUntil([&] { return !player->is_dashing(); }, 120);
    EXPECT_EQ(listed->dashDones, 1);
    EXPECT_EQ(spawned->dashDones, 1);
    EXPECT_EQ(oldList->dashDones, 1);
}

class KillRecorder : public FakeMonster {
public:
    using FakeMonster::FakeMonster;
    eng::Node* killer = nullptr;
    void die(const game::Kill& k) override {
        killer = k.trap;
        FakeMonster::die(k);
    }
};

TEST_F(Wiring, AnExecutionKillsTheQueuedNearAndSparesTheFar) {
    giveInput();
    auto* nearOne = level->make_child<KillRecorder>("near");
    nearOne->set_position(player->get_global_position() + eng::Vec2{60.0, 0.0});
    auto* farOne = level->make_child<KillRecorder>("far");
    farOne->set_position(player->get_global_position() + eng::Vec2{150.0, 0.0});
    player->execute(nearOne);
    player->execute(farOne);
    stepUntil([&] { return nearOne->dead(); }, 60);
    EXPECT_TRUE(nearOne->dead());
    EXPECT_EQ(nearOne->killer, player);
    EXPECT_FALSE(farOne->dead());
}

TEST_F(Wiring, TheBodyIsFoundOnLayerOne) {
    eng::Area2D* d = player->detectable();
    EXPECT_EQ(d->collision_layer() & 1u, 1u);
    EXPECT_TRUE(d->is_monitorable());
    EXPECT_EQ(player->bodyPoint(), player->marker("bodyPointer")->get_global_position());
}

// The level shows, throws and sets down his held item at his own marks.
TEST_F(Wiring, HeAnswersEachItemMarkWhereItStands) {
    const struct {
        const char* name;
        std::optional<eng::Vec2> at;
    } marks[] = {{"aim", player->aimMarkPoint()},
                 {"aimVision", player->aimConePoint()},
                 {"itemPointer", player->itemPoint(false)},
                 {"itemPointer2", player->itemPoint(true)},
                 {"itemDropPointer", player->itemDropPoint()}};
    for (const auto& m : marks) {
        ASSERT_TRUE(m.at) << m.name;
        EXPECT_EQ(*m.at, player->get_node_as<eng::Node2D>(m.name)->get_global_position()) << m.name;
    }
}

// A puddle mirrors his sprites as they stand; he has no drone marker, so a
// drone follows his centre.
TEST_F(Wiring, HisPoseFollowsHisSpritesAndHeOffersNoDroneStation) {
    EXPECT_FALSE(player->pose().turnedOver);
    player->body()->play("default");
    EXPECT_FALSE(player->pose().walkFrame);
    player->spriteContainer()->set_scale({1, -1});
    player->body()->play("walk");
    player->body()->set_frame(2);
    const game::PlayerApi::Pose p = player->pose();
    EXPECT_TRUE(p.turnedOver);
    ASSERT_TRUE(p.walkFrame);
    EXPECT_EQ(*p.walkFrame, 2);
    EXPECT_FALSE(player->droneStation());
}

class GrateRoom : public fixture::Room {};

TEST_F(GrateRoom, WalkingOnAGrateAlertsTheContainerOnEachBeat) {
    auto* container = level->make_child<eng::Node2D>("container");
    auto* m = container->make_child<FakeMonster>("guard");
    m->set_position({300.0, 100.0});
    giveInput();
    player->enterGrate();
    pushJoystick({0.0, 1.0});
    int n = 0;
    while (!m->alerted() && n < 200) {
        steps(1);
        ++n;
    }
    EXPECT_TRUE(m->alerted());
    m->alerted_ = false;
    int beat = 0;
    while (!m->alerted() && beat < 200) {
        steps(1);
        ++beat;
    }
    EXPECT_EQ(beat, game::GrateSteps::kBeatSteps);
    // Off the grate, no beat.
    player->exitGrate();
    m->alerted_ = false;
    steps(100);
    EXPECT_FALSE(m->alerted());
    releaseJoystick();
}

}  // namespace

// A wrong file name never shows in play (a stand-in is drawn in its place),
// so the rig's art names are pinned here.
TEST_F(Wiring, TheRigNamesItsArtByItsFiles) {
    const std::pair<const char*, const char*> cases[] = {
        {"SpriteContainer/head", "Assets/Player/head.png"},     {"SpriteContainer/dash", "Assets/Player/dash.png"},
        {"SpriteContainer/lines", "Assets/Player/lines.png"},   {"SpriteContainer/hit", "Assets/Player/hit.png"},
        {"SpriteContainer/shadow", "Assets/Player/shadow.png"}, {"aim", "Assets/UI/aim.png"},
    };
    for (const auto& [path, file] : cases) {
        auto* s = player->get_node_as<eng::Sprite>(path);
        ASSERT_NE(s, nullptr) << path;
        EXPECT_EQ(s->texture, file) << path;
    }
}
