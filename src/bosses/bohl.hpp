#pragma once
// The second arena's boss, "ZO'ZO": it lives in the arena's six holes, rises
// level with the player, swings two blades, lights the flame grates in
// widening patterns, sends flyers once hurt and, at four marks of its hit
// points, charges round the arena bouncing off the walls. Only its own death
// ends the arena.
#include <string>
#include <vector>

#include "bosses/bohl_rules.hpp"
#include "bosses/bohl_flames.hpp"
#include "engine/kinematic_body.hpp"
#include "engine/rng.hpp"
#include "engine/scene_file.hpp"
#include "game/boss_api.hpp"

namespace eng {
class AnimationPlayer;
class Area2D;
class AudioPlayer;
}  // namespace eng

namespace bosses {

class Bohl : public eng::KinematicBody2D, public game::BossApi, public eng::SceneFileRoot {
public:
    static constexpr const char* SCENE = "Assets/scenes/bohl.json";
    static constexpr const char* DISPLAY_NAME = "ZO'ZO";
    static constexpr double INTRO_END = 10.0;
    static constexpr double SKIP_INTRO = 99.0;

    Bohl();
    std::string get_class() const override { return "Boss"; }

    // ---- the boss interface ----
    void gateDone() override;
    void doneSpeaking() override;
    void childDied(eng::Node* monster) override;

    // ---- what its animations call ----
    bool answers_method(const std::string& name) const override;
    void call_method(const std::string& name) override;
    std::vector<std::string> required_nodes() const override;

    void activate() { active_ = true; }
    void deactivate() { active_ = false; }
    void hit(double dmg);
    // A touch of one of the player's areas on the body.
    void bodyTouched(eng::Node* who);
    void bladeTouched(eng::Node* who, bool left);
    void showBoss();
    void showName();
    void hideName();
    void showDialogue();

    // ---- what tests and the arena read ----
    double hp() const { return hp_; }
    bool active() const { return active_; }
    bool dead() const { return dead_; }
    bool reversed() const { return reverse_; }
    bool pinballing() const { return pinball_; }
    bool pinballOpening() const { return pinballIntro_; }
    bool talking() const { return talking_; }
    int monsterCount() const { return monsterCount_; }
    const std::vector<eng::NodeRef<eng::Node>>& minions() const { return monsters_; }
    double introTime() const { return introAnimTime_; }
    double sinceLastHide() const { return timeSinceLastHide_; }
    bohl::IgniteMode igniteMode() const { return igniteMode_; }
    bool swinging() const { return swinging_; }
    eng::AnimationPlayer* mainPlayer() const { return anim_; }
    eng::AnimationPlayer* attackPlayer() const { return attack_; }
    // The hole markers of the arena in order, where they are.
    std::vector<eng::Vec2> holes() const;

    void _ready() override;
    void _physics_process(double delta) override;

private:
    void intro(double delta);
    void fight(double delta);
    void rampage(double delta);
    void sendMinions();
    void hide();
    void animationEnded(const std::string& name);
    void attackEnded(const std::string& name);
    void death();
    void walk();
    void idle();
    bool playerTouch(eng::Node* who) const;

    eng::Rng rng_;
    BohlFlames flames_;
    eng::AnimationPlayer* anim_ = nullptr;    // rise, hide, hit, pinball, laugh
    eng::AnimationPlayer* motion_ = nullptr;  // walk, idle, laugh
    eng::AnimationPlayer* attack_ = nullptr;  // idle, attack2, spinAttack, laugh

    double hp_ = bohl::MAXHP;
    bool active_ = false, dead_ = false, talking_ = true;
    double introAnimTime_ = 0.0;
    bool introRoar_ = false, showDiag_ = false;
    double timeSinceLastHide_ = 0.0, timeBetweenIgnites_ = 0.0, timeSinceAttack_ = 0.0;
    double timeSinceRotLeft_ = 0.0, timeSinceRotRight_ = 0.0;
    bohl::IgniteMode igniteMode_ = bohl::IgniteMode::Left;
    bool swinging_ = false, swingingLeft_ = false, swingingRight_ = false;
    bool reverse_ = false;
    bool pinballIntro_ = false, pinball_ = false;
    double pinballingFor_ = 0.0, timeSincePinballShake_ = 0.0;
    std::vector<eng::NodeRef<eng::Node>> monsters_;
    int monsterCount_ = 0;
    double sinceLastSpawn_ = 0.0;
    bool tongueGoingLeft_ = true;
};

}  // namespace bosses
