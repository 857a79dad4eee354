#pragma once
// The level's film-grain layer ("Scenes/grain", the level's child "grain"):
// specks that jump with its "randx" / "randy" and, with a wind or fog
// foreground, wisps drifting by "xFactor", "yFactor", "timeFactor" and
// "windStr". The level centres it on the camera and sizes it by the zoom.
#include "engine/node2d.hpp"
#include "game/ambience_api.hpp"

namespace world {

class Grain : public eng::Node2D, public game::GrainApi {
public:
    Grain();
    std::string get_class() const override { return "grain"; }

    static constexpr int SPECKS = 90;
    static constexpr int WISPS = 8;
    static constexpr eng::Vec2 SHOWN_HALF{260, 470};  // px drawn around its centre

    eng::Vec2 size{1200, 2000};

    double applyForeground(const std::string& foreground, double xP) override;
    void setSize(eng::Vec2 s) override { size = s; }

    void _process(double delta) override { clock_ += delta; }
    void draw(eng::DrawList& list) override;

private:
    double clock_ = 0.0;
};

}  // namespace world
