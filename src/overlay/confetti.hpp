#pragma once
// The burst of the message flashes: flecks thrown up from the middle of the
// view that fall and fade along a colour ramp (cosmetic draws).
#include <vector>

#include "engine/node2d.hpp"

namespace overlay {

class Confetti : public eng::Node2D {
public:
    explicit Confetti(std::string name = "confetti") : eng::Node2D(std::move(name)) {}
    std::string get_class() const override { return "Confetti"; }
    static constexpr int AMOUNT = 60;
    static constexpr double LIFETIME = 1.2;
    eng::Color rampFrom{0, 1, 0.5f, 1}, rampTo{0, 1, 0.5f, 0};
    bool emitting = false;
    // Starts a new burst from `at`.
    void restart(eng::Vec2 at);
    int live() const { return int(flecks_.size()); }
    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    struct Fleck {
        eng::Vec2 p, v;
        double age = 0.0;
        double size = 3.0;
    };
    std::vector<Fleck> flecks_;
};

}  // namespace overlay
