#pragma once
// A monster for tests: the lifecycle of game::MonsterApi answers neutrally.
// A test's own fake derives from it and overrides what it records.
#include <string>
#include <utility>

#include "engine/node2d.hpp"
#include "game/types.hpp"
#include "game/monster_api.hpp"

struct StubMonster : eng::Node2D, game::MonsterApi {
    explicit StubMonster(std::string name = "monster") : eng::Node2D(std::move(name)) {}
    void activate() override {}
    void deactivate() override {}
    void reset() override {}
    void alert() override {}
    void die(const game::Kill&) override {}
};
