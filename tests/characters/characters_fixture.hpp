/*
 * Builds a one-level tree for each test, in which the level owns the overlay, the player and
 * whatever the test adds, while the test keeps plain pointers to them. SetUp points the engine at
 * an empty scratch folder before the level enters the tree, and TearDown lets go of the folder and
 * deletes it. A test writes its dialogue and sets the story first and adds its character
 * afterwards, because add() steps the tree at once. The stubs do little themselves: they note the
 * calls that reach them, and tests read those notes.
 */
#pragma once
// A small level for the talking kinds: a fake overlay that records its talk
// bubble, a fake player that can be set dashing, a fake level that hands
// out item pickups and records purchases, and dialogue files written to a
// scratch assets folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dialogue_view/view_fixture.hpp"
#include "engine/files.hpp"
#include "game/level_api.hpp"
#include "support/stepped_tree.hpp"
#include "support/stub_level.hpp"
#include "game/item_api.hpp"
#include "support/scratch_dir.hpp"

namespace chartest {

using viewtest::kStep;

struct Overlay : viewtest::FakeOverlay {
    std::vector<eng::Node*> hellos, goodbyes;
    // A weak handle, unlike the plain pointers in the two lists, which tests may compare but must
    // not follow once a character is freed.
    eng::NodeRef<eng::Node> currentNPC;
    void hello(eng::Node* n) override {
        hellos.push_back(n);
        currentNPC = n;
    }
    void goodbye(eng::Node* n) override {
        goodbyes.push_back(n);
        // Clears the offer only if it is still this character's. When A is offered, then B, a late
        // goodbye from A leaves B in place.
        if (currentNPC.get() == n) currentNPC.reset();
    }
};

struct Player : viewtest::FakePlayer {
    bool dashing = false;
    int corrupts = 0;
    bool is_dashing() const override { return dashing; }
    void corrupt() override { ++corrupts; }
};

// Both a node and a pickup, so it can sit in the tree and still be found through the item
// interface. Its texts are built from the id, which lets a test work out what a slot should show.
struct Item : eng::Node2D, game::PickupApi {
    explicit Item(int id) : eng::Node2D("item"), id_(id) {}
    int id_;
    int itemId() const override { return id_; }
    std::string itemName() const override { return "ITEM " + std::to_string(id_); }
    std::string desc() const override { return "does thing " + std::to_string(id_); }
    std::string itemTex() const override { return "Assets/items/" + std::to_string(id_) + ".png"; }
    void pickup() override {}
};

struct Level : StubLevel {
    std::vector<int> itemsMade;
    std::vector<eng::NodeRef<eng::Node>> picked;
    int drops = 0, ends = 0, doneSpeakings = 0;
    std::vector<std::string> tags;
    std::vector<eng::Vec2> explodedAt;
    eng::Node2D* container = nullptr;
    Level() { container = make_child<eng::Node2D>("container"); }
    std::unique_ptr<eng::Node> getItemFromRand(std::optional<int> id) override {
        // Items exist for 0 to 11 except 3. A refused id is not noted, so itemsMade lists just the
        // instances that were really handed out.
        if (!id || *id == 3 || *id == 12 || *id < 0 || *id > 12) return nullptr;
        itemsMade.push_back(*id);
        return std::make_unique<Item>(*id);
    }
    void pickedUpItem(eng::Node* p) override { picked.emplace_back(p); }
    void dropItem() override { ++drops; }
    void explode(eng::Vec2 w) override { explodedAt.push_back(w); }
    bool callTag(const std::string& t) override {
        tags.push_back(t);
        // The answer tells the caller whether the level had a use for the value; "unheard" gives
        // tests a value that is turned down.
        return t != "unheard";  // a value no scene root has a use for
    }
    void end(double, bool) override { ++ends; }
    void doneSpeaking() override { ++doneSpeakings; }
};

class CharTest : public support::SteppedTreeTest {
protected:
    Level* level = nullptr;
    Overlay* overlay = nullptr;
    Player* player = nullptr;
    std::filesystem::path assets;

    void SetUp() override {
        assets = support::scratchDir("cling_chars_");
        std::filesystem::create_directories(assets / "text");
        eng::files::set_assets_dir(assets.string() + "/");
        // The plain pointer is taken before ownership moves to the tree below, as the unique_ptr
        // is empty after that.
        auto lv = std::make_unique<Level>();
        level = lv.get();
        overlay = level->make_child<Overlay>();
        player = level->make_child<Player>();
        player->set_position({400, 400});
        player->sanity_ = 100;
        // Set before the level joins the tree, so that code running on entry already finds the
        // current scene.
        fake.root = level;
        tree.root()->add_child(std::move(lv));
        tree.step();
    }
    void TearDown() override {
        eng::files::set_assets_dir("");
        std::error_code ec;
        // With the error code given, a folder that cannot be removed does not throw out of the
        // teardown.
        std::filesystem::remove_all(assets, ec);
    }
    // Writes a dialogue file; "\t" in the text are real tabs.
    void writeFile(const std::string& name, const std::string& text) {
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before the test goes on. Binary mode keeps the line ends as written.
        std::ofstream(assets / "text" / (name + ".txt"), std::ios::binary) << text;
    }
    // Uses the game's own dialogue files.
    void useGameText() { eng::files::set_assets_dir(std::string(CLING_SOURCE_DIR) + "/Assets/"); }
    // Hands the node to the level and returns a pointer of its own type, valid until the level
    // frees it. One step has already passed on return.
    template <typename T>
    T* add(std::unique_ptr<T> node) {
        T* raw = node.get();
        level->add_child(std::move(node));
        step();
        return raw;
    }
};

}  // namespace chartest
