#include "world/walls/bumper.hpp"

#include <memory>

#include "engine/animation_player.hpp"
#include "levelgen/generated_level.hpp"

namespace world {

namespace {

// The pad's stand-in picture: a sprung plate with its face toward +x.
class BumperImage : public eng::Node2D {
public:
    BumperImage() : Node2D("image") {}
    void draw(eng::DrawList& list) override {
        const eng::Color frame{0.25f, 0.25f, 0.28f, 1.0f};
        const eng::Color spring{0.55f, 0.55f, 0.6f, 1.0f};
        const eng::Color plate{0.9f, 0.55f, 0.15f, 1.0f};
        list.rect({-6.0, -30.0, 8.0, 60.0}, frame);
        for (int i = 0; i < 3; ++i) {
            const double y = -20.0 + 20.0 * i;
            list.line({2.0, y - 4.0}, {6.0, y + 4.0}, spring, 2.0);
            list.line({6.0, y + 4.0}, {10.0, y - 4.0}, spring, 2.0);
        }
        list.rect({10.0, -28.0, 5.0, 56.0}, plate);
        list.line({15.0, -28.0}, {15.0, 28.0}, {1.0f, 0.85f, 0.5f, 1.0f}, 1.5);
    }
};

}  // namespace

Bumper::Bumper() : Node2D("bouncer") {
    auto img = std::make_unique<BumperImage>();
    auto face = std::make_unique<eng::Node2D>("facePoint");
    face->set_position({FACE_OFFSET, 0.0});
    img->add_child(std::move(face));
    image_ = img.get();
    add_child(std::move(img));
}

void Bumper::applyPlacement(const gen::PlacedObject& o) { image_->set_rotation(o.num("imageRotation", 0.0)); }

std::optional<eng::Vec2> Bumper::facePoint() const {
    if (auto* fp = get_node_as<eng::Node2D>("image/facePoint")) return fp->get_global_position();
    return std::nullopt;
}

void Bumper::bounce() {
    for (const auto& c : children())
        if (auto* a = dynamic_cast<eng::AnimationPlayer*>(c.get())) {
            a->play("bounce");
            return;
        }
}

}  // namespace world
