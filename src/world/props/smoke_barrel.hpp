#pragma once
// The smoke barrel ("Scenes/smokebarrel", kind "Box", blue): a dash or a
// blast bursts it into a smoke cloud that it stops after 20 s.
#include <cstdint>

#include "world/props/breakable_prop.hpp"
#include "game/prop_api.hpp"

namespace world {

class SmokeBarrel : public BurstProp, public game::BoxApi, public game::DestroyableApi {
public:
    static constexpr int kDebris = 10;
    static constexpr double kDebrisBound = 500.0;
    static constexpr double kDebrisSpread = 100.0;
    static constexpr int kSmokeSteps = 20 * kStepsPerSecond;  // the cloud's time

    SmokeBarrel();
    std::string get_class() const override { return "Box"; }

    eng::NodeRef<eng::Node2D> cloud;
    uint64_t cloudToken = 0;
    double smokeSteps = 0.0;

    void destroy() override;
    void reset() override;

    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

protected:
    void touched(eng::Area2D* a) override;
};

}  // namespace world
