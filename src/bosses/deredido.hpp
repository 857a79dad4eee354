#pragma once
// DEREDIDO, the boss of the first arena: rooted in the middle of the room,
// a head full of eyes, a crown of spikes that kills on touch and five
// tentacles that are ordinary monsters. Each tentacle's death costs it a
// point; a second after the last one dies the spikes break and its hitbox
// takes the player's strikes; five seconds after, the tentacles grow back.
// The first meeting after start-up or a new game plays an intro.
#include <string>
#include <vector>

#include "bosses/arena.hpp"
#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/area.hpp"
#include "engine/audio_player.hpp"
#include "engine/node2d.hpp"
#include "engine/rng.hpp"
#include "game/boss_api.hpp"
#include "game/scene_api.hpp"

namespace eng {
class Polygon2D;
}

namespace dlg_view {
class DialogueView;
}

namespace bosses {

class BossEye;

class Deredido : public eng::Node2D, public game::BossApi, public game::SceneController, public ArenaBoss {
public:
    // ---- tunables (seconds, points) -----------------------------------------------------------
    double maxHP = 130.0;
    double rebirthTime = 5.0;
    double eyeOpenMaxTime = 5.0;
    static constexpr double BREAK_DELAY = 1.0;      // last tentacle's death to the spikes breaking
    static constexpr double IDLE = 100.0;           // a clock that is not running
    static constexpr double INTRO_END = 9.0;
    static constexpr double HITBOX_DAMAGE = 10.0;
    static constexpr double WOUNDS_MAX = 64.0;
    static constexpr double DEATH_SOUND_FROM = 7.0;
    static constexpr int EYES = 6;
    static constexpr int TENTACLES = 5;
    static constexpr const char* kTentacleKind = "Scenes/monsters/BlindGuy";
    static constexpr const char* DISPLAY_NAME = "DEREDIDO";
    // The arena's bright light on the player's cone.
    static constexpr double LIGHT_REACH = 600.0, LIGHT_BOOST = 4.0;
    static constexpr const char* kPortrait = "Assets/Bosses/Spikey/dellosh_chat.png";
    // Where the player stands when the fight opens.
    static constexpr double START_X = 184.925, START_Y = 990.537;

    Deredido();
    std::string get_class() const override { return "Deredido"; }

    // What the arena's file must hold and may call.
    static BossNeeds needs();

    // ---- the level, the player and the dialogue --------------------------------------------
    void childDied(eng::Node* monster) override;
    void dashDone() override;
    void doneSpeaking() override;
    bool callTag(const std::string& /*tag*/) override { return false; }

    // ---- the fight ----------------------------------------------------------------------------
    void hit(double dmg);
    void hit(eng::Node* /*area*/) override {}
    void reset();
    void roar();
    void showDialogue();

    // ---- animation entry points ----------------------------------------------------------------
    void callMethod(const std::string& name) override;
    void fin();
    void stopMusic();
    void shakeCameraDeath();
    void specialMove() {}

    // ---- what the arena and tests read ------------------------------------------------------------
    double hp() const { return hp_; }
    int maxEyes() const { return maxEyes_; }
    int spawnDead() const { return spawnDead_; }
    double lastChildDied() const { return lastChildDied_; }
    double eyeOpenTime() const { return eyeOpenTime_; }
    double introAnimTime() const { return introAnimTime_; }
    bool spikesGone() const { return spikesGone_; }
    bool resetting() const { return resetting_; }
    bool doingSpecial() const { return doingSpecial_; }
    bool dead() const { return dead_; }
    bool spikesDeadly() const;
    bool hitboxOn() const;
    const std::vector<BossEye*>& eyes() const { return eyes_; }
    const std::vector<eng::Node2D*>& tentacles() const { return tentacles_; }
    eng::AnimationPlayer* animationPlayer() const { return anim_; }
    // The stream of the boss's own draws, seeded on entering the scene.
    eng::Rng& draws() { return rng_; }

    void _ready() override;
    void _physics_process(double delta) override;

private:
    void enterFight();
    void introStep(double delta);
    void fightStep(double delta);
    void die();
    void breathe();
    void crumble();
    void spikeEntered(eng::Area2D* area);
    void hitboxEntered(eng::Area2D* area);
    void animationFinished(const std::string& name);
    void setTentacleArea(eng::Node2D* tentacle, bool on);
    void buildBody();
    void buildAnimations();

    // ---- state ----------------------------------------------------------------------------------
    double hp_ = 130.0;
    double eyeOpenTime_ = 4.0;  // so the first turn begins a second in
    int maxEyes_ = 2;
    int spawnDead_ = 0;
    double lastChildDied_ = IDLE;
    bool spikesGone_ = false;
    bool resetting_ = false;
    double introAnimTime_ = 0.0;
    bool introRoar_ = false;
    bool doingSpecial_ = false;
    bool dead_ = false;
    eng::Rng rng_;

    // ---- parts ---------------------------------------------------------------------------------
    eng::Node2D* body_ = nullptr;
    eng::Node2D* head_ = nullptr;
    eng::AnimatedSprite* spikes_ = nullptr;
    eng::Polygon2D* thorns_ = nullptr;
    eng::Area2D* spikeArea_ = nullptr;
    eng::Area2D* hitbox_ = nullptr;
    eng::AnimationPlayer* anim_ = nullptr;
    eng::AudioPlayer* deathSound_ = nullptr;
    dlg_view::DialogueView* dialogue_ = nullptr;
    std::vector<BossEye*> eyes_;
    std::vector<eng::Node2D*> tentacles_;
};

}  // namespace bosses
