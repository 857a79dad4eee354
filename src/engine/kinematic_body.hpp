#pragma once
// A body moved by code. move_and_collide sweeps its shapes along a motion
// and stops at the first contact; move_and_slide keeps going along what it
// meets, up to max_slides times, so sliding along a wall into a corner
// stops cleanly in the corner. Both test the body's mask against the layers
// of wall cells (tile maps with collision) and of other bodies; areas are
// never obstacles. The body stays `safe_margin` px off what it touches, so
// the next move along the same wall does not catch on the seams between
// cells. A body that starts a move overlapping something is first pushed
// out of it (a door that closed on it, a cell written over it).
#include <optional>
#include <vector>

#include "engine/collision_object.hpp"

namespace eng {

class TileMap;

struct KinematicCollision2D {
    Vec2 position;       // contact point, world
    Vec2 normal;         // points out of the obstacle, towards the body
    Vec2 travel;         // motion done before the contact
    Vec2 remainder;      // motion left
    Node* collider = nullptr;   // the body or the TileMap (valid during the step)
    NodeRef<Node> collider_ref; // for keeping
    int collider_shape = -1;    // shape index; for a tile map, -1
    bool is_tile = false;
    Vec2i cell;                 // the wall cell met, when is_tile
    Vec2 collider_velocity;
    Node* get_collider() const { return collider_ref.get(); }
};

class KinematicBody2D : public CollisionObject2D {
public:
    explicit KinematicBody2D(std::string name = "KinematicBody2D")
        : CollisionObject2D(std::move(name), Type::Kinematic) {}
    std::string get_class() const override { return "KinematicBody2D"; }

    double safe_margin = 0.08;

    // Moves by `motion` (px) or up to the first contact. With test_only the
    // body stays put and the answer tells what would happen.
    std::optional<KinematicCollision2D> move_and_collide(Vec2 motion, bool test_only = false);
    // Moves by velocity * delta, sliding; returns the velocity left after
    // sliding (the component into what it met removed). delta < 0 takes the
    // tree's scaled step (1/60 outside a step). up_direction zero means a
    // top-down game: every contact counts as a wall.
    Vec2 move_and_slide(Vec2 velocity, Vec2 up_direction = {}, int max_slides = 4, double delta = -1.0);
    // True when a move by `motion` from `from` would meet something.
    bool test_move(const Transform2D& from, Vec2 motion);

    int get_slide_count() const { return int(slides_.size()); }
    const KinematicCollision2D* get_slide_collision(int i) const {
        return i >= 0 && i < int(slides_.size()) ? &slides_[size_t(i)] : nullptr;
    }
    bool is_on_wall() const { return on_wall_; }
    bool is_on_floor() const { return on_floor_; }
    bool is_on_ceiling() const { return on_ceiling_; }
    // Velocity the body had over its last move (for things that read it).
    Vec2 get_last_velocity() const { return last_velocity_; }

private:
    std::vector<KinematicCollision2D> slides_;
    bool on_wall_ = false, on_floor_ = false, on_ceiling_ = false;
    Vec2 last_velocity_;
};

}  // namespace eng
