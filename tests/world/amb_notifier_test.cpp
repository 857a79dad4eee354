// The on-screen notifier that switches the decorations' work on and off.
#include "amb_fixture.hpp"
#include "engine/visibility_notifier.hpp"
#include "world/ambience/deco.hpp"

namespace ambtest {
namespace {

TEST_F(AmbienceTest, TheNotifierReportsEnteringAndLeavingTheView) {
    auto* holder = level->make_child<eng::Node2D>("holder");
    auto* v = holder->make_child<eng::VisibilityNotifier2D>("v", eng::Rect2{-10, -10, 20, 20});
    int in = 0, out = 0;
    v->screen_entered.connect([&] { ++in; });
    v->screen_exited.connect([&] { ++out; });
    steps(3);
    EXPECT_EQ(in, 1);
    EXPECT_TRUE(v->is_on_screen());
    // The view is 416 x 825 around the camera at the origin.
    holder->set_position({208 + 9, 0});
    steps(1);
    EXPECT_EQ(out, 0);  // its left edge still shows
    holder->set_position({208 + 11, 0});
    steps(1);
    EXPECT_EQ(out, 1);
    EXPECT_FALSE(v->is_on_screen());
    camera->set_position({300, 0});
    steps(2);
    EXPECT_EQ(in, 2);  // the camera came to it
}

TEST_F(AmbienceTest, ADecorationThatProcessesByDefaultWorksOffScreen) {
    auto n = game::makeKind("Scenes/deco");
    auto* d = dynamic_cast<world::Deco*>(n.get());
    ASSERT_NE(d, nullptr);
    d->processByDefault = true;
    d->radius = 5;
    d->strength = 0.9;
    d->set_position({5000, 0});
    level->add_child(std::move(n));
    EXPECT_TRUE(d->viewable);
    EXPECT_TRUE(d->is_physics_processing());
    player->set_position({5100, 0});
    steps(40);
    EXPECT_TRUE(d->lit);
}

}  // namespace
}  // namespace ambtest
