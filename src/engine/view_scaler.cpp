/*
 * Turns a window size into a scale factor, a view size and a centred viewport, and keeps the
 * counter that view watchers compare, which every resize bumps, even one to the same size.
 */
#include "engine/view_scaler.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

int ViewScaler::scale_for(int window_w, int window_h) {
    int sx = window_w / kBaseWidth;
    int sy = window_h / kBaseHeight;
    // Integer division gives 0 on an axis shorter than the base; the floor of 1 keeps the
    // divisions by the scale valid.
    return std::max(1, std::min(sx, sy));
}

namespace {
uint64_t view_changes = 0;
}
uint64_t view_version() { return view_changes; }
void note_view_change() { ++view_changes; }

void ViewScaler::set_window_size(int w, int h) {
    note_view_change();
    window_ = {std::max(1, w), std::max(1, h)};
    scale_ = scale_for(window_.x, window_.y);
    if (!smaller_than_base()) {
        factor_ = scale_;
        view_ = {std::max(1, window_.x / scale_), std::max(1, window_.y / scale_)};
        shown_ = {view_.x * scale_, view_.y * scale_};
    } else {
        // Never cut the view: shrink it until the base fits both ways.
        factor_ = std::min(double(window_.x) / kBaseWidth, double(window_.y) / kBaseHeight);
        auto axis = [this](int win, int base) {
            // A 52x825 window has factor 0.125, so its height asks for 6600 view pixels and is
            // capped at 3300, shown 413 tall with a border.
            return std::clamp(int(std::lround(win / factor_)), base, base * kMaxStretch);
        };
        view_ = {axis(window_.x, kBaseWidth), axis(window_.y, kBaseHeight)};
        shown_ = {std::min(window_.x, int(std::lround(view_.x * factor_))),
                  std::min(window_.y, int(std::lround(view_.y * factor_)))};
    }
    offset_ = {(window_.x - shown_.x) / 2, (window_.y - shown_.y) / 2};
}

ViewScaler& view_scaler() {
    static ViewScaler s;
    return s;
}

}  // namespace eng
