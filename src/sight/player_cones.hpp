#pragma once
// The player's two cones, ready to hang under him: his light ("vision"),
// which hugs walls and corners, lights what it touches and catches nothing,
// and his green aim cone ("aimVision"). Both open along his local -x, away
// from the wall he clings to.
#include <memory>

#include "sight/vision.hpp"

namespace sight {

std::unique_ptr<Vision> makePlayerLight(double reach = 260.0);
std::unique_ptr<Vision> makeAimCone(double reach = 200.0);

}  // namespace sight
