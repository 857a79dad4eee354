#pragma once
// A player for tests of his neighbours: the player interface over a plain
// node, every call counted or harmless. Tests set his fields directly.
#include <string>
#include <vector>

#include "engine/node2d.hpp"
#include "game/player_api.hpp"

struct FakePlayer : eng::Node2D, game::PlayerApi {
    explicit FakePlayer(std::string name = "Player") : eng::Node2D(std::move(name)) {}
    std::string get_class() const override { return "Player"; }

    int deaths = 0, hits = 0, freezes = 0, unfreezes = 0, kills = 0, resets = 0, afterimagesOff = 0;
    game::Kill lastKill;
    bool dashing = false;

    void die(const game::Kill& k = {}) override {
        ++deaths;
        lastKill = k;
        dead = true;
    }
    void drainSanity() override {}
    void hit(bool, bool, std::optional<eng::Vec2>) override { ++hits; }
    void killed(eng::Node*) override { ++kills; }
    void execute(eng::Node*) override {}
    bool is_dashing() const override { return dashing && !dead; }
    bool is_turning() const override { return false; }
    bool is_walking() const override { return false; }
    bool is_slowTime() const override { return false; }
    bool willHitEnemy(eng::Node*) const override { return false; }
    void inSmoke() override {}
    void outSmoke() override {}
    void inGas() override {}
    void outGas() override {}
    void freezeInput(bool, bool) override {
        ++freezes;
        freeze = true;
    }
    void unfreezeInput(bool, bool) override {
        ++unfreezes;
        freeze = false;
    }
    void hideUI(bool) override {}
    void resetJoystick() override {}
    void turnOnLight() override {}
    void turnOffLight() override {}
    void turnOffAfterimages() override { ++afterimagesOff; }
    eng::Vec2 worldPosition() const override { return get_global_position(); }
    double worldRotation() const override { return get_global_rotation(); }
    void reset() override {
        ++resets;
        dead = false;
    }
};
