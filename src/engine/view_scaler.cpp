#include "engine/view_scaler.hpp"

namespace eng {

int ViewScaler::scale_for(int window_w, int window_h) {
    int sx = window_w / kBaseWidth;
    int sy = window_h / kBaseHeight;
    return std::max(1, std::min(sx, sy));
}

void ViewScaler::set_window_size(int w, int h) {
    window_ = {std::max(1, w), std::max(1, h)};
    scale_ = scale_for(window_.x, window_.y);
    view_ = {std::max(1, window_.x / scale_), std::max(1, window_.y / scale_)};
    offset_ = {(window_.x - view_.x * scale_) / 2, (window_.y - view_.y * scale_) / 2};
}

ViewScaler& view_scaler() {
    static ViewScaler s;
    return s;
}

}  // namespace eng
