#pragma once
// A wall bumper ("Scenes/bouncer"): a pad on the wall that throws a dash
// back into the room. The dash finds it in the level's `bumpers` by
// position; its child "image" faces the room (rotation 0 or 180 degrees)
// and "image/facePoint" marks the side the dash comes back from.
#include "engine/node2d.hpp"
#include "game/level_api.hpp"
#include "game/object_api.hpp"

namespace eng {
class AnimationPlayer;
}

namespace world {

class Bumper : public eng::Node2D, public game::BumperApi, public game::PlacedApi {
public:
    Bumper();
    std::string get_class() const override { return "Bumper"; }

    // How far in front of the pad the face point sits, px.
    static constexpr double FACE_OFFSET = 16.0;
    // "bounce", s: pushed in, sprung out, settled; then it rests.
    static constexpr double BOUNCE_PRESSED_AT = 0.05;
    static constexpr double BOUNCE_SPRUNG_AT = 0.15;
    static constexpr double BOUNCE_SETTLED_AT = 0.25;
    static constexpr double BOUNCE_TIME = 0.3;
    static constexpr double PRESS_DEPTH = 6.0;  // px the plate gives

    void applyPlacement(const gen::PlacedObject& o) override;
    std::optional<eng::Vec2> facePoint() const override;
    void bounce() override;
    eng::Node2D* image() const { return image_; }
    eng::AnimationPlayer* animationPlayer() const { return anim_; }
    // How far the plate is pushed in, px (negative: sprung out).
    double press() const;

private:
    eng::Node2D* image_ = nullptr;
    eng::AnimationPlayer* anim_ = nullptr;
};

}  // namespace world
