#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation_player.hpp"
#include "engine/scene_tree.hpp"
#include "levelgen/generated_level.hpp"
#include "world/walls/bumper.hpp"

namespace {

TEST(Bumper, ItsFacePointLiesOnTheRoomSideOfEitherWall) {
    // The generator turns every bumper by pi and its image by pi at the left wall.
    struct Case {
        const char* wall;
        double imageRotation;
        double faceSide;  // sign of the face point's x offset from the bumper
    } cases[] = {{"right wall", 0.0, -1.0}, {"left wall", M_PI, 1.0}};
    for (const auto& c : cases) {
        eng::SceneTree tree;
        auto* b = tree.root()->make_child<world::Bumper>();
        b->set_position({300.0, 200.0});
        b->set_rotation(M_PI);
        gen::PlacedObject o;
        o.set("imageRotation", c.imageRotation);
        b->applyPlacement(o);
        std::optional<eng::Vec2> face = b->facePoint();
        ASSERT_TRUE(face.has_value()) << c.wall;
        const double dx = face->x - b->get_global_position().x;
        EXPECT_NEAR(dx, c.faceSide * world::Bumper::FACE_OFFSET, 1e-9) << c.wall;
    }
}

// A dash's bounce gives the plate in, springs it out and lets it settle,
// each on its own step; the face point the dash reads stays put meanwhile.
TEST(Bumper, ABouncePlaysOutOnItsStepsAndLeavesTheFacePointWhereItIs) {
    eng::SceneTree tree;
    auto* b = tree.root()->make_child<world::Bumper>();
    b->set_position({300.0, 200.0});
    b->set_rotation(M_PI);
    tree.step();
    const eng::Vec2 face = *b->facePoint();
    b->bounce();
    ASSERT_EQ(b->animationPlayer()->current_animation(), "bounce");
    struct Mark {
        int step;
        double press;
    } marks[] = {{3, world::Bumper::PRESS_DEPTH}, {9, -world::Bumper::PRESS_DEPTH / 2.0}, {15, 0.0}};
    int at = 0;
    for (const Mark& m : marks) {
        for (; at < m.step; ++at) tree.step();
        EXPECT_NEAR(b->press(), m.press, 1e-9) << "step " << m.step;
        EXPECT_EQ(*b->facePoint(), face) << "step " << m.step;
    }
    for (; at < 17; ++at) tree.step();
    EXPECT_EQ(b->animationPlayer()->current_animation(), "bounce") << "over before its 0.3 s";
    tree.step();
    EXPECT_EQ(b->animationPlayer()->current_animation(), "") << "still bouncing after 0.3 s";
    EXPECT_EQ(b->press(), 0.0);
}

}  // namespace
