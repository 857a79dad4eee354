// The third arena's boss: rider kills, egg volleys, re-entries, the crawl and
// its goo attacks, the vision attack, slime, the mouth and the spikes.
#include <numbers>

#include "arena_fixture.hpp"
#include "dialogue_view/dialogue_view.hpp"

namespace {

using bossfix::Arena;
using bossfix::farPoint;
using bosses::Zivhos;
constexpr double kPi = std::numbers::pi;

// ---- damage ------------------------------------------------------------------------------------------

TEST_F(Arena, ThreeRiderKillsEndTheFightThroughTheWounds) {
    // Each kill takes 10 of the 30 hit points. The first two add 25 to the wounds each time, and
    // the third clears them to 0 as the boss dies, so the last row is no mistake in the sequence.
    enter();
    struct Kill {
        double hp, wounds;
        bool dead;
    };
    const Kill kills[] = {{20, 25, false}, {10, 50, false}, {0, 0, true}};
    int roars = 0;
    for (const Kill& k : kills) {
        boss->childDied(rider);
        if (!k.dead) ++roars;
        EXPECT_EQ(boss->hp(), k.hp);
        EXPECT_EQ(boss->dead(), k.dead);
        EXPECT_EQ(wounds("tail"), k.wounds);
        EXPECT_EQ(wounds("head"), k.wounds);
        // The parts wear the same wound at different strengths: after the first kill the tail and
        // head show 25, the shell 20 and this feeler 7.5.
        EXPECT_DOUBLE_EQ(wounds("shell"), 0.8 * k.wounds);
        EXPECT_DOUBLE_EQ(wounds("feeler2"), 0.3 * k.wounds);
    }
    // The count is three, not two: the rider is reborn even on the kill that ends the fight.
    EXPECT_EQ(rider->rebirths, 3);
    EXPECT_EQ(rider->blood.resets, 3) << "each reborn rider bleeds afresh";
    EXPECT_EQ(level->defeats, 1);
    // Each kill roars: two that leave hit points, and the death's own.
    EXPECT_EQ(std::count(fake.sounds.begin(), fake.sounds.end(), "longscream"), roars + 1);
}

TEST_F(Arena, ADeadBossIgnoresLateKillsAndASecondDeath) {
    enter();
    for (int i = 0; i < 3; ++i) boss->childDied(rider);
    ASSERT_TRUE(boss->dead());
    // The sound count is taken after the third kill, so the death's own roar is already in it and
    // only a repeated one could change it.
    const auto sounds = fake.sounds.size();
    boss->childDied(rider);
    boss->die();
    EXPECT_EQ(boss->hp(), 0.0);
    EXPECT_EQ(rider->rebirths, 3);
    EXPECT_EQ(level->defeats, 1);
    EXPECT_EQ(fake.sounds.size(), sounds);
}

TEST_F(Arena, SnailDeathsOnlyLowerTheEggCount) {
    // This spot matters: the first step lays a volley only where the heading allows it, and the
    // four eggs are what gives the count something to lose.
    enter({0.0, 500.0});
    boss->makeProne();
    step();
    ASSERT_EQ(boss->monsterCount(), 4);
    snailDies();
    EXPECT_EQ(boss->monsterCount(), 3);
    EXPECT_EQ(boss->hp(), Zivhos::kMaxHP);
    EXPECT_EQ(rider->rebirths, 0);
}

TEST_F(Arena, DeathStopsTheFeelersAndTheContainersMonsters) {
    enter();
    // A second rider plays a monster living in the container. The container owns it after the
    // move, and the raw pointer is kept only to read its counters.
    auto* snail = static_cast<bossfix::Rider*>(level->container()->add_child(std::make_unique<bossfix::Rider>()));
    for (int i = 0; i < 3; ++i) boss->childDied(rider);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(boss->feeler(i)->active);
    EXPECT_EQ(snail->stops, 1);
    EXPECT_EQ(snail->deactivations, 1);
    const eng::Vec2 at = bossAt();
    step(120);
    EXPECT_EQ(bossAt(), at);
}

// ---- eggs ----------------------------------------------------------------------------------------------

TEST_F(Arena, VolleysLayFourEggsEveryEightSecondsUpToTen) {
    enter({0.0, 500.0});
    boss->makeProne();  // eggs still come while it lies still
    step();
    EXPECT_EQ(eggs(), 4);
    // The first volley restarted the clock, so 480 steps at a sixtieth of a second bring it to 8 s
    // exactly. The comparison is strict, and step 481 is the first to lay.
    step(480);  // exactly 8 s: not more than 8 yet
    EXPECT_EQ(eggs(), 4);
    step();
    EXPECT_EQ(eggs(), 8);
    step(481);
    EXPECT_EQ(eggs(), 10);  // the third volley stops at the cap
    EXPECT_EQ(boss->monsterCount(), 10);
    step(2000);
    EXPECT_EQ(eggs(), 10);
    // One death brings the count from 10 to 9, which leaves room for a single egg, not a full
    // volley. The eggs laid are counted in total and reach 11, while the living count returns to
    // 10.
    snailDies();
    step();
    EXPECT_EQ(eggs(), 11);  // the count fell, and the clock is long past 8 s
    EXPECT_EQ(boss->monsterCount(), 10);
}

struct Zone {
    double rotation;
    eng::Vec2 at;
    bool lays;
};
class EggZone : public bossfix::Arena, public ::testing::WithParamInterface<Zone> {};

// Lying prone keeps the boss on the given spot, so the single step judges exactly the position and
// heading in the row.
TEST_P(EggZone, DependsOnTheHeading) {
    const Zone z = GetParam();
    enter(z.at, z.rotation);
    boss->makeProne();
    step();
    EXPECT_EQ(eggs(), z.lays ? 4 : 0) << z.rotation << " at " << z.at.x << "," << z.at.y;
}

// Near headings 0 and pi the rows vary y, and near plus or minus pi/2 they vary x. The rows just
// off pi pin the tolerance: 0.05 rad past the wrap to -pi still counts as facing pi, while 0.2 rad
// short of it lays nothing, even at y 500 where the exact heading does.
INSTANTIATE_TEST_SUITE_P(Headings, EggZone, ::testing::Values(
    Zone{0.0, {0, 500}, true}, Zone{0.0, {0, 1000}, false}, Zone{0.0, {0, 0}, false},
    Zone{kPi, {0, 500}, true}, Zone{kPi, {0, 600}, false}, Zone{kPi, {0, -399}, true},
    Zone{-kPi + 0.05, {0, -300}, true}, Zone{kPi - 0.2, {0, 500}, false},
    Zone{kPi / 2, {200, 0}, true}, Zone{kPi / 2, {300, 0}, false},
    Zone{-kPi / 2, {400, 0}, true}, Zone{-kPi / 2, {250, 0}, false}));

// ---- re-entry ----------------------------------------------------------------------------------------

TEST(ZivhosRules, HeadingsByReEntryIndex) {
    // The comparison below is exact, not approximate, so the headings must be built from the same
    // expressions. A half turn must come back as plus pi, not minus pi.
    const double want[] = {0, -kPi / 2, -kPi / 2, -kPi / 2, kPi, kPi, kPi / 2, kPi / 2, kPi / 2, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Zivhos::headingFor(i), want[i]) << i;
}

TEST_F(Arena, ReEntersOnlyCloserThanFiftyAndNotWithinTwoSeconds) {
    // 200 steps are well past the 2 s wait, so only the distance can hold the re-entry back here.
    // A spawn index of -1 means that none has happened yet.
    enter(farPoint(3) + eng::Vec2{50.0, 0.0});
    boss->makeProne();
    step(200);
    EXPECT_EQ(boss->spawnedAt(), -1) << "50 px is not closer than 50";

    boss->set_global_position(farPoint(3) + eng::Vec2{49.0, 0.0});
    // One step is enough, because the wait ran out during the 200 steps above and a near miss does
    // not use it up.
    step();
    const int first = boss->spawnedAt();
    ASSERT_NE(first, -1);
    EXPECT_EQ(bossAt(), farPoint(first));
    EXPECT_EQ(boss->get_rotation(), Zivhos::headingFor(first));
    // It now sits on a point, but the next scan waits more than 2 s.
    step(120);
    EXPECT_EQ(boss->spawnedAt(), first);
    step();
    EXPECT_NE(boss->spawnedAt(), first);
}

TEST_F(Arena, AReEntryOnALaterPointIsDrawnAgainInTheSameScan) {
    // This has to be set before entering, since a later change would no longer reach the seed.
    fake.msec = 4242;  // the fight's draws are seeded from the clock at entry
    enter(farPoint(0));
    boss->makeProne();
    // The scan as the rules give it, over the same draws.
    eng::Rng draws(4242);
    // The scan walks the points upward once. If the boss stands on point i it draws another,
    // repeating while the draw is i itself. A draw above i is met again later in the same walk and
    // moves it once more; a draw below i has been passed and stands. So from 0, a draw of 7 moves
    // again at 7, and a following 2 is final.
    int at = 0;
    for (int i = 0; i < 10; ++i) {
        if (i != at) continue;
        int next = int(draws.randi_below(10));
        while (next == i) next = int(draws.randi_below(10));
        at = next;
    }
    // 121 steps is the first moment past 2 s, so exactly one scan has run. The prediction needs
    // its draws taken in the same order and number as the boss takes them.
    step(121);
    EXPECT_EQ(boss->spawnedAt(), at);
    EXPECT_EQ(bossAt(), farPoint(at));
}

// ---- the crawl and the goo attacks ----------------------------------------------------------------

TEST(ZivhosRules, CrawlSpeedAndGooIntervalByHitPoints) {
    struct Row {
        double hp, speed, interval;
    };
    // 20 of 30 hit points is exactly two thirds and already has the shorter interval, so the
    // boundary belongs to the wounded side.
    for (const Row r : {Row{30, 80.0 / 1.2, 6}, Row{20, 100, 5}, Row{10, 120, 5}}) {
        EXPECT_DOUBLE_EQ(Zivhos::crawlSpeed(r.hp, 30), r.speed) << r.hp;
        EXPECT_DOUBLE_EQ(Zivhos::gooInterval(r.hp, 30), r.interval) << r.hp;
    }
    // With no hit points left the speed stays at its value for 10 instead of growing further or
    // dividing by zero.
    EXPECT_EQ(Zivhos::crawlSpeed(0, 30), 120.0);
}

// Steps until the boss's next goo attack; answers the steps taken.
int untilGoo(Arena& a, std::function<int()> goo, std::function<void(int)> stepper) {
    (void)a;
    // Watching for any change in the count, not a fixed amount, lets one helper serve attacks of
    // one blob and of four.
    const int before = goo();
    for (int i = 1; i <= 5000; ++i) {
        stepper(1);
        if (goo() != before) return i;
    }
    // No expected step count is negative, so a boss that never attacks fails the caller's
    // comparison after 5000 steps instead of looping forever.
    return -1;
}

struct GooCase {
    int kills;
    int firstAfterPause;  // crawl steps to the first attack
    // For a wounded boss this is 480 steps of vision plus 300 of crawling, 780 in all. The step
    // that ends the vision is already the first of the 300.
    int interval;         // steps between later attacks
    bool vision;
    bool allFour;
};
class GooByHp : public bossfix::Arena, public ::testing::WithParamInterface<GooCase> {};

TEST_P(GooByHp, AttacksOnTheirClockAndSwellTheFeelersBelowTwoThirds) {
    const GooCase c = GetParam();
    enter();
    for (int i = 0; i < c.kills; ++i) boss->childDied(rider);
    if (c.kills) step(60);  // the roar's pause: exactly 1 s, not more
    auto goo = [this] { return this->goo(); };
    auto stepper = [this](int n) { step(n); };
    EXPECT_EQ(untilGoo(*this, goo, stepper), c.firstAfterPause);
    // The vision attack opens in the same step as the goo, so it is checked right after the count
    // changes, with no step between.
    EXPECT_EQ(boss->visioning(), c.vision);
    for (int attack = 0; attack < 4; ++attack) {
        const int before = this->goo();
        EXPECT_EQ(untilGoo(*this, goo, stepper), c.interval) << "attack " << attack;
        EXPECT_EQ(boss->visioning(), c.vision);
        // At 10 hit points all four feelers must shoot each time. Above that, an attack may bring
        // four blobs or just one, and either is accepted.
        if (c.allFour) EXPECT_EQ(this->goo() - before, 4);
        else EXPECT_TRUE(this->goo() - before == 4 || this->goo() - before == 1);
    }
}

// At 30 HP the clock starts at 5 s and fires at 6 s of crawling; below two
// thirds it fires at once, then waits the 8 s of the vision and 5 s of crawl.
INSTANTIATE_TEST_SUITE_P(Hp, GooByHp, ::testing::Values(
    GooCase{0, 60, 360, false, false}, GooCase{1, 1, 780, true, false}, GooCase{2, 1, 780, true, true}));

TEST_F(Arena, CrawlsTowardItsMarkerAtTheSpeedOfItsHitPoints) {
    enter({0.0, 1500.0});
    // 59 steps stop one short of the unhurt boss's first goo attack at step 60, so this measures
    // crawling alone: 59/60 s at about 66.7 px/s, some 65.6 px.
    step(59);
    EXPECT_NEAR(bossAt().y - 1500.0, 59.0 / 60.0 * 80.0 / 1.2, 1e-9);
    EXPECT_EQ(bossAt().x, 0.0);

    boss->childDied(rider);  // 20 HP: the next goo attack opens the vision attack
    step(60);
    ASSERT_EQ(untilGoo(*this, [this] { return goo(); }, [this](int n) { step(n); }), 1);
    ASSERT_TRUE(boss->visioning());
    step(480);
    ASSERT_TRUE(boss->visioning());
    step();
    ASSERT_FALSE(boss->visioning());
    // Measured only once the vision is over, because the boss stands still during it. The next 60
    // steps are clear of the following goo attack, which gives one full second at 100 px/s.
    const double y = bossAt().y;
    step(60);
    EXPECT_NEAR(bossAt().y - y, 100.0, 1e-9);
}

// ---- the vision attack -------------------------------------------------------------------------------

TEST_F(Arena, FeelerConesSwellToFourAndBackWhileTheBossStands) {
    enter();
    boss->childDied(rider);
    step(60);
    ASSERT_EQ(untilGoo(*this, [this] { return goo(); }, [this](int n) { step(n); }), 1);
    const eng::Vec2 at = bossAt();
    struct Mark {
        int steps;
        double scale;
    };
    // Steps since the attack began, and the feelers' scale then.
    const Mark marks[] = {{120, 1.0}, {121, 121.0 / 60 - 1}, {180, 2.0}, {300, 4.0},
                          {301, 9 - 301.0 / 60}, {360, 3.0}, {480, 1.0}};
    int done = 0;
    for (const Mark m : marks) {
        // The marks count from the attack's start, so only the difference is stepped. They must
        // stay in ascending order.
        step(m.steps - done);
        done = m.steps;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(boss->feeler(i)->visionScale, m.scale, 1e-9) << m.steps;
        EXPECT_EQ(bossAt(), at) << m.steps;
        EXPECT_TRUE(boss->visioning());
    }
    step();
    EXPECT_FALSE(boss->visioning());
}

// ---- slime ---------------------------------------------------------------------------------------------

TEST_F(Arena, SlimeTrailFadesToAtMostSixBlobs) {
    enter();
    size_t most = 0;
    // The peak is taken after every one of the 612 steps, since a count read only at the end could
    // miss a moment with more blobs.
    for (int i = 0; i < 51 * 12; ++i) {
        step();
        most = std::max(most, boss->slimeCount());
    }
    EXPECT_EQ(most, 6u);
    int blobs = 0;
    // The level's own children are counted as a check on the boss's figure. Nodes already queued
    // for deletion can still be in the list and must not count.
    for (const auto& n : level->children()) blobs += n->get_name() == "slime" && !n->is_queued_for_deletion();
    EXPECT_EQ(blobs, 6);
}

// ---- the mouth -------------------------------------------------------------------------------------------

TEST_F(Arena, EatsALoosePickupAndSpitsADaggerTwoSecondsLater) {
    enter();
    step();
    auto* food = level->container()->add_child(std::make_unique<bossfix::Pickup>());
    auto* area = food->add_child(std::make_unique<eng::Area2D>("touch"));
    // The pickup may be freed inside the call below, which would leave the raw pointers dangling.
    // This reference turns empty instead, so it is the one to ask afterwards.
    eng::NodeRef<eng::Node> eaten(food);
    boss->mouthTouched(area);
    // Outside a step the free happens at once; inside one it waits in the queue.
    EXPECT_TRUE(!eaten || eaten->is_queued_for_deletion());
    EXPECT_TRUE(boss->eating());
    EXPECT_EQ(rider->pose, "eat");
    const eng::Vec2 at = bossAt();
    const size_t items = level->items.size();
    // 120 steps are exactly 2 s, which is not yet enough. The boss stands and nothing is thrown up
    // until the next step.
    step(120);
    EXPECT_EQ(level->items.size(), items);
    EXPECT_EQ(bossAt(), at);
    // It lands on one of the two spots where they are as it throws up.
    const eng::Vec2 spot0 = boss->get_node_as<eng::Node2D>("pukedItem0")->get_global_position();
    const eng::Vec2 spot1 = boss->get_node_as<eng::Node2D>("pukedItem1")->get_global_position();
    step();
    ASSERT_EQ(level->items.size(), items + 1);
    EXPECT_FALSE(boss->eating());
    EXPECT_EQ(rider->pose, "walk");
    EXPECT_EQ(level->lastItemId, 8);
    auto* dagger = dynamic_cast<eng::Node2D*>(level->items.back().get());
    ASSERT_NE(dagger, nullptr);
    const eng::Vec2 d = dagger->get_global_position();
    EXPECT_TRUE(d == spot0 || d == spot1);
    EXPECT_EQ(dagger->get_parent(), level->container());
    EXPECT_EQ(dynamic_cast<bossfix::Pickup*>(dagger)->bounces, 1);
}

TEST_F(Arena, NeverEatsThePlayerTheRiderItselfOrTheLevel) {
    enter();
    // The element type is spelled out because the list mixes pointers to different classes, from
    // which the loop could not deduce one.
    for (eng::Node* owner : std::initializer_list<eng::Node*>{player, rider, boss, level}) {
        auto* area = owner->add_child(std::make_unique<eng::Area2D>("probe"));
        boss->mouthTouched(area);
        EXPECT_FALSE(owner->is_queued_for_deletion()) << owner->get_name();
    }
    EXPECT_FALSE(boss->eating());
}

// ---- the spikes ------------------------------------------------------------------------------------------

TEST_F(Arena, SpikesKillThroughAShieldAndInvisibility) {
    enter();
    // Both protections are raised first, so the checks below show that the spikes strip them as
    // well as kill.
    player->shielded = true;
    player->invisible = true;
    auto* area = player->add_child(std::make_unique<eng::Area2D>("body"));
    boss->spikesTouched(area);
    EXPECT_EQ(player->deaths, 1);
    EXPECT_FALSE(player->shielded);
    EXPECT_FALSE(player->invisible);
    EXPECT_TRUE(player->lastKill.force);
    EXPECT_TRUE(player->lastKill.explode);
    EXPECT_EQ(player->lastKill.trap, boss);
}

TEST_F(Arena, LyingProneDisarmsTheSpikesAndTheFeelers) {
    enter();
    boss->makeProne();
    auto* spikes = boss->get_node_as<eng::Area2D>("spikes");
    // Clearing both layer and mask matters: the layer lets others detect the area, and the mask
    // lets it detect them.
    EXPECT_EQ(spikes->collision_layer(), 0u);
    EXPECT_EQ(spikes->collision_mask(), 0u);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(boss->feeler(i)->active);
    const eng::Vec2 at = bossAt();
    step(120);
    EXPECT_EQ(bossAt(), at);
}

// ---- meetings --------------------------------------------------------------------------------------------

TEST_F(Arena, TheFirstMeetingRoarsAtSixAndWaitsForTheTalk) {
    fake.state.sawZivhos = false;
    enter();
    EXPECT_TRUE(boss->talking());
    EXPECT_TRUE(camera->animating);
    const eng::Vec2 at = bossAt();
    auto roars = [this] { return std::count(fake.sounds.begin(), fake.sounds.end(), "longscream"); };
    // 359 steps and one more make 360, the sixth second, so the roar is pinned to a single step.
    step(359);
    EXPECT_EQ(roars(), 0);
    step();
    EXPECT_EQ(roars(), 1);
    EXPECT_EQ(boss->get_node_as<eng::AnimationPlayer>("AnimationPlayer2")->current_animation(), "intro");
    step(180);  // 9 s
    EXPECT_FALSE(camera->animating);
    EXPECT_EQ(camera->zoom, 2.0);
    EXPECT_TRUE(fake.state.sawZivhos);
    step(200);
    EXPECT_EQ(bossAt(), at) << "no crawl before the talk ends";
    auto* view = boss->get_node_as<dlg_view::DialogueView>("dialogue");
    ASSERT_NE(view, nullptr);
    // A portrait is put in by hand so that the check after the talk has something to see cleared.
    view->setPortrait("Assets/Bosses/Zivhos/zivhos_chat.png");
    boss->doneSpeaking();
    EXPECT_EQ(view->portraitSprite()->texture, "") << "the talk's own portrait goes with it";
    step();
    EXPECT_GT(bossAt().y, at.y);
}

TEST_F(Arena, ALaterMeetingCrawlsAtOnce) {
    enter();
    EXPECT_FALSE(boss->talking());
    const double y = bossAt().y;
    step();
    EXPECT_GT(bossAt().y, y);
    EXPECT_EQ(camera->zoom, 2.0);
    EXPECT_EQ(level->currentRoomMonsters, 99999) << "only the boss's death may end the arena";
}

// ---- the scene file's check --------------------------------------------------------------------------

TEST(ZivhosFile, RefusesAnIntroThatNeverOpensTheTalk) {
    // The smallest scene that passes the check apart from the talk. CALL marks where a further
    // call can be spliced into the intro's method track; the text put there brings its own leading
    // comma, so the JSON stays valid with or without it.
    const std::string body = R"({"nodes": [
      {"name": "bodySprites", "kind": "Node2D", "children": [
        {"name": "tail", "kind": "Node2D"}, {"name": "head", "kind": "Node2D"}, {"name": "shell", "kind": "Node2D"}]},
      {"name": "fwd", "kind": "Node2D"}, {"name": "slime", "kind": "Node2D"}, {"name": "puke", "kind": "Node2D"},
      {"name": "pukedItem0", "kind": "Node2D"}, {"name": "pukedItem1", "kind": "Node2D"},
      {"name": "spikes", "kind": "Area2D"}, {"name": "eat", "kind": "Area2D"},
      {"name": "AnimationPlayer", "kind": "AnimationPlayer"},
      {"name": "AnimationPlayer2", "kind": "AnimationPlayer", "animations": {"intro": {"length": 3, "tracks": [
        {"method": [[0.5, "showName"], [2.0, "hideName"]CALL]}]}}}]})";
    auto with = [&](const std::string& call) {
        std::string t = body;
        t.replace(t.find("CALL"), 4, call);
        return t;
    };
    std::vector<std::string> faults;
    Zivhos silent;
    EXPECT_FALSE(silent.fillFromText(with(""), "silent.json", &faults));
    // Exactly one fault is expected, so a newly required node must also be added to the text above
    // or this count will rise.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("showDialogue"), std::string::npos);
    // The list is used again, and the second load must be judged on its own faults.
    faults.clear();
    Zivhos talks;
    EXPECT_TRUE(talks.fillFromText(with(R"(, [2.5, "showDialogue"])"), "talks.json", &faults));
    EXPECT_TRUE(faults.empty());
}

}  // namespace
