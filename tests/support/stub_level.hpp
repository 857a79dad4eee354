/*
 * Answers level queries from public fields and from named children, so a test shapes a level by
 * filling in fields and attaching nodes. The hand-over calls append to lists or clear a reference,
 * and the same fields serve both the code under test and the test's own checks. Commands with
 * empty bodies change nothing, so state moves only when a test or one of those few recording calls
 * writes it. Tile classification goes to the theme record, while the position queries give a fixed
 * answer.
 */
#pragma once
// A level for tests: every operation of game::LevelApi answers neutrally and
// its children are found by path. A test's own fake derives from it and
// overrides what it records.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/audio_player.hpp"
#include "engine/node2d.hpp"
#include "engine/tile_map.hpp"
#include "game/boss_api.hpp"
#include "game/mother_api.hpp"
#include "game/overlay_api.hpp"
#include "game/level_api.hpp"

// It is a real node as well as the level interface, since the layer getters look up children
// relative to this node. Those children must be attached here, under the names the getters ask
// for.
struct StubLevel : eng::Node2D, game::LevelApi {
    explicit StubLevel(std::string name = "level") : eng::Node2D(std::move(name)) {}

    // What a test sets up and reads back.
    game::NodeList monsters, boxes, playerTraps, doors, bumpers, destroyOnReset, items, explosions;
    // The getters hand out raw pointers taken from these references at the moment of the call, so
    // changing a reference shows in the next query.
    eng::NodeRef<eng::Node2D> currentItem, bufferedItem, aimer;
    eng::NodeRef<eng::Node> shopkeeper;
    bool aimMode = false;
    std::optional<eng::Color> lightColor;
    int currentRoomMonsters = 0;
    // Read only through bossDying(), which is true for a value above zero: 0.0 means no and 0.1
    // means yes. Nothing here counts it down, so a test ends the dying state by setting it back.
    double bossDeath = 0.0;
    bool isGameplay_ = true;
    bool freezeStart = false;
    // One record answers getTheme(), isRegularWall() and isRoundedCorner(), so a change to it
    // shifts all three together.
    gen::ThemeRecord theme;

    // The list getters return references to the fields themselves, not copies. A caller that keeps
    // one sees later changes by the test, and must not outlive the stub.
    const game::NodeList& getMonsters() const override { return monsters; }
    const game::NodeList& getBoxes() const override { return boxes; }
    const game::NodeList& getPlayerTraps() const override { return playerTraps; }
    const game::NodeList& getDoors() const override { return doors; }
    const game::NodeList& getBumpers() const override { return bumpers; }
    eng::Node2D* getCurrentItem() const override { return currentItem.get(); }
    bool isAimMode() const override { return aimMode; }
    eng::Node2D* getAimer() const override { return aimer.get(); }
    eng::Node* getShopkeeper() const override { return shopkeeper.get(); }
    std::optional<eng::Color> getLightColor() const override { return lightColor; }
    bool bossDying() const override { return bossDeath > 0.0; }
    bool isGameplay() const override { return isGameplay_; }
    bool startFrozen() const override { return freezeStart; }
    const gen::ThemeRecord& getTheme() const override { return theme; }
    // Only records the node: the empty reset() below neither frees what is listed nor empties the
    // list. Handing over the same node twice leaves two entries.
    void freeOnReset(eng::Node* made) override { destroyOnReset.emplace_back(made); }
    void addItem(eng::Node* pickup) override { items.emplace_back(pickup); }
    void addExplosion(eng::Node* explosion) override { explosions.emplace_back(explosion); }
    // Clears the buffer only when it holds this very pickup, so forgetting some other item leaves
    // the buffered one in place. currentItem is not touched.
    void forgetBufferedItem(eng::Node* pickup) override {
        if (bufferedItem.get() == pickup) bufferedItem.reset();
    }
    void addMonster() override {}
    void removeMonster() override {}
    void childDied(eng::Node*) override {}
    void alert() override {}
    void addSouls(int, eng::Vec2, int, eng::Vec2) override {}
    // Both random draws yield an empty pointer whatever the argument, so a test that needs an item
    // to appear must override them.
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
    // False even where the "Walls" child has a tile at that point. A test whose code depends on
    // tiles being found by position must override this.
    bool any_tile_at_pos(eng::Vec2) const override { return false; }
    bool door_tile_at_pos(eng::Vec2) const override { return false; }
    void resetMusic() override {}
    void resetMusicVolume() override {}
    // Each getter below looks its child up by name at every call and stores nothing, so a fake may
    // be attached after the level is built. A fake found through an interface type has to be a
    // node too, as it must sit in the tree.
    game::OverlayApi* overlay() const override { return get_node_as<game::OverlayApi>("static"); }
    game::BossApi* boss() const override { return get_node_as<game::BossApi>("boss"); }
    game::MotherArmControllerApi* armController() const override {
        return get_node_as<game::MotherArmControllerApi>("armController");
    }
    eng::Node2D* playerNode() const override { return get_node_as<eng::Node2D>("Player"); }
    game::StartGateApi* startGate() const override { return get_node_as<game::StartGateApi>("beginning"); }
    eng::TileMap* walls() const override { return get_node_as<eng::TileMap>("Walls"); }
    eng::Node2D* floor() const override { return get_node_as<eng::Node2D>("Floor"); }
    eng::Node2D* container() const override { return get_node_as<eng::Node2D>("container"); }
    eng::Node2D* decos() const override { return get_node_as<eng::Node2D>("decos"); }
    eng::Node2D* torchContainer() const override { return get_node_as<eng::Node2D>("torchcontainer"); }
    eng::AudioPlayer* music() const override { return get_node_as<eng::AudioPlayer>("music"); }
    eng::Node2D* grain() const override { return get_node_as<eng::Node2D>("grain"); }
    eng::AudioPlayer* staticNoise() const override { return get_node_as<eng::AudioPlayer>("staticNoise"); }
    eng::AudioPlayer* staticNoise2() const override { return get_node_as<eng::AudioPlayer>("staticNoise2"); }
    eng::Node* spawnCharacter() const override {
        // The first path that resolves wins, and direct children come before those under
        // "abovecontainer2". With both "npc" and "abovecontainer2/sknpc" present, the answer is
        // "npc".
        for (const char* p : {"sknpc", "npc", "abovecontainer2/sknpc", "abovecontainer2/npc"})
            if (eng::Node* n = get_node(p)) return n;
        return nullptr;
    }
};
