#pragma once
// Where the death screen's texts stand on the view: a dark band across it,
// large enough to read on a phone, on a stretch of the screen clear of what
// the player must still see (his body, which the camera keeps in view, and
// the gates).
#include <vector>

#include "engine/math.hpp"

namespace lvl {

struct DeathTextPlacement {
    eng::Rect2 band;   // the dark backing, the width of the view
    eng::Rect2 title;  // "vozozid": the label's rect
    eng::Rect2 line;   // "zavazad"
    int titleSize = 0;
    int lineSize = 0;
};

// Font sizes at the base view, shrunk only where the view is too small.
inline constexpr int kDeathTitleSize = 52;
inline constexpr int kDeathLineSize = 26;

// titleText and lineText: the texts' sizes at the full font sizes. keepClear:
// on-screen rects the band must not cover. The band goes high on the view
// when that is clear, else low, else wherever it is clear; with no clear
// stretch, where it covers least.
DeathTextPlacement placeDeathTexts(eng::Vec2 view, eng::Vec2 titleText, eng::Vec2 lineText,
                                   const std::vector<eng::Rect2>& keepClear);

}  // namespace lvl
