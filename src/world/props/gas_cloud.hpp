#pragma once
// The pooled gas cloud ("Scenes/items/gas", kind "Smoke"): the player
// inside loses sanity forty times as fast. It keeps who is inside, so that
// whatever ends it (its animation, a stop by its holder, a restart) lets
// each of them go.
#include <cstdint>

#include "engine/area.hpp"
#include "engine/node2d.hpp"
#include "game/effect_api.hpp"
#include "world/props/area_occupants.hpp"
#include "world/props/props_common.hpp"

namespace world {

class GasCloud : public eng::Node2D, public game::CloudApi {
public:
    static constexpr double kHalf = 90.0;
    static constexpr int kLifeSteps = 12 * kStepsPerSecond;  // the "Smoke" animation
    static constexpr uint32_t kMask = 3;

    GasCloud();
    std::string get_class() const override { return "Smoke"; }
    void player(eng::NodeRef<eng::Node> v) override { player_ = v; }

    bool active = true;

    void start() override;
    void stop() override;
    uint64_t startToken() const override { return token_; }
    eng::Area2D* area() const { return area_; }
    const AreaOccupants& inside() const { return inside_; }

    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    void entered(eng::Area2D* a);
    void left(eng::Area2D* a);
    eng::Area2D* area_ = nullptr;
    AreaOccupants inside_;
    StepAnim anim_;
    uint64_t token_ = 0;
    eng::NodeRef<eng::Node> player_;
};

}  // namespace world
