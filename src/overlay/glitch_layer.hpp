#pragma once
// The glitch overlay "kill": the screen torn into offset red, green and blue
// bands. Its material holds "r_offset_x" .. "b_offset_y" in px.
#include "engine/node2d.hpp"
#include "engine/view_scaler.hpp"

namespace overlay {

class GlitchLayer : public eng::Node2D {
public:
    explicit GlitchLayer(std::string name = "kill");
    std::string get_class() const override { return "GlitchLayer"; }
    eng::Vec2 size = eng::kBaseViewSize;
    void draw(eng::DrawList& list) override;
};

}  // namespace overlay
