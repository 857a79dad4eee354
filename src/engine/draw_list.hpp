#pragma once
// What a node draws, recorded as commands in world (or view) coordinates.
// Nodes fill a DrawList in their draw(); the renderer sorts lists by z and
// plays them back through SDL_Renderer, or ignores them when headless.
// Tests can read the commands without any pixels.
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/math.hpp"

namespace eng {

enum class BlendMode { Blend, Add, Mod };

// A material is named parameters that draw code reads (e.g. "rim" = 0.4,
// "tint" = colour). No shader language: each named shader is C++ in the renderer.
struct Material {
    std::string shader;
    BlendMode blend = BlendMode::Blend;
    std::map<std::string, std::variant<double, Vec2, Color>> params;
    double get_double(const std::string& k, double def = 0.0) const {
        auto it = params.find(k);
        if (it == params.end()) return def;
        if (auto* d = std::get_if<double>(&it->second)) return *d;
        return def;
    }
    Color get_color(const std::string& k, Color def = {}) const {
        auto it = params.find(k);
        if (it == params.end()) return def;
        if (auto* c = std::get_if<Color>(&it->second)) return *c;
        return def;
    }
    void set(const std::string& k, std::variant<double, Vec2, Color> v) { params[k] = v; }
};

struct DrawVertex {
    Vec2 pos;
    Color color;
    Vec2 uv;
};

struct DrawCommand {
    enum class Kind { Triangles, Texture, Line, Text };
    Kind kind = Kind::Triangles;
    BlendMode blend = BlendMode::Blend;
    std::string texture;            // by name; empty = untextured
    std::vector<DrawVertex> verts;  // Triangles: 3 per triangle, positions already transformed
    Rect2 dest;                     // Texture: destination rectangle (before transform)
    Rect2 src;                      // Texture: source rectangle in pixels; size 0 = whole texture
    Transform2D xform;              // Texture/Text: placement
    Color color;
    bool flip_h = false, flip_v = false;
    double width = 1.0;             // Line
    std::string text;               // Text: UTF-8 glyph(s)
    int font_size = 16;
};

class DrawList {
public:
    // The transform applied to everything added next (the node's global transform).
    void set_transform(const Transform2D& t) { xform_ = t; }
    const Transform2D& transform() const { return xform_; }
    void set_blend(BlendMode b) { blend_ = b; }
    BlendMode blend() const { return blend_; }
    // Modulate applied to colours added next (the node's inherited modulate).
    void set_modulate(Color c) { modulate_ = c; }
    Color modulate() const { return modulate_; }

    void rect(Rect2 r, Color c);
    void rect_outline(Rect2 r, Color c, double width = 1.0);
    void circle(Vec2 center, double radius, Color c, int segments = 24);
    // Filled as a polygon of `segments` points from angle 0.
    void ellipse(Vec2 center, double rx, double ry, Color c, int segments = 20);
    void line(Vec2 a, Vec2 b, Color c, double width = 1.0);
    void polyline(const std::vector<Vec2>& pts, Color c, double width = 1.0, bool closed = false);
    // Same, with a colour per point (blended along each segment).
    void polyline_colors(const std::vector<Vec2>& pts, const std::vector<Color>& colors, double width = 1.0,
                         bool closed = false);
    // Convex or concave simple polygon, filled (ear clipping).
    void polygon(const std::vector<Vec2>& pts, Color c);
    void colored_polygon(const std::vector<Vec2>& pts, const std::vector<Color>& colors);
    // uvs are normalised texture coordinates (0..1), one per point.
    void textured_polygon(const std::vector<Vec2>& pts, const std::vector<Vec2>& uvs, const std::string& texture, Color c);
    // Same, with a colour per point.
    void textured_polygon_colors(const std::vector<Vec2>& pts, const std::vector<Vec2>& uvs,
                                 const std::vector<Color>& colors, const std::string& texture);
    // A fan from pts[0] (cones of sight, lights).
    void fan(const std::vector<Vec2>& pts, Color center, Color edge);
    void texture(const std::string& name, Rect2 dest, Color c = {}, Rect2 src = {}, bool flip_h = false, bool flip_v = false);
    void text(const std::string& glyphs, Vec2 pos, int font_size, Color c);

    const std::vector<DrawCommand>& commands() const { return cmds_; }
    std::vector<DrawCommand>& commands() { return cmds_; }
    // Empties the list. The commands are kept aside and textured quads
    // added later reuse them (a frame's sprites then allocate nothing).
    void clear();

private:
    DrawCommand spare();
    Color mod(Color c) const { return c * modulate_; }
    Transform2D xform_;
    BlendMode blend_ = BlendMode::Blend;
    Color modulate_;
    std::vector<DrawCommand> cmds_;
    std::vector<DrawCommand> spare_;
};

}  // namespace eng
