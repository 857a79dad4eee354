#pragma once
// A textured rectangle: a texture by name (an absent file draws a stand-in),
// optionally a region of it, cut into hframes x vframes cells of which
// `frame` shows; centred on the node or with its top-left at the node,
// moved by `offset`, flipped either way.
#include <string>

#include "engine/node2d.hpp"

namespace eng {

class Sprite : public Node2D {
public:
    explicit Sprite(std::string name = "Sprite", std::string texture_ = {})
        : Node2D(std::move(name)), texture(std::move(texture_)) {}
    std::string get_class() const override { return "Sprite"; }

    std::string texture;  // "" draws nothing
    bool centered = true;
    Vec2 offset;
    bool flip_h = false;
    bool flip_v = false;
    int hframes = 1;
    int vframes = 1;
    int frame = 0;  // wraps into 0 .. hframes*vframes-1 when drawn
    bool region_enabled = false;
    Rect2 region_rect;  // texture pixels

    void set_texture(const std::string& t) { texture = t; }
    int frame_count() const { return std::max(1, hframes) * std::max(1, vframes); }
    // Size of the whole texture (stand-in size when the file is absent).
    Vec2 get_texture_size() const;
    // The source rectangle in texture pixels for the current frame.
    Rect2 get_source_rect() const;
    // Local rectangle the sprite covers (before the node's transform).
    Rect2 get_rect() const;

    void draw(DrawList& list) override;
    bool draw_extent(Rect2& r, bool& global) const override;
};

}  // namespace eng
