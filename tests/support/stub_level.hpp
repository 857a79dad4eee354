#pragma once
// A level for tests: every operation of game::LevelApi answers neutrally and
// its children are found by path. A test's own fake derives from it and
// overrides what it records.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/node2d.hpp"
#include "game/level_api.hpp"

struct StubLevel : eng::Node2D, game::LevelApi {
    explicit StubLevel(std::string name = "level") : eng::Node2D(std::move(name)) {}
    void addMonster() override {}
    void removeMonster() override {}
    void childDied(eng::Node*) override {}
    void alert() override {}
    void addSouls(int, eng::Vec2, int, eng::Vec2) override {}
    std::unique_ptr<eng::Node> getItemFromRand(std::optional<int>) override { return nullptr; }
    std::unique_ptr<eng::Node> getPremiumItemFromRand(std::optional<int>) override { return nullptr; }
    void playerCaught() override {}
    void bossDefeated() override {}
    void victory() override {}
    void slightPause(bool) override {}
    void reset() override {}
    void reload() override {}
    void pickedUpItem(eng::Node*) override {}
    void useItem() override {}
    void throwItem(const std::string&) override {}
    void dropItem() override {}
    void exitAimMode() override {}
    void enterAimerMode(eng::Node*) override {}
    void exitAimerMode() override {}
    void actionButton() override {}
    void byTrapSwitch(eng::Node*) override {}
    void leftSwitch() override {}
    void explode(eng::Vec2) override {}
    void makeDustCloud(eng::Vec2) override {}
    bool isRegularWall(int t) const override { return theme.isRegularWall(t); }
    bool isRoundedCorner(int t) const override { return theme.isRoundedCorner(t); }
    bool any_tile_at_pos(eng::Vec2) const override { return false; }
    bool door_tile_at_pos(eng::Vec2) const override { return false; }
    void resetMusic() override {}
    void resetMusicVolume() override {}
    eng::Node* levelChild(const std::string& path) override { return get_node(path); }
};
