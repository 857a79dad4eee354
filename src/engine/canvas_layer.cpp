/*
 * Finds the nearest CanvasLayer above a node; the node itself is not considered.
 */
#include "engine/canvas_layer.hpp"

namespace eng {

CanvasLayer* get_canvas_layer(const Node* n) {
    for (Node* p = n ? n->get_parent() : nullptr; p; p = p->get_parent())
        if (auto* l = dynamic_cast<CanvasLayer*>(p)) return l;
    return nullptr;
}

}  // namespace eng
