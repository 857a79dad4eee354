/*
 * Works out which part of a texture a sprite shows and which local rectangle it covers, then hands
 * both to the draw list. Nothing is cached: both follow from the fields at each call.
 */
#include "engine/sprite.hpp"

#include <typeinfo>

#include "engine/texture_cache.hpp"

namespace eng {

Vec2 Sprite::get_texture_size() const {
    if (texture.empty()) return {};
    return textures().size(texture).to_vec2();
}

Rect2 Sprite::get_source_rect() const {
    Rect2 base = region_enabled ? region_rect : Rect2{{0, 0}, get_texture_size()};
    int hf = std::max(1, hframes), vf = std::max(1, vframes);
    int n = hf * vf;
    // The second modulo lifts a negative remainder into range: with 6 cells, frame -1 gives -1,
    // then 5, the last cell.
    int f = ((frame % n) + n) % n;
    Vec2 cell{base.size.x / hf, base.size.y / vf};
    return {base.position + Vec2{cell.x * (f % hf), cell.y * (f / hf)}, cell};
}

Rect2 Sprite::get_rect() const {
    Vec2 size = get_source_rect().size;
    Vec2 pos = offset;
    if (centered) pos -= size * 0.5;
    return {pos, size};
}

bool Sprite::draw_extent(Rect2& r, bool& /*global*/) const {
    if (typeid(*this) != typeid(Sprite)) return false;  // a kind drawing its own way says its own extent
    r = get_rect();
    return true;
}

void Sprite::draw(DrawList& list) {
    if (texture.empty()) return;
    Rect2 src = get_source_rect();
    if (src.size.x <= 0.0 || src.size.y <= 0.0) return;
    list.texture(texture, get_rect(), Color{}, src, flip_h, flip_v);
}

}  // namespace eng
