#pragma once
// A jointed leg of three bones ("Joint1", "Joint1/Joint2",
// "Joint1/Joint2/Hand") that steps its hand from foothold to foothold.
// Wall walkers carry groups of them; bosses reach with them too.
#include <memory>
#include <string>

#include "engine/node2d.hpp"
#include "legs/leg_solver.hpp"

namespace legs {

// One bone's stand-in picture: a tapered line from the node to its child
// joint, with a knuckle at the joint.
class LegBone : public eng::Node2D {
public:
    explicit LegBone(std::string name, double length = 0.0, eng::Color colour = {0.35f, 0.3f, 0.32f, 1.0f})
        : Node2D(std::move(name)), length(length), colour(colour) {}
    std::string get_class() const override { return "LegBone"; }
    double length;
    eng::Color colour;
    double width = 4.0;
    bool mirrored = false;  // the picture is mirrored horizontally
    void draw(eng::DrawList& list) override;
};

class SpiderArm : public LegBone {
public:
    explicit SpiderArm(std::string name = "SpiderArm") : LegBone(std::move(name)) {}
    std::string get_class() const override { return "SpiderArm"; }

    // Builds the joints and the hand for bones of these lengths.
    static std::unique_ptr<SpiderArm> make(const std::string& name, double upper, double middle, double lower,
                                           eng::Color colour = {0.35f, 0.3f, 0.32f, 1.0f});

    bool flipped = true;  // which way the knees bend
    bool fakeStep = false;
    double step_height = 0.0;
    double step_rate = 0.5;
    double step_time = 0.0;
    eng::Vec2 goal_pos, int_pos, start_pos;
    Bones bones;

    // Starts a step of the hand to a world point; a forced step lands at once.
    void step(eng::Vec2 goal, bool force = false);
    // Where the hand is now.
    eng::Vec2 handPosition() const;

    void _ready() override;
    void _physics_process(double delta) override;

private:
    void place(eng::Vec2 target);
    bool stepping_ = false;
    eng::Node2D* joint1_ = nullptr;
    eng::Node2D* joint2_ = nullptr;
    eng::Node2D* hand_ = nullptr;
};

}  // namespace legs
