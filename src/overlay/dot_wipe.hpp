#pragma once
// The covering and uncovering transition: a grid of black dots that swell
// from the top of the view down until they close over it. Its material
// holds "ratio" (view height / width) and "t" (0 clear .. 2 covered).
#include <memory>

#include "engine/node2d.hpp"
#include "engine/view_scaler.hpp"

namespace overlay {

class DotWipe : public eng::Node2D {
public:
    explicit DotWipe(std::string name = "dots");
    std::string get_class() const override { return "DotWipe"; }
    static constexpr int COLUMNS = 12;
    eng::Vec2 size = eng::kBaseViewSize;
    double ratio() const { return material ? material->get_double("ratio", 1.0) : 1.0; }
    double t() const { return material ? material->get_double("t", 0.0) : 0.0; }
    void draw(eng::DrawList& list) override;
};

}  // namespace overlay
