#pragma once
// The blood effect ("Scenes/splatter"): a burst throws its 22 blood and 10
// gut sprites out from its origin, where they land and stay; ten gore
// pieces fly as rigid bodies; a sprite landing on a wall stains it. It can
// squirt droplets for a second. It works only while on screen; off it, it
// sleeps until the view comes near.
#include <optional>
#include <vector>

#include "engine/node2d.hpp"
#include "engine/tile_map.hpp"
#include "engine/visibility_notifier.hpp"
#include "game/effect_api.hpp"
#include "state/pools.hpp"
#include "world/props/props_common.hpp"

namespace world {

class BloodDrop;

class Splatter : public eng::Node2D, public game::SplatterApi, public eng::ViewSleeper {
public:
    static constexpr int kBloodCount = 22;
    static constexpr int kGutCount = 10;
    static constexpr int kGoreChunks = 10;
    static constexpr int kSquirtPool = 20;
    static constexpr double kFarAway = 2000.0;
    static constexpr double kLanded = 5.0;
    static constexpr double kOnScreenMargin = 200.0;

    Splatter();

    void speed(double v) override { speed_ = v; }
    void splatterDistance(double v) override { splatterDistance_ = v; }
    void splatterMin(double v) override { splatterMin_ = v; }
    void noDirection(bool v) override { noDirection_ = v; }
    void splatterFile(const std::string& v) override { splatterFile_ = v; }

    // Settings.
    bool hasGuts = true;
    eng::Color bloodColor;
    eng::Vec2 squirtScale{0.4, 0.4};
    int bloodZIndex = -999;
    double splatterTimeMax = 0.0, splatterTime = 0.0, gutTime = 0.0;
    int splattersPerLoop = 12;

    // State.
    bool splattering = false;
    int c = 0;
    double maxX = 99999.0;
    bool squirting = false;
    double squirtTime = 1.0;
    double resetTime = 100.0;
    bool onScreen = false;
    bool sparksShown = true;
    bool sparksEmitting = false;

    void splatter(bool effects = true) override;
    void squirt() override;
    void reset() override { resetTime = 1.0; }
    void resetImmediate() override;
    void recalcSpeeds() override;

    BloodDrop* sprite(int number) const;  // 1..22 blood, 23..32 guts
    size_t inFlight() const { return flights_.size(); }
    size_t droplets() const { return squirts_.size(); }
    size_t burstSprites() const { return monitored_.size(); }
    // Whether the effect counts as on screen; a test may fix it.
    std::optional<bool> forceOnScreen;

    void _ready() override;
    void _physics_process(double delta) final;
    void _enter_tree() override;
    void _exit_tree() override;

protected:
    void placement_marked() override { placement_moved(*this); }
    void view_met() override;
    void sleep_if_unseen(const eng::Rect2& view) override;

private:
    struct Flight {
        int number;
        eng::Vec2 landing;  // world
    };
    struct Squirt {
        eng::NodeRef<BloodDrop> drop;
        double lifetime;
        eng::Vec2 velocity;
    };
    bool computeOnScreen() const;
    void leaveScreen();
    void sleepOffScreen();
    void clear(bool showSparks);
    void burstStep(double dt);
    void throwOne(eng::Rng& r, int spread);
    BloodDrop* takeDroplet();
    eng::TileMap* walls_ = nullptr;
    eng::NodeRef<eng::Node> level_;
    std::vector<Flight> flights_;
    std::vector<eng::NodeRef<BloodDrop>> monitored_;
    std::vector<Squirt> squirts_;
    state::Pool squirtPool_;
    double speed_ = 1.0;
    double splatterDistance_ = 300.0;
    double splatterMin_ = 0.0;
    bool noDirection_ = false;
    std::string splatterFile_;
};

}  // namespace world
