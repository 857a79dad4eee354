#pragma once
// The plain decoration picture ("sprite"; the cult's summoning circle
// "Scenes/cultCircle"): no behaviour of its own.
#include "world/ambience/deco_sprite.hpp"
#include "game/object_api.hpp"

namespace world {

class PlainDeco : public DecoSprite, public game::PlacedApi {
public:
    explicit PlainDeco(std::string tex = {}) : DecoSprite("deco", std::move(tex)) {}
    std::string get_class() const override { return "PlainDeco"; }
    void applyPlacement(const gen::PlacedObject& o) override { applyDecoParams(*this, o); }
};

}  // namespace world
