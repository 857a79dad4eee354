#include "world/ambience/deco_sprite.hpp"

#include <algorithm>
#include <cmath>

#include "levelgen/generated_level.hpp"
#include "world/ambience/ambience_common.hpp"
#include "world/ambience/deco_art.hpp"

namespace world {

bool DecoSprite::hasArt() const {
    if (texture != artOf_) {
        artOf_ = texture;
        art_ = amb::hasArt(texture);
    }
    return art_;
}

bool DecoSprite::draw_extent(eng::Rect2& r, bool& /*global*/) const {
    if (hasArt()) {
        r = get_rect();
        return true;
    }
    r = amb::decoRect(texture, centered);
    r.position += offset;
    // Stand-ins keep near their rectangle; lines' mitres reach a little past.
    r = r.grow(std::min(std::fabs(r.size.x), std::fabs(r.size.y)) * 0.5 + 8.0);
    return true;
}

void DecoSprite::draw(eng::DrawList& list) {
    if (hasArt()) {
        eng::Sprite::draw(list);
        return;
    }
    eng::Rect2 r = amb::decoRect(texture, centered);
    r.position += offset;
    amb::drawDecoStandIn(list, texture, r);
}

// An absent parameter leaves the sprite's own value, as does a "modulate" that holds no colour.
void applyDecoParams(eng::Sprite& s, const gen::PlacedObject& o) {
    if (o.param("texture")) s.texture = o.text("texture");
    if (o.param("centered")) s.centered = o.flag("centered", true);
    if (const gen::ParamValue* v = o.param("modulate"))
        if (auto* c = std::get_if<eng::Color>(v)) s.modulate = *c;
}

}  // namespace world
