#pragma once
// A level for tests of its neighbours: the level interface over a plain
// node, the layers and pools reached by name, a theme of the biome given,
// and counts of what was asked of it.
#include <memory>
#include <string>

#include "engine/node2d.hpp"
#include "game/level_api.hpp"
#include "level/generator/theme.hpp"
#include "state/pools.hpp"

class FakeLevel : public eng::Node2D, public game::LevelApi, public state::PoolHolder {
public:
    FakeLevel() : eng::Node2D("level") {}
    std::string get_class() const override { return "Level"; }
    std::string get_name() const override { return "level"; }

    state::PoolSet pools;
    state::PoolSet& poolSet() override { return pools; }
    game::NodeList& trailGlowPool = pools[state::PoolKind::TrailGlow];
    game::NodeList& sanityPtsPool = pools[state::PoolKind::SanityPts];
    game::NodeList* poolByName(const std::string& field) override { return pools.byField(field); }

    bool levelHadLoader = true;
    void setThemeVars(int biome) { gen::setThemeVars(theme, biome); }
    eng::Node2D* overlayPart(const std::string& path) const {
        eng::Node* o = get_node("static");
        return o ? o->get_node_as<eng::Node2D>(path) : nullptr;
    }

    int caught = 0, reloads = 0, pauses = 0, throws = 0, musicResets = 0, loudMusic = 0, savePointExits = 0;
    game::Kill lastKill;

    void addMonster() override { ++currentRoomMonsters; }
    void removeMonster() override { --currentRoomMonsters; }
    void childDied(eng::Node*) override {}
    void alert() override {}
    void addSouls(int, eng::Vec2, int, eng::Vec2) override {}
    std::unique_ptr<eng::Node> getItemFromRand(std::optional<int>) override { return nullptr; }
    std::unique_ptr<eng::Node> getPremiumItemFromRand(std::optional<int>) override { return nullptr; }
    void playerCaught() override { playerCaught(game::Kill{}); }
    void playerCaught(const game::Kill& how) override {
        ++caught;
        lastKill = how;
    }
    void bossDefeated() override {}
    void victory() override {}
    void slightPause(bool) override { ++pauses; }
    void reset() override {}
    void reload() override { ++reloads; }
    void pickedUpItem(eng::Node*) override {}
    void useItem() override {}
    void throwItem(const std::string&) override { ++throws; }
    void dropItem() override {}
    void exitAimMode() override { aimMode = false; }
    void enterAimerMode(eng::Node*) override {}
    void exitAimerMode() override {}
    void actionButton() override {}
    void byTrapSwitch(eng::Node*) override {}
    void leftSwitch() override {}
    void explode(eng::Vec2) override {}
    void makeDustCloud(eng::Vec2) override {}
    bool isRegularWall(int tile) const override { return theme.isRegularWall(tile); }
    bool isRoundedCorner(int tile) const override { return theme.isRoundedCorner(tile); }
    bool any_tile_at_pos(eng::Vec2) const override { return false; }
    bool door_tile_at_pos(eng::Vec2) const override { return false; }
    void resetMusic() override { ++musicResets; }
    void resetMusicVolume() override {}
    void makeMusicLoud() override { ++loudMusic; }
    void exitSavePoint() override { ++savePointExits; }
    eng::Node* levelChild(const std::string& path) override { return get_node(path); }
};

