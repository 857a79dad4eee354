#pragma once
// The level's own tests: the hand-made level with a fake player in it.
#include "level/level_fixture_base.hpp"
#include "support/fake_player.hpp"

namespace lvltest {
using LevelFixture = LevelFixtureOf<FakePlayer>;
}
