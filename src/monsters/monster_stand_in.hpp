#pragma once
// The monster drawn from shapes while its sheets are missing: a body in the
// kind's colours with its eyes toward the front (+y), showing its state:
// eyes shut asleep, wide and red alerted, flickering when stunned, flat
// with crossed eyes when knocked down, a grey heap in a pool when dead.
// It hangs under the body sprite, so it turns, shakes and slides with it.
#include <string>

#include "engine/draw_list.hpp"
#include "engine/node2d.hpp"

namespace monsters {

class Monster;

class MonsterStandIn : public eng::Node2D {
public:
    explicit MonsterStandIn(Monster* owner);
    std::string get_class() const override { return "MonsterStandIn"; }
    void draw(eng::DrawList& list) override;
    bool draw_extent(eng::Rect2& r, bool& global) const override;

private:
    void drawEyes(eng::DrawList& list, const Monster& m, double r) const;
    void drawBehind(eng::DrawList& list, const Monster& m, double r, eng::Color skin, eng::Color dark) const;
    bool drawOwnBody(eng::DrawList& list, const Monster& m, double r, eng::Color skin, eng::Color dark) const;
    void drawOnTop(eng::DrawList& list, const Monster& m, double r, eng::Color dark) const;
    eng::NodeRef<Monster> owner_;
};

}  // namespace monsters
