#pragma once
// A level for tests of its neighbours: the level interface over a plain
// node, the layers and pools reached by name, a theme of the biome given,
// and counts of what was asked of it.
#include <memory>
#include <string>

#include "levelgen/theme.hpp"
#include "state/pools.hpp"
#include "stub_level.hpp"

class FakeLevel : public StubLevel, public state::PoolHolder {
public:
    FakeLevel() = default;
    std::string get_class() const override { return "Level"; }
    std::string get_name() const override { return "level"; }

    state::PoolSet pools;
    state::PoolSet& poolSet() override { return pools; }
    game::NodeList& trailGlowPool = pools[state::PoolKind::TrailGlow];
    game::NodeList& sanityPtsPool = pools[state::PoolKind::SanityPts];
    game::NodeList* poolByName(const std::string& field) override { return pools.byField(field); }

    void setLevelHadLoader(bool /*on*/) {}  // it readies itself either way
    void setThemeVars(int biome) { gen::setThemeVars(theme, biome); }
    eng::Node2D* overlayPart(const std::string& path) const {
        eng::Node* o = get_node("static");
        return o ? o->get_node_as<eng::Node2D>(path) : nullptr;
    }

    int caught = 0, reloads = 0, pauses = 0, throws = 0, musicResets = 0, loudMusic = 0, savePointExits = 0;
    game::Kill lastKill;

    void addMonster() override { ++currentRoomMonsters; }
    void removeMonster() override { --currentRoomMonsters; }
    void playerCaught() override { playerCaught(game::Kill{}); }
    void playerCaught(const game::Kill& how) override {
        ++caught;
        lastKill = how;
    }
    void slightPause(bool) override { ++pauses; }
    void reload() override { ++reloads; }
    void throwItem(const std::string&) override { ++throws; }
    void exitAimMode() override { aimMode = false; }
    void resetMusic() override { ++musicResets; }
    void makeMusicLoud() override { ++loudMusic; }
    void exitSavePoint() override { ++savePointExits; }
};

