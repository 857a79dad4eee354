#pragma once
// The first arena boss's attack: its eyes open in turns. The weaker the
// boss, the more eyes a turn opens, and below half its health a turn may
// open them all. The draws come from the boss's own stream.
#include <vector>

#include "engine/rng.hpp"

namespace bosses {

class BossEye;

class EyeTurns {
public:
    // Eyes opened per turn at that health: one above 110, then one more for
    // every 20 points lost, four at most.
    static int eyesFor(double hp);
    // The odds (1 in n) that a turn opens every eye; 0 for never.
    static int allEyesOdds(double hp, double maxHP);

    // A new turn: every eye closes, then the turn's eyes open (telegraphed).
    // True when the turn opened them all as its special.
    static bool turn(const std::vector<BossEye*>& eyes, double hp, double maxHP, int maxEyes, eng::Rng& rng);
    static void closeAll(const std::vector<BossEye*>& eyes);
};

}  // namespace bosses
