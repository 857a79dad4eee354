#include "overlay/dot_wipe.hpp"

#include <algorithm>
#include <cmath>
#include "engine/view_scaler.hpp"

namespace overlay {

DotWipe::DotWipe(std::string name) : eng::Node2D(std::move(name)) {
    material = std::make_shared<eng::Material>();
    material->shader = "dots";
    material->set("ratio", eng::kBaseViewSize.y / eng::kBaseViewSize.x);
    material->set("t", 0.0);
    visible = false;
}

void DotWipe::draw(eng::DrawList& list) {
    double tt = std::clamp(t(), 0.0, 2.0);
    if (tt <= 0.0) return;
    if (tt >= 2.0) {
        list.rect({0, 0, size.x, size.y}, {0, 0, 0, 1});
        return;
    }
    double cell = size.x / COLUMNS;
    int rows = int(std::ceil(COLUMNS * ratio())) + 1;
    // Each row starts to swell a little after the one above; at t = 2 every
    // dot is wide enough to close the gaps.
    for (int row = 0; row < rows; ++row) {
        double lag = double(row) / double(rows);
        double grow = std::clamp((tt - lag) / (2.0 - lag * 1.0), 0.0, 1.0);
        if (grow <= 0.0) continue;
        double r = grow * cell * 0.75;
        for (int col = 0; col <= COLUMNS; ++col) {
            double x = col * cell + ((row % 2) ? cell * 0.5 : 0.0);
            list.circle({x, row * cell}, r, {0, 0, 0, 1}, 10);
        }
    }
}

}  // namespace overlay
