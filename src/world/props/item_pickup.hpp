#pragma once
// An item lying in a room (every scene under "Scenes/items/"): it bobs, the
// player takes it by walking over it, and once taken it fades and stays,
// hidden, as the level's held item until used up.
#include "engine/area.hpp"
#include "engine/node2d.hpp"
#include "game/item_api.hpp"
#include "game/object_api.hpp"
#include "world/props/area_occupants.hpp"
#include "world/props/item_records.hpp"
#include "world/props/props_common.hpp"

namespace world {

class PickupBackground;

class ItemPickup : public eng::Node2D, public game::PickupApi, public game::PlacedApi {
public:
    static constexpr double kBob = 3.0;         // px
    static constexpr double kBobPeriodMs = 200.0;
    static constexpr int kFadeSteps = stepsOf(0.5);
    static constexpr double kTouchRadius = 24.0;
    static constexpr uint32_t kMask = 5;  // the player's "detectable" and body

    explicit ItemPickup(const ItemRecord& r);
    std::string get_class() const override { return "Item"; }

    int itemId() const override { return record_.itemId; }
    std::string itemName() const override { return record_.itemName; }
    std::string desc() const override { return record_.desc; }
    std::string itemTex() const override { return record_.itemTex; }
    std::string throwTex() const override { return record_.throwTex; }
    int count() const override { return count_; }
    void count(int uses) override { count_ = uses; }
    int cost() const override { return record_.cost; }
    bool collidable() const override { return record_.collidable; }
    bool homing() const override { return record_.homing; }
    std::string soundEffect() const override { return record_.soundEffect; }
    bool makeSound() const override { return record_.makeSound; }
    bool throwInPlace() const override { return record_.throwInPlace; }
    bool dontStop() const override { return record_.dontStop; }
    bool endLevelItem() const override { return record_.endLevelItem; }

    // Steps since it was taken; -1 while it lies there.
    double dieIn = -1.0;
    double bobOffset = 0.0;
    eng::NodeRef<PickupBackground> part;

    void pickup() override;
    void freeTouchArea() override;
    void applyPlacement(const gen::PlacedObject& o) override;
    eng::Area2D* area() const { return area_.get(); }
    bool endedLevel() const { return ended_; }

    void _ready() override;
    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    void entered(eng::Area2D* a);
    void left(eng::Area2D* a);
    void ensureBackground();
    ItemRecord record_;
    int count_ = 1;
    eng::NodeRef<eng::Area2D> area_;
    eng::Color colour_;
    bool ended_ = false;
    AreaOccupants players_;  // the player counts once, however many of his areas touch
};

}  // namespace world
