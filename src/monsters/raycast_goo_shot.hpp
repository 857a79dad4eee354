#pragma once
// A goo emitter aimed by its marker "eggDestination": each shot sends one
// goo twenty times the marker's distance on; a new shot leaves the earlier
// goo where it is. Its owner gives "slimeAudio" and "gasfartAudio".
#include <string>

#include "engine/node2d.hpp"
#include "game/monster_api.hpp"

namespace monsters {

class RaycastGooShot : public eng::Node2D, public game::SpitHoleApi {
public:
    static constexpr double kFlight = 0.005;  // share of the remaining way a step
    static constexpr double kLands = 20.0;
    static constexpr double kReach = 20.0;

    explicit RaycastGooShot(std::string name = "hole");
    std::string get_class() const override { return "RaycastGooShot"; }
    bool gooing() const override { return gooing_; }
    eng::NodeRef<eng::Node> owner() const override { return owner_; }
    void owner(eng::NodeRef<eng::Node> v) override { owner_ = v; }

    // The goo leaves at once, so the mark is already clear when this returns.
    void shootGoo() override;
    // Frees the goo it launched last.
    void reset() override;
    eng::Node2D* gooInFlight() const { return goo_.get(); }
    eng::Vec2 destination;
    double flight = 0.2;

    void _physics_process(double delta) override;

private:
    eng::NodeRef<eng::Node2D> goo_;
    bool stopped_ = true;
    bool gooing_ = false;
    eng::NodeRef<eng::Node> owner_;
};

}  // namespace monsters
