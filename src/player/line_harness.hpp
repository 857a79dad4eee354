#pragma once
// The dashed aim line of item aiming: white, 3 px wide, dashes of 10 px from
// `from` toward `to`, in the coordinates of the line's parent.
#include <optional>
#include <string>
#include <vector>

#include "engine/node2d.hpp"

namespace player {

class LineHarness : public eng::Node2D {
public:
    explicit LineHarness(std::string name = "line") : eng::Node2D(std::move(name)) {}
    std::string get_class() const override { return "line_harness"; }

    static constexpr double DASH = 10.0;
    std::optional<eng::Vec2> from;
    eng::Vec2 to;

    void setLine(eng::Vec2 f, eng::Vec2 t) {
        from = f;
        to = t;
    }
    // The segments drawn, in the parent's coordinates.
    std::vector<std::pair<eng::Vec2, eng::Vec2>> segments() const;
    void draw(eng::DrawList& list) override;
};

}  // namespace player
