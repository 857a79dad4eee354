#pragma once
// The floor trap: one behaviour behind the fire grate, the spike plate and
// the saw, and, with `moves` set, the movers that glide along a wall (the
// wall tank and the wall platform the player rides). Kills what touches it
// while on; switched by doors, levers, rows, bosses and its own priming.
#include <string>
#include <vector>

#include "engine/node2d.hpp"
#include "game/object_api.hpp"
#include "game/trap_api.hpp"
#include "world/traps/trap_kit.hpp"

namespace world {

class FloorTrap : public eng::Node2D, public game::TrapApi, public game::PlacedApi, public game::RideableApi {
public:
    enum class Look { Fire, Spikes, Saw, Tank, Platform };
    explicit FloorTrap(Look look = Look::Fire);
    std::string get_class() const override { return game::kind::Trap; }
    bool active() const override { return active_; }
    int trapID() const override { return trapID_; }

    // ---- settings (per scene) ----
    bool playSoundOnEnd = false;
    bool fall = false;
    bool burn = false;
    bool saw = false;
    bool lethal = true;
    bool activateOnStart = false;
    bool affectsMonsters = true;
    bool moves = false;
    double speed = 50.0;
    static constexpr double kSpeedJitter = 15.0;
    static constexpr double kPrimeTime = 0.5;   // the "prime" animation
    static constexpr double kDbPerPx = 1.0 / 17.0;
    static constexpr uint32_t kArmedLayer = 1;
    static constexpr uint32_t kArmedMask = 4097;
    static constexpr uint32_t kAvoidLayer = 1025;

    // ---- state ----
    bool playEffect = true;
    double autoShutoff = 0.0;
    bool movingUp = false;
    std::string mode = "default";
    uint64_t stuckDashHash() const { return stuckDashHash_; }
    bool hasPrime = true;   // the scene carries the "prime" animation
    bool glider = false;    // a saw track's gliding saw
    bool bottomHidden = false;
    bool stretchedTop = false;
    bool effectOn = false;
    bool spriteRunning = false;
    bool spriteBackwards = false;
    bool priming() const { return primeLeft_ > 0.0; }
    const std::vector<eng::NodeRef<eng::Node>>& watchList() const { return watch_.list(); }
    eng::Color middleTint{1.0f, 1.0f, 1.0f, 0.5f};
    Look look() const { return look_; }

    void activate() override;
    void unactivate() override;
    void reset() override;
    void stop();
    void primeAndActivate(double shutoff = 0.0) override;
    void burnBare() override {
        bottomHidden = true;
        playEffect = false;
    }
    void makeLeft();
    void makeRight();
    void makeCenter();
    // The player rides the platform: he stands on "stuckPos", turned with it.
    void stick() override;
    void unstuck() override;
    void stuckDashHash(uint64_t dash) override { stuckDashHash_ = dash; }
    std::optional<eng::Vec2> ridePoint() const override;
    std::optional<double> bodyRotation() const override { return std::nullopt; }
    void applyPlacement(const gen::PlacedObject& o) override;

    KillArea* killArea() const { return kill_; }
    eng::Area2D* avoidArea() const { return avoid_; }
    Flicker glow;
    bool glowVisible = false;

    void _ready() override;
    void _physics_process(double delta) override;
    void draw(eng::DrawList& dl) override;

private:
    game::Kill killCall();
    void contact(eng::Node* area);
    void glide(double delta);
    double baseDb_ = 0.0;
    double primeLeft_ = 0.0;
    bool drawnDirection_ = false, drawnSpeed_ = false;
    Look look_;
    KillArea* kill_ = nullptr;
    eng::Area2D* avoid_ = nullptr;
    eng::Area2D* ride_ = nullptr;
    eng::Node2D* ridePos_ = nullptr;
    uint64_t stuckDashHash_ = 0;
    LoopSound* audio_ = nullptr;
    WaitingVictims watch_;
    eng::Vec2 halfSize_;
    bool active_ = false;
    int trapID_ = kNoTrapId;
};

}  // namespace world
