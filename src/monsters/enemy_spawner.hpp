#pragma once
// The wave spawner ("Scenes/enemySpawner") a dying monster leaves at its
// placed spot while waves remain: after a pause and its "spawn" animation it
// brings a fresh copy of the monster. It counts the monster to come on the
// dead monster's door (the room's own count), or on the level's without one,
// and hands that door to the monster it brings.
#include <string>

#include "engine/animation_player.hpp"
#include "engine/node2d.hpp"
#include "game/monster_api.hpp"

namespace monsters {

class EnemySpawner : public eng::Node2D, public game::SpawnerApi {
public:
    static constexpr int kWaitSteps = 90;        // 1.5 s at 60 Hz before it spawns
    static constexpr double kSpawnLength = 0.8;  // the "spawn" animation

    EnemySpawner();
    std::string get_class() const override { return "enemySpawner"; }
    void monPath(const std::string& v) override { monPath_ = v; }
    void waves(int v) override { waves_ = v; }
    void speed(double v) override { speed_ = v; }
    void door(eng::NodeRef<eng::Node> v) override { door_ = v; }

    void createEnemy() override;
    // Called by the "spawn" animation.
    void spawnEnemy();
    eng::Node* prepared() const { return monster_.get(); }
    bool spawned() const { return spawned_; }

    void _ready() override;
    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    eng::Node* levelNode();
    std::unique_ptr<eng::Node> held_;  // made, not yet in the room
    eng::NodeRef<eng::Node> monster_;
    eng::NodeRef<eng::AnimationPlayer> anim_;
    int waitSteps_ = -1;
    bool spawned_ = false;
    std::string monPath_;
    int waves_ = 1;
    double speed_ = 0.0;
    eng::NodeRef<eng::Node> door_;
};

}  // namespace monsters
