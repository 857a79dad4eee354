/*
 * Brings one monster into the room after a delay. createEnemy builds it from the path, speed,
 * waves and door set beforehand and keeps it in held_, outside the tree. _ready counts it and
 * starts the step countdown, whose end plays "spawn"; a key in that animation calls spawnEnemy,
 * which moves the monster into the level's container and wakes it.
 */
#include "monsters/enemy_spawner.hpp"

#include <cmath>

#include "engine/draw_list.hpp"
#include "game/level_api.hpp"
#include "game/services.hpp"
#include "monsters/monster.hpp"

namespace monsters {

EnemySpawner::EnemySpawner() : eng::Node2D("spawner") {
    auto* ap = make_child<eng::AnimationPlayer>("AnimationPlayer");
    // The monster appears at 0.75 * 0.8 = 0.6 seconds, before the animation ends.
    ap->add_animation("spawn", kSpawnLength).add_method_key(kSpawnLength * 0.75, [this] { spawnEnemy(); }, -1, this);
    anim_ = ap;
}

eng::Node* EnemySpawner::levelNode() { return game::services().getLevel(); }

void EnemySpawner::_ready() {
    waitSteps_ = kWaitSteps;
    // The monster is counted while still to come, on the door or else on the level but not on
    // both, so the count already includes it during the wait.
    if (auto* d = game::api<game::DoorApi>(door_))
        d->addMonster();
    else if (auto* lv = game::api<game::LevelApi>(levelNode()))
        lv->addMonster();
}

void EnemySpawner::createEnemy() {
    if (monPath_.empty()) return;
    held_ = game::services().makeObject(monPath_);
    auto* m = dynamic_cast<Monster*>(held_.get());
    if (!m) {
        // An object that isn't a Monster is dropped, and spawnEnemy then finds nothing to bring.
        held_.reset();
        return;
    }
    held_->set_name("monster");
    m->set_position(get_position());
    m->set_rotation(get_rotation());
    m->speed(speed_);
    // The time is inversely proportional to the speed: 70 gives 4, 140 gives 2. The check keeps a
    // zero speed out of the division.
    if (speed_ > 0.0) m->patroller().timeUntilSwitchTurn(280.0 / speed_);
    m->waves(waves_);
    m->door(door_);
    // This reference still reaches the monster through prepared() after held_ has been moved away.
    monster_ = held_.get();
}

void EnemySpawner::spawnEnemy() {
    if (!held_ || spawned_) return;
    eng::Node* lv = levelNode();
    eng::Node* parent = game::containerOf(lv);
    if (!parent) parent = get_parent();
    if (!parent) return;
    // Set only once a parent is found, so a failed attempt keeps the monster in held_ for another
    // call.
    spawned_ = true;
    eng::Node* raw = parent->add_child(std::move(held_));
    if (auto* l = game::api<game::LevelApi>(lv)) l->freeOnReset(raw);
    if (auto* m = game::api<game::MonsterApi>(raw)) m->activate();
}

void EnemySpawner::_physics_process(double) {
    // Starting from 90, the 90th step reaches 0 and plays the animation; the next goes to -1, and
    // from then on this line returns. One countdown therefore plays it once.
    if (waitSteps_ < 0) return;
    if (--waitSteps_ == 0)
        if (eng::AnimationPlayer* ap = anim_.get()) ap->play("spawn");
}

void EnemySpawner::draw(eng::DrawList& list) {
    if (spawned_) return;
    // A pulsing rift on the floor where the dead one lay.
    eng::AnimationPlayer* ap = anim_.get();
    const bool spawning = ap && ap->is_playing();
    const double t = double(game::services().ticksMsec());
    // The radius swings between 8 and 12 while waiting and between 12 and 24 while the animation
    // plays.
    const double r = spawning ? 18.0 + 6.0 * std::sin(t / 60.0) : 10.0 + 2.0 * std::sin(t / 200.0);
    list.circle({0.0, 0.0}, r + 4.0, {0.35f, 0.0f, 0.05f, 0.35f}, 18);
    list.circle({0.0, 0.0}, r, {0.1f, 0.0f, 0.02f, 0.8f}, 18);
    for (int i = 0; i < 5; ++i) {
        eng::Vec2 a = eng::Vec2::from_angle(eng::TAU * i / 5.0 + t / 900.0);
        list.line(a * r, a * (r + 8.0), {0.6f, 0.05f, 0.1f, 0.8f}, 2.0);
    }
}

}  // namespace monsters
