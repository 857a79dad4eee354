#pragma once
// What the clouds and the ripple share: one contact area that reports who
// comes and goes, counted by owner, and for the pooled clouds the run of one
// start (its token, its life animation, the player it was started for).
#include <cstdint>
#include <string>

#include "engine/area.hpp"
#include "engine/node2d.hpp"
#include "engine/shape.hpp"
#include "game/effect_api.hpp"
#include "world/props/area_occupants.hpp"
#include "world/props/props_common.hpp"

namespace world {

class AreaEffect : public eng::Node2D {
public:
    eng::Area2D* area() const { return area_; }

protected:
    // The area is the effect's first child.
    AreaEffect(std::string name, const eng::Shape2D& shape, uint32_t layer, uint32_t mask);
    virtual void entered(eng::Area2D* a) = 0;
    virtual void left(eng::Area2D* a) = 0;

    eng::Area2D* area_ = nullptr;
    AreaOccupants inside_;
};

class PooledCloud : public AreaEffect, public game::CloudApi {
public:
    std::string get_class() const override { return "Smoke"; }
    void player(eng::NodeRef<eng::Node> v) override { player_ = v; }
    uint64_t startToken() const override { return token_; }
    const AreaOccupants& inside() const { return inside_; }

    bool active;

    // At the end of its animation it lets go of whoever is inside; one who
    // already left is not told again.
    void _physics_process(double delta) override;

protected:
    PooledCloud(std::string name, const eng::Shape2D& shape, uint32_t mask, bool activeAtFirst);
    // A new token and the "Smoke" animation from its first step.
    void beginLife(int lifeSteps);
    double secondsLeft() const { return double(anim_.frames - anim_.steps) / kStepsPerSecond; }

    StepAnim anim_;
    uint64_t token_ = 0;
    eng::NodeRef<eng::Node> player_;
};

}  // namespace world
