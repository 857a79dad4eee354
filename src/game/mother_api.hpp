#pragma once
// The Mother's walking arms, as her body and her segments reach them. The
// controller is the level's child "armController"; its pair number i rides
// on the segment with index i.
#include <string>
#include <vector>

#include "engine/node.hpp"

namespace game {

struct MotherArmPairApi {
    virtual ~MotherArmPairApi() = default;
    virtual eng::Node* hitArea() const = 0;        // cones and lasers ignore it
    virtual void setTailShape(bool on) = 0;        // only the tail pair's is on
    virtual eng::Vec2 spikesPosition() const = 0;  // the tail spikes, in the world
    // The segment carrying the pair places it every physics step.
    virtual void placeAt(eng::Vec2 world, double rotation) = 0;
};

struct MotherArmControllerApi {
    virtual ~MotherArmControllerApi() = default;
    virtual void addArm() = 0;
    virtual int armCount() const = 0;
    virtual MotherArmPairApi* pair(int index) const = 0;  // null past the last
    virtual void setShown(bool shown) = 0;

    // In a generated level the generator made the pairs' start-up draws (the
    // Mother's "armPairs", one record a pair); pairs added afterwards take
    // them in order instead of drawing their own.
    virtual void usePlacedDraws(const std::vector<std::string>& /*armPairs*/) {}
};

}  // namespace game
