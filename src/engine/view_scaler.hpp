#pragma once
// Pixel-perfect view scaling. The game is laid out for a base view of
// 416x825; the window shows it scaled by the largest whole multiple that
// fits, and the view grows to the window's edges, so the view size is
// window size / scale and varies with the window. The few pixels that do
// not divide evenly are split as a thin border. A window smaller than the
// base view on either axis has no whole multiple that fits: the view is
// scaled down just enough that the whole base view still shows.
// Pure logic: input maps window points to view points through this.
#include "engine/math.hpp"

namespace eng {

// The view the game is laid out for, in view pixels.
inline constexpr Vec2 kBaseViewSize{416.0, 825.0};

class ViewScaler {
public:
    static constexpr int kBaseWidth = int(kBaseViewSize.x);
    static constexpr int kBaseHeight = int(kBaseViewSize.y);

    ViewScaler() { set_window_size(kBaseWidth, kBaseHeight); }
    ViewScaler(int window_w, int window_h) { set_window_size(window_w, window_h); }

    // Sizes of 0 or less count as 1 pixel.
    void set_window_size(int w, int h);
    Vec2i window_size() const { return window_; }
    // The whole multiple (1 when scaled down).
    int scale() const { return scale_; }
    // Window pixels per view pixel: the scale, or below 1 when scaled down.
    double factor() const { return factor_; }
    bool whole() const { return factor_ == double(scale_); }
    // Size of the view in view pixels (at least 1x1).
    Vec2i view_size() const { return view_; }
    Vec2 view_size_f() const { return view_.to_vec2(); }
    // Where the scaled view sits in the window, in window pixels.
    Rect2i viewport() const { return {offset_.x, offset_.y, shown_.x, shown_.y}; }
    // True when the window is smaller than the base view on either axis.
    bool smaller_than_base() const { return window_.x < kBaseWidth || window_.y < kBaseHeight; }

    Vec2 window_to_view(Vec2 p) const {
        return {(p.x - offset_.x) / factor_, (p.y - offset_.y) / factor_};
    }
    Vec2 view_to_window(Vec2 p) const {
        return {p.x * factor_ + offset_.x, p.y * factor_ + offset_.y};
    }

    // The scale for a window: the largest whole multiple of the base view
    // that fits both ways, never below 1.
    // A scaled-down view grows past the base on its long axis at most this
    // many times, so a sliver of a window does not ask for a vast view.
    static constexpr int kMaxStretch = 4;
    static int scale_for(int window_w, int window_h);

private:
    Vec2i window_{kBaseWidth, kBaseHeight};
    Vec2i view_{kBaseWidth, kBaseHeight};
    Vec2i offset_{0, 0};
    Vec2i shown_{kBaseWidth, kBaseHeight};  // the scaled view in window pixels
    int scale_ = 1;
    double factor_ = 1.0;
};

// The one scaler of the running program (the app sets its window size; the
// renderer, cameras and input read it).
ViewScaler& view_scaler();

// Grows whenever something the world rectangle a view shows is made of may
// have changed (a view size, a camera's place, zoom, offset, limits or
// smoothing, which camera is current): what waits on the view compares it.
uint64_t view_version();
void note_view_change();

}  // namespace eng
