#pragma once
// A drawing layer: its Node2D descendants are drawn in view space, placed by
// the layer's own offset/rotation/scale and never moved by the camera (the
// overlay, menus, screen effects). Layers draw in order of `layer`; the world
// (everything outside any layer) is layer 0, so a negative layer is behind
// it. Transforms, visibility and modulate of nodes above the layer do not
// reach into it.
#include "engine/node.hpp"

namespace eng {

class CanvasLayer : public Node {
public:
    explicit CanvasLayer(std::string name = "CanvasLayer", int layer_ = 1) : Node(std::move(name)), layer(layer_) {
        kind_ |= kCanvasLayer;
    }
    std::string get_class() const override { return "CanvasLayer"; }

    int layer = 1;
    bool visible = true;
    Vec2 offset;
    double rotation = 0.0;
    Vec2 scale{1.0, 1.0};

    void show() { visible = true; }
    void hide() { visible = false; }
    Transform2D get_transform() const { return Transform2D::make(offset, rotation, scale); }
};

// The layer a node draws in (nullptr = the world).
CanvasLayer* get_canvas_layer(const Node* n);

}  // namespace eng
