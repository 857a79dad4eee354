// A trap room of each kind in a real window under the test X server, each
// saved as a PNG (CLING_SHOT_DIR, else "traps_shots" in the working
// folder) and checked to be drawn. Skipped without a test display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/app.hpp"
#include "engine/renderer.hpp"
#include "support/window_test.hpp"
#include "test_display.hpp"
#include "trap_room.hpp"
#include "world/traps/beam_turret.hpp"
#include "world/traps/flame_thrower.hpp"
#include "world/traps/floor_trap.hpp"
#include "world/traps/gatling_turret.hpp"
#include "world/traps/laser.hpp"
#include "world/traps/pressure_plate.hpp"
#include "world/traps/rock_crusher.hpp"
#include "world/traps/rocket_launcher.hpp"
#include "world/traps/rotating_flame.hpp"
#include "world/traps/small_flame.hpp"
#include "world/traps/spinning_blade.hpp"
#include "world/traps/trap_row.hpp"
#include "world/traps/trap_switch.hpp"
#include "world/traps/wall_spikes.hpp"

namespace fs = std::filesystem;
using namespace traptest;

namespace {

// Builds rooms of traps in a real app's scene tree, lets each run for a set time, saves a picture
// and checks how much of it is lit. The table in the test gives each room a builder and a running
// time, and the loop builds, runs, shoots and clears. One window, level and player serve all the
// pictures, so whatever a builder adds or moves has to be undone by clear() before the next one.
class TrapRoomsInAWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!enterTestDisplay()) GTEST_SKIP() << "no test display";
        shots = support::shotDir("traps_shots");
        app = std::make_unique<eng::App>(support::windowOptions());
        ASSERT_TRUE(app->init()) << "no window";
        // The tree must be switched before setUp(), which makes the level under tree->root();
        // otherwise the level would land in the room's own tree and not in the window's.
        room.tree = &app->tree();
        room.setUp();
        // The left wall column spans -32 to 0 in the level, so this offset puts it at -16 to 16
        // and leaves its right half inside the root's positive coordinates.
        room.level->set_position({16, 90});
        room.fake.poolMakers[state::PoolKind::SmallFlame] = [] { return std::make_unique<world::SmallFlame>(); };
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp, when no app was made.
        if (!app) return;
        // The fake services hold plain pointers to nodes in the app's tree, so they are cleared
        // before the app and its tree go.
        room.tearDown();
        app.reset();
    }
    // Time is measured on the real clock, so the number of frames depends on the machine. A
    // frame() that returns false ends the run early.
    void run(double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until)
            if (!app->frame()) return;
    }
    double shoot(const std::string& name) { return support::shootLitShare(*app, shots / name); }
    void clear() {
        // Counting down keeps the indices still to be visited valid even if a child leaves the
        // list. Walls, player and camera stay because the room keeps pointers to them for the next
        // picture.
        for (int i = room.level->get_child_count() - 1; i >= 0; --i) {
            eng::Node* n = room.level->get_child(i);
            if (n != room.level->walls && n != room.player && n != room.camera) n->queue_free();
        }
        room.player->set_position({-1000, -1000});
        room.player->dead = false;
        // Gives the queued frees some frames to be carried out before the next room is built.
        run(0.1);
    }
    fs::path shots;
    std::unique_ptr<eng::App> app;
    TrapRoom room;
};

TEST_F(TrapRoomsInAWindow, ARoomOfEachTrapKind) {
    struct Shot {
        const char* file;
        std::function<void(TrapRoom&)> build;
        double seconds;
    };
    const Shot rooms[] = {
        {"trap_rows.png",
         [](TrapRoom& r) {
             auto* fire = r.add<world::TrapRow>({-32, 160});
             // From x = -32, 416 reaches 384, the inner face of the right wall.
             fire->setGap(416, 0);
             fire->activate();
             auto* saws = r.add<world::TrapRow>({-32, 320});
             saws->setGap(416, 1);
             saws->activate();
             // Left inactive beside an active one, so the picture has both states.
             r.add<world::FloorTrap>({100, 480}, world::FloorTrap::Look::Spikes);
             r.add<world::FloorTrap>({200, 480}, world::FloorTrap::Look::Spikes)->activate();
             r.add<world::FloorTrap>({300, 480}, world::FloorTrap::Look::Fire)->primeAndActivate(6);
             r.monster({100, 165});
         },
         1.0},
        {"trap_movers_spikes_levers.png",
         [](TrapRoom& r) {
             auto* tank = r.add<world::FloorTrap>({14, 300}, world::FloorTrap::Look::Tank);
             tank->activate();
             auto* plat = r.add<world::FloorTrap>({370, 300}, world::FloorTrap::Look::Platform);
             // The platform mirrors the tank: each stands 14 from its wall (14 from 0, 370 from
             // 384), and the half turn makes this one face the other way.
             plat->set_rotation(eng::PI);
             plat->activate();
             // Six pairs 32 apart run from y = 460 to 620, inside the room's 640; the right-hand
             // ones are turned by half a circle.
             for (int j = 0; j < 6; ++j) {
                 r.add<world::WallSpikes>({0, 460.0 + 32 * j});
                 r.add<world::WallSpikes>({384, 460.0 + 32 * j})->set_rotation(eng::PI);
             }
             r.add<world::TrapSwitch>({150, 100});
             r.add<world::TrapSwitch>({230, 100})->activate();
         },
         1.0},
        {"trap_laser_plate.png",
         [](TrapRoom& r) {
             auto* l = r.add<world::Laser>({192, 0});
             l->activate();
             r.add<FakeBox>({192, 400});
             auto* p = r.add<world::PressurePlate>({0, 200});
             p->setGap(334);
             p->activate();
             // The plate's laser is switched on directly, so the picture does not depend on
             // anything pressing the plate.
             p->laser()->activate();
             r.monster({250, 200});
         },
         0.6},
        {"trap_crusher.png",
         [](TrapRoom& r) {
             auto* c = r.add<world::RockCrusher>({192, 320});
             c->setGap(334);
             c->setTextures({"", "", "glow"});
             c->activate();
             r.monster({192, 320});
         },
         2.6},
        {"trap_blade_flamethrower.png",
         [](TrapRoom& r) {
             r.add<world::SpinningBlade>({192, 180})->activate();
             r.add<world::FlameThrower>({384, 420})->activate();
             auto* f2 = r.add<world::FlameThrower>({0, 520});
             f2->set_rotation(eng::PI);
             r.monster({192, 240});
         },
         0.7},
        {"trap_turrets.png",
         [](TrapRoom& r) {
             auto* b = r.add<world::BeamTurret>({192, 200});
             b->activate();
             auto* g = r.add<world::GatlingTurret>({192, 480});
             g->rotates(false);
             g->activate();
             r.monster({250, 560});
         },
         1.5},
        {"trap_rocket_flame.png",
         [](TrapRoom& r) {
             FakeMonster* m = r.monster({192, 80});
             // The launcher is the monster's child, not the level's, so clear() removes it by
             // freeing the monster.
             auto* l = m->make_child<world::RocketLauncher>();
             l->headStart = 2.5;
             l->_ready();
             l->activate();
             // The one room that brings the player inside; clear() sends him back to (-1000,
             // -1000).
             r.player->set_position({100, 560});
             r.add<world::RotatingFlame>({250, 380})->start();
         },
         1.5},
    };
    for (const Shot& s : rooms) {
        SCOPED_TRACE(s.file);
        s.build(room);
        run(s.seconds);
        // A share of 0.1 or less fails, but as an EXPECT it still lets clear() run and the
        // remaining rooms be shot.
        EXPECT_GT(shoot(s.file), 0.1) << "the room and its traps are drawn";
        clear();
    }
}

}  // namespace
