#pragma once
// A player for tests of his neighbours: the player interface over a plain
// node, every call counted or harmless. Tests set his fields directly.
#include <string>
#include <vector>

#include "engine/audio_player.hpp"
#include "engine/camera.hpp"
#include "stub_player.hpp"

struct FakePlayer : StubPlayer {
    explicit FakePlayer(std::string name = "Player") : StubPlayer(std::move(name)) {}

    int deaths = 0, hits = 0, freezes = 0, unfreezes = 0, kills = 0, resets = 0, afterimagesOff = 0;
    int hitMarks = 0, slowDrainStops = 0;
    double lightReach = 0.0, lightBoost = 0.0;
    game::Kill lastKill;
    bool dashing = false;

    void die(const game::Kill& k = {}) override {
        ++deaths;
        lastKill = k;
        dead = true;
    }
    void hit(bool, bool, std::optional<eng::Vec2>) override { ++hits; }
    void killed(eng::Node*) override { ++kills; }
    bool is_dashing() const override { return dashing && !dead; }
    // The level's tests give him a camera and footsteps as children.
    eng::Camera2D* camera() const override { return get_node_as<eng::Camera2D>("camera"); }
    void stopSounds() override {
        if (auto* a = get_node_as<eng::AudioPlayer>("audio")) a->stop();
    }
    bool hasSounds() const override { return get_node_as<eng::AudioPlayer>("audio") != nullptr; }
    void freezeInput(bool, bool) override {
        ++freezes;
        freeze = true;
    }
    void unfreezeInput(bool, bool) override {
        ++unfreezes;
        freeze = false;
    }
    void turnOffAfterimages() override { ++afterimagesOff; }
    void showHitMark() override { ++hitMarks; }
    void stopSlowDrain() override {
        ++slowDrainStops;
        slowDrainSanity_ = false;
    }
    void arenaLight(double reach, double boost) override {
        lightReach = reach;
        lightBoost = boost;
    }
    void reset() override {
        ++resets;
        dead = false;
    }
};
