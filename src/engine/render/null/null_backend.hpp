#pragma once
// Draws nothing: game-logic tests and runs without a screen pay no pixels.
#include "engine/render/backend.hpp"

namespace eng {

class NullBackend final : public RenderBackend {
public:
    bool draws() const override { return false; }
    bool resize(const ViewScaler&) override { return true; }
    Vec2 target_size() const override { return {}; }
    void play(const DrawCommand&, const Transform2D&, const Color&) override {}
};

}  // namespace eng
