#pragma once
// The rain (the level's child "rain"): wet spells of 30 s alternate with dry
// spells of 30 to 59 s; while it rains, splashes land on the free floor
// around the player, sheets of rain cover the view and the rain's sound fades
// in, and out again when it stops. The level keeps it under the player.
#include <array>

#include "engine/audio_player.hpp"
#include "engine/node2d.hpp"
#include "engine/particles.hpp"
#include "game/ambience_api.hpp"

namespace world {

// One sheet of falling rain over the view.
class RainSheet : public eng::Node2D {
public:
    RainSheet(std::string name, int seed) : eng::Node2D(std::move(name)), seed_(seed) {}
    std::string get_class() const override { return "RainSheet"; }
    static constexpr int STREAKS = 28;
    static constexpr eng::Vec2 HALF{260, 470};  // px around the player
    void _process(double delta) override { time_ += delta; }
    void draw(eng::DrawList& list) override;

private:
    int seed_;
    double time_ = 0.0;
};

class Rain : public eng::Node2D, public game::RainApi {
public:
    Rain();
    std::string get_class() const override { return "rain"; }
    double time_to_be_active() const { return time_to_be_active_; }
    void time_to_be_active(double v) override { time_to_be_active_ = v; }
    double time_to_be_inactive() const { return time_to_be_inactive_; }
    void time_to_be_inactive(double v) override { time_to_be_inactive_ = v; }
    bool active() const override { return active_; }

    // ---- tunables ----
    double time_between_drops = 0.02;
    static constexpr double DRY_BASE = 30.0;   // s of a dry spell, plus 0..29
    static constexpr int DRY_EXTRA = 30;
    static constexpr int DROP_TRIES = 10;
    static constexpr int SPREAD_X = 200, SPREAD_Y = 600;  // px either way
    static constexpr double SILENT_DB = -30.0;

    bool started = false;
    double active_for = 0.0;
    double inactive_for = 0.0;
    double cur_time = 0.0;

    void start() override;
    void activate() override;
    void deactivate() override;
    void setFirstDrySpell(int seconds) override { firstDry_ = seconds; }

    void _physics_process(double delta) override;

    eng::AudioPlayer* sound() const { return sound_; }
    RainSheet* sheet(int i) const { return sheets_[size_t(i)]; }
    eng::Particles2D* emitter(int i) const { return emitters_[size_t(i)]; }

private:
    eng::Node* level();
    void dropOne(eng::Node* level);

    std::array<eng::Particles2D*, 4> emitters_{};
    std::array<RainSheet*, 4> sheets_{};
    eng::AudioPlayer* sound_ = nullptr;
    eng::NodeRef<eng::Node> level_;
    int firstDry_ = -1;
    double time_to_be_active_ = 30.0;
    double time_to_be_inactive_ = 30.0;
    bool active_ = false;
};

}  // namespace world
