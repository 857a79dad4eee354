/*
 * Picks the eyes a boss opens each turn: turn closes them all, then opens either every eye on a
 * lucky draw or up to maxEyes different ones at random.
 */
#include "bosses/eye_turns.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/boss_eye.hpp"

namespace bosses {

// 110 gives floor(40 / 20) = 2; 30 would give 6 and is held to 4.
int EyeTurns::eyesFor(double hp) { return std::min(4, int(std::floor((150.0 - hp) / 20.0))); }

int EyeTurns::allEyesOdds(double hp, double maxHP) {
    if (maxHP <= 0.0) return 0;
    const double share = hp / maxHP;
    if (share <= 0.25) return 2;
    if (share <= 0.5) return 3;
    return 0;
}

void EyeTurns::closeAll(const std::vector<BossEye*>& eyes) {
    for (BossEye* e : eyes) e->close();
}

bool EyeTurns::turn(const std::vector<BossEye*>& eyes, double hp, double maxHP, int maxEyes, eng::Rng& rng) {
    closeAll(eyes);
    if (int odds = allEyesOdds(hp, maxHP); odds > 0 && rng.randi_below(odds) == 0) {
        for (BossEye* e : eyes) e->open();
        return true;
    }
    // Distinct eyes, never more than the head holds.
    const int want = std::min<int>(maxEyes, int(eyes.size()));
    std::vector<bool> open(eyes.size(), false);
    // Repeated draws are thrown away; want never exceeds the eye count, so this ends.
    for (int opened = 0; opened < want;) {
        const size_t i = rng.randi_below(int64_t(eyes.size()));
        if (open[i]) continue;
        open[i] = true;
        eyes[i]->open();
        ++opened;
    }
    return false;
}

}  // namespace bosses
