#pragma once
// The fixture room of the trap tests (see trap_room.hpp).
#include <gtest/gtest.h>

#include "trap_room.hpp"

namespace traptest {

struct Room : ::testing::Test, TrapRoom {
    void SetUp() override { setUp(); }
    void TearDown() override { tearDown(); }
};

}  // namespace traptest
