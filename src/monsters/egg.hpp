#pragma once
// An egg ("Scenes/egg"): shakes while its room is awake and hatches a snail.
// Placed eggs stand in a monster's place in the level's list and on their
// room's count; the snail takes the egg's door over, so the door unlocks
// when the snail dies. Spit holes lob eggs, prisoners release them.
#include <string>

#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/node2d.hpp"
#include "game/monster_api.hpp"
#include "game/object_api.hpp"

namespace monsters {

class Egg : public eng::Node2D, public game::MonsterApi, public game::PlacedApi {
public:
    static constexpr double kHatchTime = 5.0;
    static constexpr double kResetAddMax = 5.0;
    static constexpr const char* kSnail = "Scenes/monsters/Snail";
    static constexpr int kCorpseItem = 99;

    Egg();
    // The egg's own kind name: an egg never answers "Monster" to killers.
    std::string get_class() const override { return "Egg"; }

    double hatchTime = kHatchTime;
    double age = 0.0;
    bool broken = false;
    bool setItem = true;  // the snail drops the snail corpse when it dies
    bool turnLeft = false, ogTurnLeft = false;
    eng::NodeRef<eng::Node> hatched;  // the snail

    void applyPlacement(const gen::PlacedObject& o) override;
    bool active() const override { return active_; }
    bool alertable() const override { return false; }
    // A waking room with an unhatched egg still drains.
    bool isEnemy() const override { return true; }
    eng::NodeRef<eng::Node> door() const override { return door_; }
    void door(eng::NodeRef<eng::Node> d) override { door_ = d; }
    bool callRemoveMonster() const override { return callRemoveMonster_; }
    void callRemoveMonster(bool on) override { callRemoveMonster_ = on; }
    void activate() override { active_ = true; }
    void deactivate() override { active_ = false; }
    void reset() override;
    void alert() override {}
    void die(const game::Kill&) override {}
    void dashDone() override {}
    void findWall() override {}

    void _ready() override;
    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    void hatch();
    bool active_ = true;  // a lobbed egg ages at once; the placer puts placed ones to sleep
    eng::NodeRef<eng::Node> door_;
    bool callRemoveMonster_ = true;
    bool entered_ = false;
    bool placedHatch_ = false;
    double placedResetAdd_ = -1.0;
    bool firstResetDone_ = false;
    eng::NodeRef<eng::AnimatedSprite> sprite_, blood_;
    eng::NodeRef<eng::AnimationPlayer> anim_;
};

}  // namespace monsters
