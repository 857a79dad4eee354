// Notifiers that sleep off screen report exactly what notifiers that check
// every step report: the same entries and exits, in the same order, on the
// same steps, whatever moves the view or the notifiers, from outside a step
// or from inside the walk.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/camera.hpp"
#include "engine/scene_tree.hpp"
#include "engine/view_scaler.hpp"
#include "engine/visibility_notifier.hpp"
#include "support/physics_act.hpp"

using namespace eng;

namespace {

// One change to a world, picked once and made in both worlds alike.
struct Change {
    enum Kind { MoveCamera, MoveRig, Zoom, Offset, Limits, Smoothing, SwapCamera, FreeCamera, MoveNotifier,
                MoveGroup, Rect, Reparent, Detach, ViewSize, Count };
    Kind kind;
    int a, b;
    double x, y;
};

using Driver = support::PhysicsAct;

constexpr int kGroups = 4, kPerGroup = 6, kDrivers = 3;

struct World {
    SceneTree tree;
    Node2D* rig = nullptr;
    Camera2D* cams[2] = {};
    Node2D* groups[kGroups] = {};
    VisibilityNotifier2D* notes[kGroups * kPerGroup] = {};
    std::unique_ptr<Node> detached[kGroups * kPerGroup];
    Driver* drivers[kDrivers] = {};
    std::vector<std::string> log;

    explicit World(bool may_sleep) {
        auto* w = tree.root()->make_child<Node2D>("world");
        int d = 0;
        for (int g = 0; g < kGroups; ++g) {
            groups[g] = w->make_child<Node2D>("g" + std::to_string(g));
            groups[g]->set_position({g * 700.0 - 1000.0, (g % 2) * 900.0 - 400.0});
            for (int i = 0; i < kPerGroup; ++i) {
                const int k = g * kPerGroup + i;
                auto* n = groups[g]->make_child<VisibilityNotifier2D>("n" + std::to_string(k),
                                                                    Rect2{-20, -20, 40.0 + 10 * i, 40});
                n->set_position({i * 260.0 - 600.0, i * 170.0 - 500.0});
                n->set_may_sleep(may_sleep);
                const std::string name = n->name();
                n->screen_entered.connect([this, name] { log.push_back("+" + name); });
                n->screen_exited.connect([this, name] { log.push_back("-" + name); });
                notes[k] = n;
            }
            if (g % 2 == 0 && d < kDrivers - 1) {
                drivers[d] = groups[g]->make_child<Driver>("d" + std::to_string(d));
                ++d;
            }
        }
        // Enough far-off sleepers that the walk list sheds their entries.
        auto* far = w->make_child<Node2D>("far");
        far->set_position({1e5, 1e5});
        for (int i = 0; i < 400; ++i)
            far->make_child<VisibilityNotifier2D>("f" + std::to_string(i))->set_may_sleep(may_sleep);
        rig = w->make_child<Node2D>("rig");
        cams[0] = w->make_child<Camera2D>("cam0");
        cams[1] = rig->make_child<Camera2D>("cam1");
        cams[0]->make_current();
        drivers[d] = w->make_child<Driver>("d_last");
    }

    VisibilityNotifier2D* note(int k) const { return notes[size_t(k) % std::size(notes)]; }
    Camera2D* cam(int k) const { return cams[k % 2]; }

    void apply(const Change& c) {
        switch (c.kind) {
        case Change::MoveCamera:
            if (cam(c.a)) cam(c.a)->set_position({c.x, c.y});
            break;
        case Change::MoveRig: rig->set_position({c.x, c.y}); break;
        case Change::Zoom:
            if (cam(c.a)) cam(c.a)->set_zoom({0.5 + c.b * 0.5, 0.5 + c.b * 0.5});
            break;
        case Change::Offset:
            if (cam(c.a)) cam(c.a)->set_offset({c.x * 0.3, c.y * 0.3});
            break;
        case Change::Limits:
            if (Camera2D* k = cam(c.a)) {
                k->set_limit_left(c.b ? int(c.x) - 300 : -Camera2D::kNoLimit);
                k->set_limit_right(c.b ? int(c.x) + 300 : Camera2D::kNoLimit);
                k->set_limit_top(c.b ? int(c.y) - 400 : -Camera2D::kNoLimit);
            }
            break;
        case Change::Smoothing:
            if (cam(c.a)) cam(c.a)->set_smoothing_enabled(c.b % 2 == 0);
            break;
        case Change::SwapCamera:
            if (Camera2D* k = cam(c.a)) {
                if (c.b % 3 == 0) k->clear_current();
                else k->make_current();
            }
            break;
        case Change::FreeCamera:
            // Rare: the world keeps a camera, and without one the view is the origin's.
            if (c.b == 0 && cams[1]) {
                cams[1]->queue_free();
                cams[1] = nullptr;
            }
            break;
        case Change::MoveNotifier:
            if (note(c.a)) note(c.a)->set_position({c.x, c.y});
            break;
        case Change::MoveGroup: groups[c.a % kGroups]->set_position({c.x, c.y}); break;
        case Change::Rect:
            if (note(c.a)) note(c.a)->set_rect({-c.b * 10.0, -20, 20.0 + c.b * 40, 30.0 + c.b * 15});
            break;
        case Change::Reparent:
            if (note(c.a) && note(c.a)->is_inside_tree()) note(c.a)->reparent(groups[c.b % kGroups]);
            break;
        case Change::Detach: {
            const size_t k = size_t(c.a) % std::size(notes);
            if (detached[k]) {
                groups[c.b % kGroups]->add_child(std::move(detached[k]));
            } else if (notes[k]->is_inside_tree() && !tree.in_step()) {
                detached[k] = notes[k]->get_parent()->remove_child(notes[k]);
            }
            break;
        }
        case Change::ViewSize: view_scaler().set_window_size(416 + c.b * 200, 825 + c.b * 150); break;
        case Change::Count: break;
        }
    }
};

class NotifierSleep : public ::testing::Test {
protected:
    // The view size is the process's: put back what the tests found.
    void SetUp() override { saved_ = view_scaler(); }
    void TearDown() override {
        view_scaler() = saved_;
        note_view_change();
    }
    ViewScaler saved_;
};

// Random changes, between steps and from drivers at three places in the
// walk; a seed that fails names the step where the two worlds part.
TEST_F(NotifierSleep, ReportsMatchNotifiersThatNeverSleep) {
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        view_scaler().set_window_size(ViewScaler::kBaseWidth, ViewScaler::kBaseHeight);
        World sleepy(true), awake(false);
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
        auto coord = [&] { return double(pick(4000)) - 2000.0; };
        size_t slept = 0;
        for (int step = 0; step < 400; ++step) {
            const int changes = pick(4);
            for (int i = 0; i < changes; ++i) {
                const Change c{Change::Kind(pick(Change::Count)), pick(64), pick(4), coord(), coord()};
                const int at = pick(kDrivers + 2);  // the last two: between steps
                if (at < kDrivers && c.kind != Change::ViewSize) {
                    sleepy.drivers[at]->act = [&sleepy, c] { sleepy.apply(c); };
                    awake.drivers[at]->act = [&awake, c] { awake.apply(c); };
                } else {
                    sleepy.apply(c);
                    awake.apply(c);
                }
            }
            sleepy.tree.step();
            awake.tree.step();
            ASSERT_EQ(sleepy.log, awake.log) << "seed " << seed << ", step " << step;
            for (const auto* n : sleepy.notes) slept += n->is_sleeping();
        }
        // The walk really did lose sleepers on the way.
        EXPECT_GT(slept, 1000u) << "seed " << seed;
    }
}

// The cases the random run meets only now and then, one by one.
TEST_F(NotifierSleep, WakesForEachThingTheViewIsMadeOf) {
    World w(true);
    Camera2D* cam = w.cams[0];
    VisibilityNotifier2D* n = w.notes[0];
    w.groups[0]->set_position({0, 0});
    n->set_position({1000, 0});
    n->set_rect({-10, -10, 20, 20});
    w.tree.step();
    ASSERT_TRUE(n->is_sleeping());
    const size_t walked = w.tree.pass_list_size();

    struct Case {
        const char* what;
        std::function<void()> show, hide;
    };
    const Case cases[] = {
        {"camera moved", [&] { cam->set_position({1000, 0}); }, [&] { cam->set_position({0, 0}); }},
        {"offset", [&] { cam->set_offset({1000, 0}); }, [&] { cam->set_offset({}); }},
        {"zoom", [&] { cam->set_zoom({5, 5}); }, [&] { cam->set_zoom({1, 1}); }},
        {"limits", [&] { cam->set_limit_left(800); }, [&] { cam->set_limit_left(-Camera2D::kNoLimit); }},
        {"view size", [&] { view_scaler().set_window_size(2200, 900); },
         [&] { view_scaler().set_window_size(ViewScaler::kBaseWidth, ViewScaler::kBaseHeight); }},
        {"other camera current", [&] { w.rig->set_position({1000, 0}); w.cams[1]->make_current(); },
         [&] { cam->make_current(); }},
        {"notifier moved", [&] { n->set_position({0, 0}); }, [&] { n->set_position({1000, 0}); }},
        {"its parent moved", [&] { w.groups[0]->set_position({-1000, 0}); },
         [&] { w.groups[0]->set_position({0, 0}); }},
        {"rect", [&] { n->set_rect({-1000, -10, 20, 20}); }, [&] { n->set_rect({-10, -10, 20, 20}); }},
    };
    // Its neighbours come and go as well; only its own reports count here.
    auto own = [&] {
        std::vector<std::string> out;
        for (const std::string& e : w.log)
            if (e.substr(1) == "n0") out.push_back(e);
        return out;
    };
    for (const Case& c : cases) {
        w.log.clear();
        c.show();
        w.tree.step();
        EXPECT_EQ(own(), (std::vector<std::string>{"+n0"})) << c.what;
        c.hide();
        w.tree.step();
        EXPECT_EQ(own(), (std::vector<std::string>{"+n0", "-n0"})) << c.what;
        w.tree.step();
        EXPECT_TRUE(n->is_sleeping()) << c.what;
        EXPECT_LE(w.tree.pass_list_size(), walked) << c.what;
    }
}

// A notifier added by a step is settled at that step's end: off screen it
// is asleep before its first check, on screen it is walked from the next
// step. Either way it reports as one that never sleeps, on the same steps.
struct Spawner {
    SceneTree tree;
    Driver* early;
    Camera2D* cam;
    Node2D* home;
    Driver* late;
    VisibilityNotifier2D* note = nullptr;
    std::string log;

    explicit Spawner(bool may_sleep, Vec2 at) {
        early = tree.root()->make_child<Driver>("early");
        cam = tree.root()->make_child<Camera2D>("cam");
        cam->make_current();
        home = tree.root()->make_child<Node2D>("home");
        late = tree.root()->make_child<Driver>("late");
        tree.step();
        auto* n = new VisibilityNotifier2D("s", Rect2{-10, -10, 20, 20});
        n->set_position(at);
        n->set_may_sleep(may_sleep);
        n->screen_entered.connect([this] { log += "+"; });
        n->screen_exited.connect([this] { log += "-"; });
        note = n;
        early->act = [this, n] { tree.queue_add(home, std::unique_ptr<Node>(n)); };
    }
    // The steps' reports, one letter each, "." for a step without any.
    void step() {
        const size_t before = log.size();
        tree.step();
        if (log.size() == before) log += ".";
    }
};

TEST_F(NotifierSleep, OneAddedByAStepIsSettledAtItsEnd) {
    const Vec2 far{5000, 0}, near{0, 0};
    struct Case {
        const char* what;
        Vec2 at;
        bool asleep;    // right after the step that added it
        int listed;     // entries it adds to the walk list by then
        std::function<void(Spawner&)> then;  // before the next step
        const char* log;  // the adding step, then three more
    };
    const Case cases[] = {
        {"off screen", far, true, 0, [](Spawner&) {}, "...."},
        {"on screen", near, false, 1, [](Spawner&) {}, ".+.."},
        {"camera moved to it between steps", far, true, 0, [&](Spawner& w) { w.cam->set_position(far); }, ".+.."},
        {"camera moved to it ahead of it in the walk", far, true, 0,
         [&](Spawner& w) { w.early->act = [&w, far] { w.cam->set_position(far); }; }, ".+.."},
        {"camera moved to it behind it in the walk", far, true, 0,
         [&](Spawner& w) { w.late->act = [&w, far] { w.cam->set_position(far); }; }, "..+."},
        {"moved into view between steps", far, true, 0, [&](Spawner& w) { w.note->set_position(near); }, ".+.."},
        {"its parent moved it into view", far, true, 0,
         [&](Spawner& w) { w.early->act = [&w, far] { w.home->set_position(-far); }; }, ".+.."},
        {"on screen, moved out of view", near, false, 1,
         [&](Spawner& w) { w.late->act = [&w, far] { w.note->set_position(far); }; }, ".+-."},
    };
    for (const Case& c : cases) {
        Spawner sleepy(true, c.at), awake(false, c.at);
        const size_t walked = sleepy.tree.pass_list_size();
        sleepy.step();
        awake.step();
        EXPECT_EQ(sleepy.note->is_sleeping(), c.asleep) << c.what;
        EXPECT_EQ(sleepy.tree.pass_list_size(), walked + size_t(c.listed)) << c.what;
        EXPECT_FALSE(awake.note->is_sleeping()) << c.what;
        c.then(sleepy);
        c.then(awake);
        for (int i = 0; i < 3; ++i) {
            sleepy.step();
            awake.step();
        }
        EXPECT_EQ(sleepy.log, c.log) << c.what;
        EXPECT_EQ(awake.log, c.log) << c.what;
    }
}

}  // namespace
