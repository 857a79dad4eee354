#include "state/game_state.hpp"

#include <cmath>

namespace state {

namespace {
// Lives beyond the hundredth add their dashes to the hundredth sequence.
constexpr size_t kMaxLives = 100;
constexpr size_t kMaxSequences = 500;
}  // namespace

void GameState::addDashPoint(eng::Vec2 s, eng::Vec2 e) {
    if (dashHistory.empty()) dashHistory.emplace_back();
    if (dashHistory.size() < kMaxSequences) dashHistory.back().push_back(DashRecord{s, e});
}

void GameState::addDashReset() {
    if (dashHistory.size() < kMaxLives) dashHistory.emplace_back();
}

double angle_to_angle(double from, double to) {
    double d = std::fmod(to - from + eng::PI, eng::TAU);
    if (d < 0) d += eng::TAU;
    return d - eng::PI;
}

}  // namespace state
