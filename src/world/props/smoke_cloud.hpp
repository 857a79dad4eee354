#pragma once
// The pooled smoke cloud ("Scenes/items/smoke", kind "Smoke"): hides the
// player and the visions inside it and, on the cloud layer, blocks every
// line of sight and laser through it.
#include <cstdint>

#include "engine/area.hpp"
#include "engine/node2d.hpp"
#include "game/effect_api.hpp"
#include "world/props/area_occupants.hpp"
#include "world/props/props_common.hpp"

namespace world {

class SmokeCloud : public eng::Node2D, public game::CloudApi {
public:
    static constexpr double kRadius = 110.0;
    static constexpr int kLifeSteps = 24 * kStepsPerSecond;  // the "Smoke" animation
    static constexpr uint32_t kMask = 1;                     // the player's "detectable", visions' catch areas

    SmokeCloud();
    std::string get_class() const override { return "Smoke"; }
    eng::Node* player() const { return player_.get(); }
    void player(eng::NodeRef<eng::Node> v) override { player_ = v; }

    bool active = false;

    void start() override;
    void stop() override;
    void alert();
    uint64_t startToken() const override { return token_; }
    eng::Area2D* area() const { return area_; }
    const AreaOccupants& inside() const { return inside_; }

    void _ready() override;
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
