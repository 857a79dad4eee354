#pragma once
// The replay of the previous level's dashes on the loading screen: every
// recorded dash drawn one after another as a growing streak, the whole
// pattern fitted into the middle of the view (one uniform scale, centred),
// the streaks of lives that ended in death turning red when the next life's
// dashes begin, and a ripple at the end of the last dash. The owner (the
// loading screen) starts it and is told 4.5 s after the end through `onDone`.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/node2d.hpp"
#include "engine/view_scaler.hpp"
#include "game/player_api.hpp"
#include "state/game_state.hpp"

namespace eng {
class AudioPlayer;
class AnimationPlayer;
class Sprite;
}  // namespace eng

namespace player {

class TrailGlow;

class DashHistoryReplay : public eng::Node2D, public game::DashReplayApi {
public:
    explicit DashHistoryReplay(std::string name = "dashHistory");
    std::string get_class() const override { return "dashHistory"; }


    static constexpr double FIT = 400.0;       // the wide pattern's width
    static constexpr double TALL_FIT = 600.0;  // the tall pattern's height
    static constexpr double REPORT_AFTER = 4.5;

    double timePerDash = 0.1;
    double timeOnDash = 0.0;
    int currentDashReset = 0;
    int currentDashPoint = 0;
    eng::NodeRef<TrailGlow> trailGlow;
    std::vector<eng::NodeRef<TrailGlow>> trails;
    double left = 999999, right = -999999, top = 999999, bottom = -999999;
    double horizScale = 0.0, vertScale = 0.0;
    double scaleFactor = 1.0;
    double dashWidth = 4.0;
    std::optional<eng::Vec2> lastEnd;
    double doneFor = 0.0;
    // The view the drawing is fitted into.
    eng::Vec2 viewSize = eng::kBaseViewSize;

    // The history to replay; by default the global dash history, read on ready.
    void setHistory(History h) override {
        history_ = std::move(h);
        ownHistory_ = true;
    }
    const History& history() const { return history_; }
    bool done() const override { return done_; }
    void start() override { done_ = false; }
    // Told once, 4.5 s after the replay ended (the owner's dashHistoryDone).
    void onDone(std::function<void()> told) override { onDone_ = std::move(told); }

    void _ready() override;
    void _process(double delta) override;
    // Fits the recorded points into the view.
    void fit() override;
    void stopSound() override;
    // A world point of the history drawn on the view.
    eng::Vec2 fitted(eng::Vec2 world) const;
    void makeAllTrailsRed();

    eng::Sprite* shockwave() const { return shockwave_; }
    eng::AudioPlayer* scratch() const { return scratch_; }
    eng::AnimationPlayer* animation() const { return anim_; }

private:
    bool done_ = true;
    std::function<void()> onDone_;
    History history_;
    bool ownHistory_ = false;
    // One uniform scale and the offsets that centre the pattern.
    double uniform_ = 1.0;
    eng::Vec2 origin_;
    eng::AudioPlayer* scratch_ = nullptr;
    eng::Sprite* shockwave_ = nullptr;
    eng::AnimationPlayer* anim_ = nullptr;
};

}  // namespace player
