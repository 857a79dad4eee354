// The cone of sight in a walled room: rebuild throttle, ray lengths, the
// catch and what stops it, dashes through the cone.
#include <gtest/gtest.h>

#include "engine/static_body.hpp"
#include "sight/vision.hpp"
#include "support/room_fixture.hpp"
#include "support/stub_monster.hpp"

namespace {

// The cone's owner: a monster that stands still.
class Owner : public StubMonster {
public:
    Owner() : StubMonster("owner") {}
    std::string get_class() const override { return "Monster"; }
    bool rotating = false;
    int deaths = 0;
    // Only counts, so the monster stays in the tree and a second burn would show as a second
    // death.
    void die(const game::Kill&) override { ++deaths; }
    bool getPatrolRotating() const override { return rotating; }
};

// One cone in a 14 by 20 room. The raw pointers aim at nodes that the room's tree owns, so they
// hold only while r lives and the owner stays in it.
struct Scene {
    room::Room r{14, 20};
    Owner* owner = nullptr;
    sight::Vision* vision = nullptr;

    // A cone at cell (6, 3) looking down the room (+y).
    explicit Scene(int toggle = 0, sight::VisionShape shape = {}) {
        auto o = std::make_unique<Owner>();
        o->set_position(room::Room::cell(6, 3));
        // Taken before the move into the room, which leaves o empty.
        owner = o.get();
        vision = owner->make_child<sight::Vision>("vision", shape);
        // Set before activate(), so the first rebuild falls where the test asked: toggle 0 gives
        // frame 1, toggle 2 gives frame 3.
        vision->toggle = toggle;
        r.add(std::move(o));
        vision->activate();
        // Ten seconds of life put the player past both age limits tested below: the half second
        // before he can be caught and the two seconds before a cone lets him go. Tests about age
        // overwrite it.
        r.player->timeAlive_ = 10.0;
    }
};

// Steps n frames and answers the frames on which the cone rebuilt.
std::vector<int> rebuildFrames(Scene& s, int n) {
    std::vector<int> out;
    // Starting from the current count keeps earlier rebuilds out of the answer. Frames are
    // numbered from 1 at the call, and a frame with several rebuilds is listed once.
    int seen = s.vision->rebuildCount();
    for (int i = 1; i <= n; ++i) {
        s.r.step();
        if (s.vision->rebuildCount() != seen) out.push_back(i);
        seen = s.vision->rebuildCount();
    }
    return out;
}

TEST(Vision, RebuildThrottle) {
    struct Case {
        const char* name;
        bool rotating;
        bool blockLeft;  // the first rays end on a wall, later ones run free
        int gap;
    } cases[] = {
        {"steady", false, false, 21},
        {"owner turning", true, false, 4},
        {"free ray after a blocked one", false, true, 4},
    };
    for (const Case& c : cases) {
        Scene s;
        s.owner->rotating = c.rotating;
        if (c.blockLeft)
            for (int y = 4; y < 12; ++y) s.r.wall(8, y);  // the cone's left side (its +y is down, -x rays go right)
        // Three rebuilds have to fit: at a gap of 21 they land on frames 1, 22 and 43, so 50
        // frames are enough.
        auto frames = rebuildFrames(s, 50);
        ASSERT_GE(frames.size(), 3u) << c.name;
        EXPECT_EQ(frames[0], 1) << c.name;
        EXPECT_EQ(frames[2] - frames[1], c.gap) << c.name;
    }
}

// The cone casts its rays itself: a turning owner rebuilds every few
// frames, and its rays never move in or out of the step's walk.
TEST(Vision, ItsRaysStayOutOfTheStepsWalk) {
    Scene s;
    s.owner->rotating = true;
    s.r.step();
    // Taken after the first step, when the cone has already rebuilt once, so a ray that joins or
    // leaves the walk later changes the number.
    const size_t walked = s.r.tree.pass_list_size();
    std::vector<int> frames;
    for (int i = 1; i <= 12; ++i) {
        const int seen = s.vision->rebuildCount();
        s.r.step();
        if (s.vision->rebuildCount() != seen) frames.push_back(i);
        for (const eng::RayCast2D* ray : s.vision->rays()) EXPECT_FALSE(ray->is_physics_processing()) << i;
        EXPECT_EQ(s.r.tree.pass_list_size(), walked) << i;
    }
    // The scene's first step was a rebuild. With a gap of 4 the next ones fall on its frames 5, 9
    // and 13, which are i = 4, 8 and 12, so twelve steps are just enough.
    EXPECT_GE(frames.size(), 3u);
}

TEST(Vision, FirstRebuildFallsOnItsToggle) {
    for (int toggle = 0; toggle < 3; ++toggle) {
        Scene s(toggle);
        auto frames = rebuildFrames(s, 5);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames[0], toggle + 1);
    }
}

TEST(Vision, ForcingARebuild) {
    Scene s;
    s.r.steps(2);
    int n = s.vision->rebuildCount();
    // The rebuild happens inside the call, with no step in between. Setting toggle to 0 afterwards
    // makes the next step rebuild too, long before the steady gap of 21 frames is over.
    s.vision->forceUpdate();
    EXPECT_EQ(s.vision->rebuildCount(), n + 1);
    s.vision->toggle = 0;
    s.r.step();
    EXPECT_EQ(s.vision->rebuildCount(), n + 2);
}

TEST(Vision, RayLengthsFollowTheirAngle) {
    sight::VisionShape shape;
    shape.rays = 5;
    shape.halfAngle = 0.6;
    shape.rootLength = 200.0;
    Scene s(0, shape);
    const auto& rays = s.vision->rays();
    // Five rays over a half angle of 0.6 lie at -0.6, -0.3, 0, 0.3 and 0.6 rad. The edge ray keeps
    // the root length, and the middle one gains half of it per radian: 200 x (1 + 0.5 x 0.6) =
    // 260.
    EXPECT_NEAR(rays[0]->cast_to.length(), 200.0, 1e-9);
    EXPECT_NEAR(rays[2]->cast_to.length(), 260.0, 1e-9);
    s.vision->reduceScale(0.5);
    EXPECT_NEAR(rays[2]->cast_to.length(), 130.0, 1e-9);
    s.vision->resetScale();
    EXPECT_NEAR(rays[2]->cast_to.length(), 260.0, 1e-9);
    // Setting the reach alone is undone by the next scaling; both together hold.
    s.vision->visionLimited = false;
    s.vision->maxDistance = 500.0;
    s.vision->scaleVision();
    // Ray 1 lies at -0.3 rad and would be 200 x 1.15 = 230 if its angle still counted. Unlimited,
    // it gets 300 and not the 500 just put in maxDistance.
    EXPECT_NEAR(rays[1]->cast_to.length(), 300.0, 1e-9);
    s.vision->maxDistance = s.vision->baseReach = 500.0;
    s.vision->scaleVision();
    EXPECT_NEAR(rays[1]->cast_to.length(), 500.0, 1e-9);
}

TEST(Vision, FreeFanClosesAtTheApexAndHugsWalls) {
    sight::VisionShape shape;
    shape.rays = 5;
    shape.rootLength = 150.0;
    Scene s(0, shape);
    s.r.step();
    const auto& poly = s.vision->polygonPoints();
    ASSERT_EQ(poly.size(), 7u);  // origin, five rays, the closing point
    EXPECT_EQ(poly.front(), (eng::Vec2{0, 0}));
    EXPECT_EQ(poly.back(), (eng::Vec2{0, 0}));
    EXPECT_NEAR(poly[1].length(), 150.0, 1e-6);
    // A wall row three cells ahead stops the middle ray on its face.
    Scene w(0, shape);
    for (int x = 0; x < 14; ++x) w.r.wall(x, 6);
    w.r.step();
    // Point 0 is the origin, so point 3 is the middle ray. Points are relative to the owner, so
    // the expected depth is the upper face of row 6, at 6 x 32 = 192, less the owner's own y.
    EXPECT_NEAR(w.vision->polygonPoints()[3].y, 6 * 32.0 - room::Room::cell(6, 3).y, 0.5);
}

TEST(Vision, CatchesAPlayerItSees) {
    struct Case {
        const char* name;
        bool shielded, invisible, young, smoke;
        int caught;
        // False in every row. The shielded player starts with true, so his row also proves that
        // the sighting used the shield up.
        bool shieldAfter;
    } cases[] = {
        {"in plain sight", false, false, false, false, 1, false},
        {"shield absorbs it", true, false, false, false, 0, false},
        {"invisible", false, true, false, false, 0, false},
        {"first half second of a life", false, false, true, false, 0, false},
        {"smoke between", false, false, false, true, 0, false},
    };
    for (const Case& c : cases) {
        Scene s;
        auto* p = s.r.player;
        p->shielded = c.shielded;
        p->invisible = c.invisible;
        if (c.young) p->timeAlive_ = 0.0;
        if (c.smoke) {
            auto cloud = std::make_unique<eng::StaticBody2D>("cloud");
            cloud->add_shape(eng::Shape2D::circle(20.0));
            cloud->set_collision_layer(128);
            // Row 5 lies between the cone in row 3 and the player in row 7, so the cloud cuts the
            // line of sight.
            cloud->set_position(room::Room::cell(6, 5));
            s.r.add(std::move(cloud));
        }
        p->set_position(room::Room::cell(6, 7));
        s.r.steps(3);
        EXPECT_EQ(p->caught, c.caught) << c.name;
        EXPECT_EQ(p->shielded, c.shieldAfter) << c.name;
        EXPECT_FALSE(s.vision->monitor) << c.name;
    }
}

// The player stands where the plain-sight case catches him, so the wall row is the one thing that
// hides him.
TEST(Vision, AWallShadowHidesThePlayer) {
    Scene s;
    for (int x = 4; x < 9; ++x) s.r.wall(x, 5);
    s.r.player->set_position(room::Room::cell(6, 7));
    s.r.steps(3);
    EXPECT_EQ(s.r.player->caught, 0);
}

TEST(Vision, AYoungLifeIsCaughtOnlyWhenItComesBack) {
    Scene s;
    auto* p = s.r.player;
    p->timeAlive_ = 0.0;
    p->set_position(room::Room::cell(6, 7));
    // Forty steps at 60 a second are about 0.67 s, so he outgrows the protected half second while
    // inside the cone. He is still not caught, because his age is judged as he enters and not
    // again while he stays.
    s.r.steps(40);
    EXPECT_EQ(p->caught, 0);
    p->set_position(room::Room::cell(1, 18));  // out of the cone
    s.r.steps(3);
    p->set_position(room::Room::cell(6, 7));
    s.r.steps(3);
    EXPECT_EQ(p->caught, 1);
}

TEST(Vision, HeldByAnotherConeItWatches) {
    Scene s;
    auto* p = s.r.player;
    // Set by hand, since the scene has no second cone. This one then records its own owner as the
    // monster that sees him.
    p->inSight_ = true;  // another cone holds him
    p->set_position(room::Room::cell(6, 7));
    s.r.steps(3);
    EXPECT_EQ(p->inSightMonster_.get(), s.owner);
    EXPECT_FALSE(s.vision->monitor);
}

TEST(Vision, CatchAreaIsOffWhileThePlayerIsFar) {
    Scene s;
    s.r.player->set_position(room::Room::cell(12, 19));
    s.r.steps(2);
    EXPECT_FALSE(s.vision->catchEnabled());
    s.r.player->set_position(room::Room::cell(6, 6));
    // One step is enough to switch the area on, so this does not wait for the next steady rebuild.
    s.r.step();
    EXPECT_TRUE(s.vision->catchEnabled());
}

TEST(Vision, DashesAreJudgedOnce) {
    struct Case {
        const char* name;
        bool ownerWillDie;
        bool ownerProtected;
        int caught;
    } cases[] = {
        {"the dash strikes the owner", true, false, 0},
        {"the dash misses the owner", false, false, 1},
        {"the owner is protected", true, true, 1},
    };
    for (const Case& c : cases) {
        Scene s;
        // Whether the owner will die is set by hand: the dash runs along row 8, five rows below
        // the owner, and does not touch it. A dash that would kill the owner spares the player
        // only when the owner is not protected.
        s.owner->aboutToDie_ = c.ownerWillDie;
        s.owner->protected_ = c.ownerProtected;
        auto* p = s.r.player;
        // He starts outside the cone, so it is the dash from column 1 to 12 that carries him
        // through it.
        p->set_position(room::Room::cell(1, 8));
        s.r.steps(2);
        p->dash(room::Room::cell(12, 8));
        s.r.stepUntil(30, [&] { return !p->dashing; });
        EXPECT_EQ(p->caught, c.caught) << c.name;
        EXPECT_EQ(s.r.camera->shakes, c.caught) << c.name;
        EXPECT_TRUE(s.vision->handledDash || !s.owner->dashMonitor()) << c.name;
    }
}

TEST(Vision, ADashBegunCloseIsNeverCounted) {
    Scene s;
    auto* p = s.r.player;
    p->set_position(room::Room::cell(6, 4));  // right under the cone's apex
    p->dash(room::Room::cell(6, 15));
    s.r.step();
    // The entry is reported by hand, so the result does not depend on the step having found the
    // overlap. The dash is marked as handled without a catch.
    s.vision->entered(p->detectable);
    EXPECT_EQ(p->caught, 0);
    EXPECT_TRUE(s.vision->handledDash);
}

TEST(Vision, SmokeHidesTheConeUntilItLeavesEveryCloud) {
    Scene s;
    s.vision->inSmoke();
    s.vision->inSmoke();
    // Clouds are counted: 2 after both entries, 1 here and still hidden, 0 after the last exit. A
    // plain flag would show the cone while it is still inside the other cloud.
    s.vision->outSmoke();
    EXPECT_FALSE(s.vision->visible);
    s.vision->outSmoke();
    EXPECT_TRUE(s.vision->visible);
}

TEST(Vision, ScaleZeroIgnoresEntries) {
    Scene s;
    s.vision->visionScale = 0.0;
    s.r.player->set_position(room::Room::cell(6, 5));
    s.r.steps(3);
    EXPECT_EQ(s.r.player->caught, 0);
}

TEST(Vision, ABlastConeBurnsWhatEntersIt) {
    Scene s;
    s.vision->explosion = true;
    s.vision->visionLimited = false;  // a blast reaches the same everywhere
    auto victim = std::make_unique<Owner>();
    Owner* v = victim.get();
    victim->set_position(room::Room::cell(6, 6));
    auto* a = victim->make_child<eng::Area2D>("area");
    a->add_shape(eng::Shape2D::circle(10.0));
    a->set_collision_layer(1);
    // The cone meets the area, and its owner link leads to the monster that has to die. He stays
    // in the cone for the remaining steps and still burns just once.
    a->set_owner(v);
    s.r.add(std::move(victim));
    s.r.steps(3);
    EXPECT_EQ(v->deaths, 1);
}

}  // namespace

namespace {

TEST(Vision, LeavingTheConeLetsGoOnlyAfterTwoSecondsOfLife) {
    struct Case {
        double timeAlive;
        bool stillHeld;
    } cases[] = {{1.0, true}, {3.0, false}};
    for (const Case& c : cases) {
        Scene s;
        auto* p = s.r.player;
        p->inSight_ = true;
        p->set_position(room::Room::cell(6, 7));
        s.r.steps(3);
        // Changed before he moves out, because the age that matters is the one he has on leaving.
        p->timeAlive_ = c.timeAlive;
        p->set_position(room::Room::cell(1, 18));
        s.r.steps(3);
        EXPECT_EQ(p->inSight_, c.stillHeld) << c.timeAlive;
    }
}

}  // namespace

namespace {

TEST(Vision, OutlineModeDrawsTheEdgeAndCatchesNothing) {
    Scene s;
    s.vision->showLineOnly = true;
    s.r.player->set_position(room::Room::cell(6, 7));
    s.r.steps(3);
    EXPECT_FALSE(s.vision->polygon()->visible);
    EXPECT_TRUE(s.vision->catchPoints().empty());
    EXPECT_EQ(s.r.player->caught, 0);
}

TEST(Vision, ABadlySplitPolygonKeepsTheOldShape) {
    sight::VisionShape shape;
    shape.rays = 3;  // origin, three points and the apex: three triangles at most
    Scene s(0, shape);
    s.vision->triangulate = true;
    s.r.step();
    EXPECT_EQ(s.vision->rebuildCount(), 1);
    // Five vertices would normally split into 5 - 2 = 3 triangles, but the last repeats the first.
    // The rebuild is counted all the same, and the old shape it keeps is empty because none came
    // before it.
    EXPECT_TRUE(s.vision->polygonPoints().empty());
}

}  // namespace
