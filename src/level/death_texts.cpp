/*
 * Works out one scale for both death texts, from it the height of the band, and then the band's
 * place on the view. Candidate places are rated by the area of the keepClear rects the band would
 * cover, and the first one with the least cost wins. Nothing is kept between calls, so the result
 * depends on the arguments alone.
 */
#include "level/death_texts.hpp"

#include <algorithm>
#include <cmath>

namespace lvl {

namespace {
constexpr double kMargin = 12.0;  // off the view's edges
constexpr double kPad = 14.0;     // inside the band, above and below the texts
constexpr double kGap = 6.0;      // between the two texts
constexpr double kClear = 8.0;    // kept between the band and what it must not cover
constexpr double kScanStep = 4.0;

double overlap(const eng::Rect2& a, const eng::Rect2& b) {
    double w = std::min(a.end().x, b.end().x) - std::max(a.position.x, b.position.x);
    double h = std::min(a.end().y, b.end().y) - std::max(a.position.y, b.position.y);
    return w > 0 && h > 0 ? w * h : 0.0;
}
}  // namespace

DeathTextPlacement placeDeathTexts(eng::Vec2 view, eng::Vec2 titleText, eng::Vec2 lineText,
                                   const std::vector<eng::Rect2>& keepClear) {
    // Shrink both texts alike when the wider one or the band would not fit.
    double widest = std::max(titleText.x, lineText.x);
    double bandAtFull = kPad + titleText.y + kGap + lineText.y + kPad;
    double s = 1.0;
    if (widest > 0) s = std::min(s, (view.x - 2 * kMargin) / widest);
    if (bandAtFull > 0) s = std::min(s, (view.y - 2 * kMargin) / bandAtFull);
    // A view narrower than its two margins would otherwise give a negative scale.
    s = std::max(s, 0.1);

    DeathTextPlacement out;
    out.titleSize = std::max(1, int(std::floor(kDeathTitleSize * s)));
    out.lineSize = std::max(1, int(std::floor(kDeathLineSize * s)));
    double th = std::ceil(titleText.y * s), lh = std::ceil(lineText.y * s);
    double bandH = kPad + th + kGap + lh + kPad;

    // Not above the top margin, so the clamps below get a valid range and the scan tries at least
    // one place.
    double lowest = std::max(kMargin, view.y - kMargin - bandH);
    auto cost = [&](double y) {
        eng::Rect2 band{0, y, view.x, bandH};
        double c = 0;
        for (const eng::Rect2& r : keepClear) c += overlap(band, r.grow(kClear));
        return c;
    };
    // The high place comes first, then the low one: for a view 480 high and a band of 100 they are
    // 48 and 332.
    std::vector<double> tries{std::clamp(std::round(view.y * 0.1), kMargin, lowest),
                              std::clamp(std::round(view.y * 0.9 - bandH), kMargin, lowest)};
    for (double y = kMargin; y <= lowest; y += kScanStep) tries.push_back(y);
    double best = tries.front(), bestCost = cost(best);
    for (double y : tries) {
        if (bestCost <= 0) break;
        double c = cost(y);
        // Only a strictly smaller cost replaces the choice, so on a tie the earlier try stays.
        if (c < bestCost) {
            best = y;
            bestCost = c;
        }
    }

    out.band = {0, best, view.x, bandH};
    out.title = {0, best + kPad, view.x, th};
    out.line = {0, best + kPad + th + kGap, view.x, lh};
    return out;
}

}  // namespace lvl
