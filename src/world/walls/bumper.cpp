#include "world/walls/bumper.hpp"

#include <memory>

#include "engine/animation_player.hpp"
#include "levelgen/generated_level.hpp"

namespace world {

namespace {

// The pad's stand-in picture: a sprung plate with its face toward +x. A
// bounce drives the plate into its springs and lights it.
class BumperImage : public eng::Node2D {
public:
    BumperImage() : Node2D("image") {}
    double press = 0.0;  // px the plate is pushed in (negative: sprung out)
    float glow = 0.0f;   // 0..1, the plate's flash
    void draw(eng::DrawList& list) override {
        const eng::Color frame{0.25f, 0.25f, 0.28f, 1.0f};
        const eng::Color spring{0.55f, 0.55f, 0.6f, 1.0f};
        const eng::Color plate{0.9f + 0.1f * glow, 0.55f + 0.4f * glow, 0.15f + 0.6f * glow, 1.0f};
        const double face = 10.0 - press;  // the plate's back, where the springs end
        const double mid = (2.0 + face) / 2.0;
        list.rect({-6.0, -30.0, 8.0, 60.0}, frame);
        for (int i = 0; i < 3; ++i) {
            const double y = -20.0 + 20.0 * i;
            list.line({2.0, y - 4.0}, {mid, y + 4.0}, spring, 2.0);
            list.line({mid, y + 4.0}, {face, y - 4.0}, spring, 2.0);
        }
        list.rect({face, -28.0, 5.0, 56.0}, plate);
        list.line({face + 5.0, -28.0}, {face + 5.0, 28.0}, {1.0f, 0.85f, 0.5f, 1.0f}, 1.5);
    }
};

}  // namespace

Bumper::Bumper() : Node2D("bouncer") {
    auto img = std::make_unique<BumperImage>();
    auto face = std::make_unique<eng::Node2D>("facePoint");
    face->set_position({FACE_OFFSET, 0.0});
    img->add_child(std::move(face));
    BumperImage* picture = img.get();
    image_ = picture;
    add_child(std::move(img));

    // "bounce": the plate gives under the dash, springs out past its rest
    // and settles, flashing as it throws the dash back.
    anim_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
    anim_->process_callback = eng::ProcessCallback::Physics;
    eng::Animation& b = anim_->add_animation("bounce", BOUNCE_TIME);
    b.add_track([picture](double v) { picture->press = v; },
                {{0.0, 0.0}, {BOUNCE_PRESSED_AT, PRESS_DEPTH}, {BOUNCE_SPRUNG_AT, -PRESS_DEPTH / 2.0},
                 {BOUNCE_SETTLED_AT, 0.0}, {BOUNCE_TIME, 0.0}},
                false, picture);
    b.add_track([picture](double v) { picture->glow = float(v); }, {{0.0, 1.0}, {BOUNCE_TIME, 0.0}}, false, picture);
}

void Bumper::applyPlacement(const gen::PlacedObject& o) { image_->set_rotation(o.num("imageRotation", 0.0)); }

std::optional<eng::Vec2> Bumper::facePoint() const {
    if (auto* fp = get_node_as<eng::Node2D>("image/facePoint")) return fp->get_global_position();
    return std::nullopt;
}

void Bumper::bounce() { anim_->play("bounce"); }

double Bumper::press() const { return static_cast<const BumperImage*>(image_)->press; }

}  // namespace world
