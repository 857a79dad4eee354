#pragma once
// The chest ("Scenes/chest", kind "Box"): a dash opens it with a shake; at
// the end of "opening" it gives the premium item of its itemID.
#include "world/props/breakable_prop.hpp"
#include "world/props/props_common.hpp"
#include "game/object_api.hpp"
#include "game/prop_api.hpp"

namespace world {

class Chest : public BreakableProp, public game::BoxApi, public game::PlacedApi {
public:
    static constexpr int kOpeningFrames = 24;
    static constexpr int kOpeningFps = 15;
    static constexpr int kSoundFrame = 15;
    static constexpr int kBurstFrame = 19;

    Chest();
    std::string get_class() const override { return "Box"; }

    // The premium item it gives (-1: a random one).
    void itemID(int id) { itemID_ = id; }

    bool hit = false;
    bool lightsShown = false;
    bool particlesEmitting = false;
    eng::NodeRef<eng::Node> givenItem;

    void applyPlacement(const gen::PlacedObject& o) override;
    void reset() override;
    const StepAnim& anim() const { return anim_; }

    void _ready() override;
    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

protected:
    void touched(eng::Area2D* a) override;

private:
    void giveItem();
    StepAnim anim_;
    int lastFrame_ = -1;
    int itemID_ = -1;
};

}  // namespace world
