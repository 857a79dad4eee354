#pragma once
// The glowing streak a dash leaves on the floor. Its x axis points along the
// dash. Emitting it records the dash in the dash history; it then fades from
// white to near black over 4.5 s and goes dark. Pooled by the level.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/node2d.hpp"

namespace eng {
class Polygon2D;
class Particles2D;
struct Material;
}  // namespace eng

namespace player {

class TrailGlow : public eng::Node2D {
public:
    explicit TrailGlow(std::string name = "trailGlow");
    std::string get_class() const override { return "trailGlow"; }

    bool active = false;
    double intensity = 0.4;
    std::optional<eng::Vec2> start, end;
    // The streak's length and height as last sized.
    double length = 0.0, height = 9.0;

    void activate();
    void deactivate();
    void setSize(double size, std::optional<eng::Vec2> s = std::nullopt, std::optional<eng::Vec2> e = std::nullopt,
                 double y = 9.0);
    void emit();
    void makeRed();

    void _ready() override;
    void _physics_process(double delta) override;

    eng::Polygon2D* streak() const { return streak_; }
    eng::Particles2D* particles() const { return particles_; }
    eng::Material& shader() const { return *material_; }
    // Where emit() records dashes; by default the global dash history.
    std::function<void(eng::Vec2, eng::Vec2)> recorder;

private:
    eng::Polygon2D* streak_ = nullptr;
    eng::Particles2D* particles_ = nullptr;
    std::shared_ptr<eng::Material> material_;
};

}  // namespace player
