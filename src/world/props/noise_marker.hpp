#pragma once
// The pooled noise marker ("Scenes/items/sound"): plays its sound and draws
// every monster of its owner's "container" to where it stands.
#include <string>

#include "engine/node2d.hpp"
#include "game/object_api.hpp"
#include "world/props/props_common.hpp"

namespace world {

class NoiseMarker : public eng::Node2D, public game::StoppableApi, public game::StartableApi {
public:
    static constexpr int kFrames = 10;
    static constexpr int kFps = 20;

    NoiseMarker() : eng::Node2D("sound") { visible = false; }
    std::string soundName;
    // Whose "container" is called; the level when unset.
    eng::NodeRef<eng::Node> owner;

    void start() override;
    void stop() override { visible = false; }
    void sound();

    void _physics_process(double delta) override { anim_.advance(delta); }
    void draw(eng::DrawList& list) override;

private:
    StepAnim anim_;
};

}  // namespace world
