#pragma once
// A blob of a monster's slime trail ("Scenes/slime"): the player who steps
// on it is caught through the cone of the monster that laid it. The trail
// shows, moves and hides it; the blob only answers touches.
#include <string>

#include "engine/area.hpp"
#include "engine/sprite.hpp"
#include "game/monster_api.hpp"

namespace monsters {

class SlimeBlob : public eng::Sprite, public game::SlimeBlobApi {
public:
    static constexpr double kRadius = 9.0;

    SlimeBlob();
    std::string get_class() const override { return "slime"; }
    void monster(eng::NodeRef<eng::Node> v) override { monster_ = v; }
    void draw(eng::DrawList& list) override;
    eng::Area2D* area() const { return area_.get(); }
    int catches = 0;

private:
    void entered(eng::Area2D* a);
    eng::NodeRef<eng::Area2D> area_;
    eng::NodeRef<eng::Node> monster_;
};

}  // namespace monsters
