/*
 * Carries out a leg's steps on a chain of nodes. Each bone runs along its own x axis with its
 * child at the far end, so _ready() reads the lengths back from the positions make() set. step()
 * only records the path; each physics tick then advances the time, asks Step for the hand's point,
 * and place() turns the nodes to reach it.
 */
#include "legs/spider_arm.hpp"

#include <algorithm>

namespace legs {

void LegBone::draw(eng::DrawList& list) {
    if (length <= 0.0) return;
    const double side = mirrored ? -1.0 : 1.0;
    const eng::Color dark{colour.r * 0.6f, colour.g * 0.6f, colour.b * 0.6f, colour.a};
    list.line({0.0, 0.0}, {length, 0.0}, dark, width + 2.0);
    list.line({0.0, 0.0}, {length, 0.0}, colour, width);
    // A barb on the outer side of the bone shows which way it bends.
    list.line({length * 0.55, 0.0}, {length * 0.7, -side * width * 1.6}, colour, 1.5);
    list.circle({length, 0.0}, width * 0.75, dark, 10);
}

std::unique_ptr<SpiderArm> SpiderArm::make(const std::string& name, double upper, double middle, double lower,
                                            eng::Color colour) {
    auto arm = std::make_unique<SpiderArm>(name);
    arm->length = upper;
    arm->colour = colour;
    auto j1 = std::make_unique<LegBone>("Joint1", middle, colour);
    j1->set_position({upper, 0.0});
    j1->width = 3.5;
    auto j2 = std::make_unique<LegBone>("Joint2", lower, colour);
    j2->set_position({middle, 0.0});
    j2->width = 2.5;
    auto hand = std::make_unique<eng::Node2D>("Hand");
    hand->set_position({lower, 0.0});
    // Joined from the hand upwards: once a part is moved into its parent, its local pointer is
    // empty.
    j2->add_child(std::move(hand));
    j1->add_child(std::move(j2));
    arm->add_child(std::move(j1));
    return arm;
}

void SpiderArm::_ready() {
    joint1_ = dynamic_cast<eng::Node2D*>(get_node("Joint1"));
    joint2_ = dynamic_cast<eng::Node2D*>(get_node("Joint1/Joint2"));
    hand_ = dynamic_cast<eng::Node2D*>(get_node("Joint1/Joint2/Hand"));
    if (!joint1_ || !joint2_ || !hand_) return;
    bones = {joint1_->get_position().x, joint2_->get_position().x, hand_->get_position().x};
    if (!flipped) {
        for (eng::Node2D* n : {static_cast<eng::Node2D*>(this), joint1_, joint2_})
            if (auto* b = dynamic_cast<LegBone*>(n)) b->mirrored = true;
    }
    // Starting at the hand's own place makes a first step to that very point a no-op.
    goal_pos = start_pos = int_pos = handPosition();
}

eng::Vec2 SpiderArm::handPosition() const { return hand_ ? hand_->get_global_position() : get_global_position(); }

// A repeated goal leaves the running step alone instead of restarting it. A new goal in mid step
// starts from where the hand is now.
void SpiderArm::step(eng::Vec2 goal, bool force) {
    if (goal == goal_pos) return;
    Step s = Step::toward(handPosition(), goal, force, step_height, step_rate);
    start_pos = s.start;
    int_pos = s.mid;
    goal_pos = s.goal;
    step_time = s.time;
    stepping_ = true;
}

void SpiderArm::_physics_process(double delta) {
    // stepping_ stays set after the hand lands, so each later tick places it at goal_pos again and
    // it holds its foothold while the body moves.
    if (!stepping_ || !hand_) return;
    step_time += delta;
    Step s;
    s.start = start_pos;
    s.mid = int_pos;
    s.goal = goal_pos;
    s.time = step_time;
    s.rate = step_rate;
    place(s.handAt());
}

void SpiderArm::place(eng::Vec2 target) {
    // The rest direction is the leg's current facing, for a target at its root.
    const LegPose p = solve(bones, get_global_position(), target, flipped, get_global_rotation());
    set_global_rotation(p.rotation);
    joint1_->set_rotation(p.joint1);
    joint2_->set_rotation(p.joint2);
}

}  // namespace legs
