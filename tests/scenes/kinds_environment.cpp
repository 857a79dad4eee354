// Whole-scene tests run with the game's kinds registered, as main does
// before the first scene: the level makes its player, the loading screen its
// replay, by scene name.
#include <gtest/gtest.h>

#include "app/game_setup.hpp"

namespace {

class GameKinds : public ::testing::Environment {
public:
    void SetUp() override { cling::register_kinds(); }
};

const ::testing::Environment* const kKinds = ::testing::AddGlobalTestEnvironment(new GameKinds);

}  // namespace
