#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
