#pragma once
// The hand-made level with the real player in it (the game's kinds are
// registered for every whole-scene test).
#include "level/level_fixture_base.hpp"
#include "player/player.hpp"

namespace lvltest {
using LevelFixture = LevelFixtureOf<player::Player>;
}
