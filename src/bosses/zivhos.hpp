#pragma once
// The third arena's boss: a shelled crawler with a monster riding its back.
// It cannot be hurt; only the rider's deaths take its hit points. It crawls
// straight ahead, re-enters at the arena's "respawn" points, lays eggs,
// spits goo, leaves slime, swells its feelers' cones and eats loose things.
#include <array>
#include <string>
#include <vector>

#include "bosses/arena_body.hpp"
#include "engine/rng.hpp"
#include "game/boss_api.hpp"
#include "game/monster_api.hpp"
#include "game/scene_api.hpp"

namespace eng {
class AnimationPlayer;
class Area2D;
}  // namespace eng
namespace sight {
class Vision;
}

namespace bosses {

// Its dialogue view reports to it as to a scene controller.
class Zivhos : public ArenaBody, public game::BossApi, public game::SlimeMakerApi, public game::SceneController {
public:
    // ---- tuning ----------------------------------------------------------------------------
    static constexpr double kMaxHP = 30.0;
    static constexpr double kRiderDamage = 10.0;
    static constexpr int kMaxMonsters = 10;
    static constexpr int kHoles = 4;
    static constexpr int kRespawnPoints = 10;
    static constexpr double kRespawnReach = 50.0;
    static constexpr double kRespawnGap = 2.0;   // no second re-entry sooner
    static constexpr double kVolleyGap = 8.0;
    static constexpr double kGooAfterVolley = 3.0;
    static constexpr double kGooAway = 600.0;    // goo only out in the arena
    static constexpr double kEatTime = 2.0;
    static constexpr double kRoarPause = 1.0;
    static constexpr double kIntroEnd = 9.0;
    static constexpr int kSlimeEvery = 50;
    static constexpr double kSkipIntro = 99.0;
    static constexpr double kLightReach = 600.0;
    static constexpr double kLightBoost = 3.5;
    static constexpr const char* kName = "D'ODAZU";

    Zivhos();
    std::string get_class() const override { return "Zivhos"; }

    // ---- rules by hit points and re-entry index --------------------------------------------
    static double crawlSpeed(double hp, double maxHP);
    static double gooInterval(double hp, double maxHP);
    static double woundLevel(double hp);
    static double headingFor(int index);
    // Whether a volley may be laid here, crawling with that rotation toward
    // growing (positive) or shrinking coordinates.
    static bool inEggZone(double rotation, bool towardGrowing, eng::Vec2 at);

    // ---- what the level, its dialogue view and its animations call ----------------------
    void childDied(eng::Node* monster) override;
    eng::Node* slimeVision() const override { return get_node("vision"); }
    void doneSpeaking() override;
    bool callTag(const std::string& tag) override;
    void showName();
    void hideName();
    void showDialogue();
    void makeProne();
    void spawnEgg();
    void roar();
    void die();
    void eat();
    void specialVision();
    void specialMove();
    // Something's area entered the mouth.
    void mouthTouched(eng::Node* area);
    // One of the player's areas entered the spikes.
    void spikesTouched(eng::Node* area);

    // ---- queries ---------------------------------------------------------------------------
    double hp() const { return hp_; }
    bool dead() const override { return dead_; }
    bool talking() const { return talking_; }
    bool eating() const { return eating_; }
    bool visioning() const { return visioning_; }
    bool prone() const { return prone_; }
    int monsterCount() const { return monsterCount_; }
    int spawnedAt() const { return spawnedAt_; }
    double introTime() const { return introAnimTime_; }
    size_t slimeCount() const { return slimes_.size(); }
    // Its slime blobs read and reset it.
    double timeSinceSlime() const override { return timeSinceSlime_; }
    void timeSinceSlime(double t) override { timeSinceSlime_ = t; }
    sight::Vision* feeler(int i) const;

    // ---- scene file ------------------------------------------------------------------------
    bool answers_method(const std::string& name) const override;
    void call_method(const std::string& name) override;
    std::vector<std::string> required_nodes() const override;
    // What it asks of the arena's file.
    static BossNeeds needs();
    // Loads the body and its animations; false (faults listed) when the file
    // is faulty or its "intro" never opens the talk, which would stall the fight.
    bool fill(const std::string& file, std::vector<std::string>* faults = nullptr);
    bool fillFromText(const std::string& text, const std::string& label, std::vector<std::string>* faults = nullptr);

    void _ready() override;
    void _physics_process(double delta) override;

private:
    void enterScene();
    void intro(double delta);
    void eggVolley();
    double respawnScan();
    void respawn(int notAt);
    void crawl(double delta, double nearest);
    void laySlime();
    void visionStep(double delta);
    void throwUp();
    void scaleFeelers(double scale);
    void setFeelers(bool on);
    void setWounds(double level);
    void setZoom(double z);
    void rescaleLight();
    eng::AnimationPlayer* anim() const;
    eng::Node2D* levelPart(const std::string& path) const;

    double hp_ = kMaxHP;
    double maxHP_ = kMaxHP;
    bool dead_ = false;
    bool talking_ = false;
    double introAnimTime_ = 0.0;
    bool introRoar_ = false;
    bool eating_ = false;
    double timeEating_ = 0.0;
    bool visioning_ = false;
    double visionCounter_ = 0.0;
    bool prone_ = false;
    double roaringTime_ = 100.0;
    double timeSinceEgg_ = 5.0;
    double eggSpawnDelay_ = 6.0;
    double timeSinceShotEggs_ = 1000.0;
    int monsterCount_ = 0;
    double lastRespawned_ = 0.0;
    int spawnedAt_ = -1;
    double timeSinceSlime_ = 0.0;
    int slimeToggle_ = 0;
    std::vector<eng::NodeRef<eng::Node2D>> slimes_;  // newest first
    // The fight's own draws: re-entries, goo holes, dagger spots.
    eng::Rng rng_;
};

}  // namespace bosses
