#pragma once
// The rock crusher: two stone walls across a corridor that slam together,
// hold, grind apart and hold again, smashing what stands between them.
#include <string>
#include <vector>

#include "engine/node2d.hpp"
#include "game/object_api.hpp"
#include "game/prop_api.hpp"
#include "game/trap_api.hpp"
#include "world/traps/trap_kit.hpp"

namespace world {

class RockCrusher : public eng::Node2D,
                    public game::TrapApi,
                    public game::GapApi,
                    public game::TexturedApi,
                    public game::PlacedApi {
public:
    RockCrusher();
    std::string get_class() const override { return game::kind::Trap; }
    bool active() const override { return active_; }

    enum class STATE { Smashing, Retracting, SmashStill, RetractStill };
    double SMASH_STILL_TIME = 1.0;
    double RETRACT_STILL_TIME = 1.0;
    double smashSpeed = 123.0;
    double retractSpeed = 60.0;
    static constexpr double kShutX = 123.0;      // each wall's x when shut
    static constexpr double kMaxSpeed = 1700.0;
    static constexpr double kWallWidth = 250.0;
    static constexpr double kWallHeight = 120.0;
    static constexpr int kDrawZ = -1;  // the wall map draws at 0, the floor at -100
    static constexpr uint32_t kArmedLayer = 1;
    static constexpr uint32_t kArmedMask = game::layer::MONSTER_HIT | game::layer::PLAYER_BODY;

    STATE state = STATE::SmashStill;
    double smashTimer = 1.0, retractTimer = 1.0;
    double gap = 100.0;
    double restLeft = -kShutX, restRight = kShutX;
    std::string leftTexture, rightTexture, glowTexture;
    bool hasGlow = false;
    float glowAlpha = 0.0f;
    bool emitting = false;  // dust as the walls meet
    double lastSpeed = 0.0;  // the closing speed of the last step

    void setGap(double gap, std::optional<int> type = std::nullopt) override;
    void setTextures(const std::vector<std::string>& paths) override;
    void activate() override;
    void unactivate() override {}
    void reset() override;
    void stop();
    void applyPlacement(const gen::PlacedObject& o) override;

    eng::Node2D* leftWall() const { return left_; }
    eng::Node2D* rightWall() const { return right_; }
    // Distance between the walls' inner faces.
    double wallDistance() const;

    void _physics_process(double delta) override;
    void draw(eng::DrawList& dl) override;

private:
    void contact(eng::Node* area);
    void placeShapes();
    eng::Node2D* left_ = nullptr;
    eng::Node2D* right_ = nullptr;
    KillArea* kill_ = nullptr;
    LoopSound* scrape_ = nullptr;
    bool active_ = false;
};

}  // namespace world
