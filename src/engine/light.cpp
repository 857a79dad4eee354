/*
 * Draws a light as one additive shape: a colour fan when a polygon is set, otherwise a tinted
 * texture centred on the offset. The extent uses the same polygon and size choices as the drawing,
 * so the two must change together.
 */
#include "engine/light.hpp"

#include <typeinfo>

#include "engine/texture_cache.hpp"

namespace eng {

// The radial gradient every light without a texture uses.
static const char* kRadialLight = "__light_radial";

static Color energized(Color c, double e) {
    // Negative energy counts as 0. Alpha is left alone, so only brightness scales.
    float f = float(std::max(0.0, e));
    return {c.r * f, c.g * f, c.b * f, c.a};
}

Vec2 Light2D::get_light_size() const {
    const std::string& t = texture.empty() ? std::string(kRadialLight) : texture;
    return textures().size(t).to_vec2() * texture_scale;
}

bool Light2D::draw_extent(Rect2& r, bool& /*global*/) const {
    if (typeid(*this) != typeid(Light2D)) return false;  // a kind drawing its own way says its own extent
    if (!polygon.empty()) {
        points_extent(polygon, offset, r);
        return true;
    }
    Vec2 size = get_light_size();
    r = {offset - size * 0.5, size};
    return true;
}

void Light2D::draw_light(DrawList& list) const {
    if (!enabled || energy <= 0.0) return;
    Color c = energized(color, energy);
    if (!polygon.empty()) {
        if (polygon.size() < 3) return;
        std::vector<Vec2> pts(polygon.size());
        for (size_t i = 0; i < polygon.size(); ++i) pts[i] = polygon[i] + offset;
        // The share of colour left at the rim: falloff 0.25 keeps 0.75, and values outside 0..1
        // are clamped.
        float keep = float(clamp(1.0 - falloff, 0.0, 1.0));
        list.fan(pts, c, {c.r * keep, c.g * keep, c.b * keep, c.a});
        return;
    }
    Vec2 size = get_light_size();
    if (size.x <= 0.0 || size.y <= 0.0) return;
    list.texture(texture.empty() ? std::string(kRadialLight) : texture, {offset - size * 0.5, size}, c);
}

}  // namespace eng
