#pragma once
// The room the monster benchmarks run in: 14 x 40 cells with a few pillars.
#include "../../tests/support/room_fixture.hpp"

namespace benchsupport {

inline void pillars(room::Room& r) {
    for (int y = 8; y < 40; y += 9)
        for (int x = 3; x < 11; x += 6) {
            r.wall(x, y);
            r.wall(x + 1, y);
            r.wall(x, y + 1);
            r.wall(x + 1, y + 1);
        }
}

}  // namespace benchsupport
