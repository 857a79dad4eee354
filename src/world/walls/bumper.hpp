#pragma once
// A wall bumper ("Scenes/bouncer"): a pad on the wall that throws a dash
// back into the room. The dash finds it in the level's `bumpers` by
// position; its child "image" faces the room (rotation 0 or 180 degrees)
// and "image/facePoint" marks the side the dash comes back from.
#include "engine/node2d.hpp"
#include "game/level_api.hpp"
#include "game/object_api.hpp"

namespace world {

class Bumper : public eng::Node2D, public game::BumperApi, public game::PlacedApi {
public:
    Bumper();
    std::string get_class() const override { return "Bumper"; }

    // How far in front of the pad the face point sits, px.
    static constexpr double FACE_OFFSET = 16.0;

    void applyPlacement(const gen::PlacedObject& o) override;
    std::optional<eng::Vec2> facePoint() const override;
    void bounce() override;
    eng::Node2D* image() const { return image_; }

private:
    eng::Node2D* image_ = nullptr;
};

}  // namespace world
