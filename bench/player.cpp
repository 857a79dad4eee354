// The player's step while dashing to and fro across a room with 30 monsters
// whose areas the dash strikes (aim: under 0.1 ms a step).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/area.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/log.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_tree.hpp"
#include "engine/tile_map.hpp"
#include "engine/tile_set.hpp"
#include "game/monster_api.hpp"
#include "game/services.hpp"
#include "level/level.hpp"
#include "player/joystick.hpp"
#include "player/player.hpp"

namespace {

// A monster that dies under the dash and gets up again at the landing.
class BenchMonster : public eng::Node2D, public game::MonsterApi {
public:
    BenchMonster() : eng::Node2D("monster") {
        auto* a = make_child<eng::Area2D>("area");
        a->add_shape(eng::Shape2D::circle(16.0));
        a->set_collision_layer(2u);
        a->set_collision_mask(4u);
        // Lets code that meets the area get back to the monster, just as the handler below reaches
        // the player through the other area's owner.
        a->set_owner(this);
        a->area_entered.connect([this](eng::Area2D* other) {
            auto* p = other ? dynamic_cast<player::Player*>(other->get_owner()) : nullptr;
            // Only the dashing player's strike area kills, and a monster already down is skipped,
            // so it counts once until it is revived. dead_ is set before killed() so that the
            // player's code already sees it dead.
            if (p && p->is_dashing() && other->name() == "strikeArea" && !dead()) {
                dead_ = true;
                p->killed(this);
            }
        }, this);
    }
    std::string get_class() const override { return "Monster"; }
    // Reports itself active and ignores activate, deactivate and alert, so no monster behaviour is
    // mixed into the measured steps.
    bool active() const override { return true; }
    bool dead() const override { return dead_; }
    void activate() override {}
    void deactivate() override {}
    void alert() override {}
    void die(const game::Kill&) override { dead_ = true; }
    void reset() override { dead_ = false; }
    void dashDone() override { dead_ = false; }

private:
    bool dead_ = false;
};

class Overlay : public eng::CanvasLayer {
public:
    // Bare nodes under fixed names, with nothing to draw or do; the Joystick is the only child
    // here with a class of its own.
    Overlay() : eng::CanvasLayer("static", 10) {
        for (const char* n : {"sanity", "sanityRed", "hourglass", "spectralBtn", "item", "pause", "eye"})
            make_child<eng::Node2D>(n);
        auto* j = make_child<player::Joystick>("Joystick");
        j->set_position({300.0, 638.0});
    }
};

struct Scene {
    eng::SceneTree tree;
    lvl::Level* level = nullptr;
    player::Player* p = nullptr;
    bool right = true;

    Scene() {
        eng::set_log_sink([](const std::string&) {});
        auto lv = std::make_unique<lvl::Level>();
        // The raw pointer stays good after the level is moved into the tree, because moving a
        // unique_ptr leaves the object where it is.
        level = lv.get();
        level->setLevelHadLoader(false);
        level->setThemeVars(0);
        auto walls = std::make_unique<eng::TileMap>("Walls", eng::Vec2{32.0, 32.0});
        walls->set_tile_set(std::make_shared<eng::TileSet>());
        const auto& th = level->getTheme();
        const int H = 30;
        // Order matters: the block is filled solid, then hollowed out with -1, then lined with
        // walls. The interior left is columns 0 to 11 and rows 0 to 27, or 384 by 896 px.
        for (int y = -3; y <= H; ++y)
            for (int x = -3; x <= 14; ++x) walls->set_cell(x, y, th.BLACK);
        for (int y = -1; y <= H - 2; ++y)
            for (int x = -1; x <= 12; ++x) walls->set_cell(x, y, -1);
        for (int x = 0; x <= 11; ++x) {
            walls->set_cell(x, -1, th.WALL, false, true, true);
            walls->set_cell(x, H - 2, th.WALL, false, false, true);
        }
        for (int y = 0; y <= H - 3; ++y) {
            walls->set_cell(-1, y, th.WALL, true, false, false);
            walls->set_cell(12, y, th.WALL);
        }
        level->add_child(std::move(walls));
        level->make_child<Overlay>();
        // 30 monsters in five rows across the room's middle.
        for (int i = 0; i < 30; ++i) {
            auto* m = level->make_child<BenchMonster>();
            // Columns run from x = 40 to 340 and rows from y = 250 to 490. Monster 7, for example,
            // stands at (100, 310).
            m->set_position({40.0 + 60.0 * (i % 6), 250.0 + 60.0 * (i / 6)});
            level->registry().monsters().push_back(m);
        }
        p = level->make_child<player::Player>();
        p->set_name("Player");
        p->set_position({1.0, 400.0});
        p->set_rotation(eng::PI);
        p->dashBack(false);
        level->set_physics_process(false);
        // The level enters the tree only once walls, overlay, monsters and player are all in
        // place, so none of them starts without the others.
        tree.root()->add_child(std::move(lv));
        tree.step();
        p->resetSanity(100.0);
        p->unfreezeInput(true);
        p->unfreezeInput(true);
    }

    // Keeps the player dashing between the side walls, through the monsters.
    void keepDashing() {
        // Waits until the flight time has run to 0.05 s below zero, which leaves a short pause
        // after a landing before the next dash.
        if (p->is_dashing() || p->dasher().flightTimeLeft() > -0.05) return;
        // Varies the height so that dashes cross different rows, always aiming between 270 and
        // 469. From y = 400 it is 270 + 437 % 200 = 307.
        double y = 270.0 + double(int(p->get_position().y + 37) % 200);
        p->dash({right ? 383.0 : 1.0, y});
        right = !right;
    }
};

void BM_PlayerStepDashing(benchmark::State& state) {
    Scene s;
    s.p->set_physics_process(false);  // stepped by hand below, timed alone
    int dashingSteps = 0;
    for (auto _ : state) {
        s.keepDashing();
        s.tree.step();  // monsters, physics, areas: not timed
        auto t0 = std::chrono::steady_clock::now();
        s.p->_physics_process(1.0 / 60.0);
        auto t1 = std::chrono::steady_clock::now();
        // With UseManualTime the benchmark counts only what is reported here, so keepDashing() and
        // the tree's step stay out of the figure.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (s.p->is_dashing()) ++dashingSteps;
    }
    // Tells how many of the timed steps ended in flight; a low share would mean the mean is mostly
    // that of a standing player.
    state.counters["dashing_share"] = double(dashingSteps) / double(state.iterations());
    state.counters["kills_combo_sum"] = double(game::services().game().comboCount);
}
BENCHMARK(BM_PlayerStepDashing)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The player's own physics step stays switched on here and the loop is timed as a whole, so this
// covers monsters, areas and player together.
void BM_WholeTreeStepDashing(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        s.keepDashing();
        s.tree.step();
    }
}
BENCHMARK(BM_WholeTreeStepDashing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
