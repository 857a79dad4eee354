#pragma once
// The player drawn from shapes while his sheets are missing: a pale body
// against the wall and a head turned into the room, following the body and
// head sprites it stands in for (their visibility, tint and the head's turn).
// The sprites themselves are made see-through, so the missing-picture
// stand-ins of the texture cache do not show a second figure.
#include <string>
#include <vector>

#include "engine/node.hpp"
#include "engine/node2d.hpp"

namespace eng {
class AnimatedSprite;
class Sprite;
}  // namespace eng

namespace player {

class PlayerStandIn : public eng::Node2D {
public:
    PlayerStandIn(eng::AnimatedSprite* body, eng::Sprite* head);
    std::string get_class() const override { return "PlayerStandIn"; }

    // True when the body sheet has no file: the shapes take over.
    static bool needed();
    // Hides the sprites' own pictures and shows the shapes; `others` (shadow,
    // dust, pulse) lose their pictures too when those are missing.
    void takeOver(const std::vector<eng::Node2D*>& others = {});
    // The picture a sprite or animated sprite shows ("" for none).
    static std::string pictureOf(const eng::Node2D* n);

    void draw(eng::DrawList& list) override;

private:
    eng::NodeRef<eng::AnimatedSprite> body_;
    eng::NodeRef<eng::Sprite> head_;
};

}  // namespace player
