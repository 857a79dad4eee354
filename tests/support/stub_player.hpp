#pragma once
// A player for tests: every operation of game::PlayerApi answers neutrally.
// A test's own fake derives from it and overrides what it records.
#include <optional>
#include <string>
#include <utility>

#include "engine/node2d.hpp"
#include "game/player_api.hpp"

struct StubPlayer : eng::Node2D, game::PlayerApi {
    explicit StubPlayer(std::string name = "Player") : eng::Node2D(std::move(name)) {}
    std::string get_class() const override { return "Player"; }
    void die(const game::Kill&) override {}
    void drainSanity() override {}
    void hit(bool, bool, std::optional<eng::Vec2>) override {}
    void killed(eng::Node*) override {}
    void execute(eng::Node*) override {}
    bool is_dashing() const override { return false; }
    bool is_turning() const override { return false; }
    bool is_walking() const override { return false; }
    bool is_slowTime() const override { return false; }
    bool willHitEnemy(eng::Node*) const override { return false; }
    void inSmoke() override {}
    void outSmoke() override {}
    void inGas() override {}
    void outGas() override {}
    void freezeInput(bool, bool) override {}
    void unfreezeInput(bool, bool) override {}
    void hideUI(bool) override {}
    void resetJoystick() override {}
    void turnOnLight() override {}
    void turnOffLight() override {}
    eng::Vec2 worldPosition() const override { return get_global_position(); }
    double worldRotation() const override { return get_global_rotation(); }
};
