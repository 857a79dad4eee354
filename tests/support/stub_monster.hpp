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

    // Tests set the state a real monster keeps for itself.
    using game::MonsterApi::aboutToDie_;
    using game::MonsterApi::active_;
    using game::MonsterApi::alertable_;
    using game::MonsterApi::alerted_;
    using game::MonsterApi::dead_;
    using game::MonsterApi::flying_;
    using game::MonsterApi::isEnemy_;
    using game::MonsterApi::protected_;
    using game::MonsterApi::shockable_;
    using game::MonsterApi::stuck_;
};
