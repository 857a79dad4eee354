#pragma once
// A decoration picture: its texture when there is a file, else a stand-in
// drawn from the texture's name. Shared by the plain and the rim-lit
// decorations.
#include "engine/sprite.hpp"

namespace gen {
struct PlacedObject;
}

namespace world {

class DecoSprite : public eng::Sprite {
public:
    explicit DecoSprite(std::string name = "sprite", std::string tex = {}) : eng::Sprite(std::move(name), std::move(tex)) {}
    void draw(eng::DrawList& list) override;
    bool draw_extent(eng::Rect2& r, bool& global) const override;

private:
    // Whether the texture has a file; asked again only when it changes, as
    // every deco of the level is asked each frame.
    bool hasArt() const;
    mutable std::string artOf_;
    mutable bool art_ = false;
};

// Reads a placed decoration's "texture", "centered" and "modulate".
void applyDecoParams(eng::Sprite& s, const gen::PlacedObject& o);

}  // namespace world
