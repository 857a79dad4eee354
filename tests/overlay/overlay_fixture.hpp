/*
 * Builds the small world the overlay tests run in, and steps it by a fixed clock. The fakes
 * implement the game's interfaces with counters, logs and plain flags: a test sets a flag, drives
 * the overlay by a call or a touch, and reads what reached the fakes. OverlayTest first resets the
 * shared window size, mixer and input, then assembles a root with a player and the overlay and
 * puts it under the tree. Its raw pointers refer to nodes the tree owns, so they hold until the
 * root is replaced or the tree is reset. Time moves through step(), which sets the services' clock
 * before it runs the frame.
 */
#pragma once
// A headless tree holding a small fake level (the scene root, named
// "level") with a fake player and the real overlay as its child "static",
// and a service double that keeps the save record of each save.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "engine/input.hpp"
#include "engine/scene_tree.hpp"
#include "engine/view_scaler.hpp"
#include "game/dialogue_api.hpp"
#include "game/kinds.hpp"
#include "game/level_api.hpp"
#include "game/player_api.hpp"
#include "game/trap_api.hpp"
#include "overlay/overlay.hpp"
#include "overlay/overlay_button.hpp"
#include "state/save_record.hpp"
#include "support/fake_services.hpp"
#include "support/stub_level.hpp"
#include "support/stub_player.hpp"

namespace overlaytest {

struct RecordingServices : FakeServices {
    std::vector<std::string> records;  // the save record of each save, in order
    // The record is serialized at the moment of the call, so later changes to the state do not
    // alter the entries already kept.
    bool save() override {
        ++saves;
        // The name before the double colon is the namespace, while the argument is the inherited
        // member of the same name.
        records.push_back(state::serializeRecord(state));
        return true;
    }
};

// Counts the overlay's calls on the player and leaves their effects out. The dashing flag is the
// test's to set.
struct FakePlayer : StubPlayer {
    FakePlayer() : StubPlayer() {}
    int lightOn = 0, lightOff = 0, joystickResets = 0, freezes = 0, spectralEntries = 0;
    bool dashing = false;
    bool is_dashing() const override { return dashing; }
    void freezeInput(bool, bool) override { ++freezes; }
    void resetJoystick() override { ++joystickResets; }
    void enterSpectralMode() override { ++spectralEntries; }
    void turnOnLight() override { ++lightOn; }
    void turnOffLight() override { ++lightOff; }
    // Gives the local position as the world position, which holds as long as the parent is not
    // moved or turned.
    eng::Vec2 worldPosition() const override { return get_position(); }
    double worldRotation() const override { return get_rotation(); }
};

// Counts activations and deactivations separately, so an unbalanced press and release can be told
// apart.
struct FakeTurret : eng::Node2D, game::TurretApi {
    int on = 0, off = 0;
    void activate() override { ++on; }
    void unactivate() override { ++off; }
};

// The scene root: counts what the overlay calls on it.
struct FakeLevel : StubLevel, game::TransitionListener {
    std::map<std::string, int> calls;
    bool canExit = true;
    int shown = 0, hidden = 0;
    // The first use of a name creates its entry at 0 and then raises it. Reading an unused name in
    // a test gives 0 in the same way.
    void note(const std::string& c) { ++calls[c]; }
    void useItem() override { note("useItem"); }
    void throwItem(const std::string&) override { note("throwItem"); }
    void dropItem() override { note("dropItem"); }
    void exitAimMode() override { note("exitAimMode"); }
    void actionButton() override { note("actionButton"); }
    void resetMusic() override { note("resetMusic"); }
    void resetMusicVolume() override { note("resetMusicVolume"); }
    void exit() override { note("exit"); }
    void end(double, bool) override { note("end"); }
    bool answersExit() const override { return canExit; }
    void dotsShown() override { ++shown; }
    void dotsHidden() override { ++hidden; }
};

// A story scene root: no level fields, no exit.
struct FakeStoryRoot : eng::Node2D, game::SceneController {
    // This is no FakeLevel, so after buildRoot() with such a root the fixture's level pointer is
    // null.
    FakeStoryRoot() : eng::Node2D("storylevel") {}
    bool answersExit() const override { return false; }
};

// A dialogue view that owns the talk and choice buttons.
struct FakeView : eng::Node2D, game::DialogueViewApi {
    explicit FakeView(std::string n = "dialogue") : eng::Node2D(std::move(n)) {}
    // One log takes the talk, exit, choose and stopThrob calls, so a test can check their order as
    // well as their number.
    std::vector<std::string> log;
    void loadFromFile(const std::string&) override {}
    bool loadChapter(const std::string&) override { return true; }
    bool hasChapter(const std::string&) const override { return true; }
    void talk(bool pressed) override { log.push_back(pressed ? "talk(pressed)" : "talk"); }
    void exit() override { log.push_back("exit"); }
    void choose(int i) override { log.push_back("choose" + std::to_string(i)); }
    void stopThrob() override { log.push_back("stopThrob"); }
    bool actionQueued() const override { return queued; }
    void setActionQueued(bool on) override { queued = on; }
    bool talking() const override { return false; }
    bool queued = false;
};

// A talking character: answers hello and has "dialogue/box".
struct FakeTalker : eng::Node2D, game::TalkerApi {
    explicit FakeTalker(std::string n) : eng::Node2D(std::move(n)) {
        // Gives the character a hidden node at the path "dialogue/box". boxShown() reads its
        // visible flag, so a test starts or ends a conversation by setting that flag.
        box = make_child<eng::Node2D>("dialogue")->make_child<eng::Node2D>("box");
        box->visible = false;
    }
    eng::Node2D* box = nullptr;
    int hellos = 0;
    void hello() override { ++hellos; }
    bool boxShown() const override { return box->visible; }
};

// Kinds are registered for the whole process, while SetUp runs for each test. The static flag lets
// the fixtures call this every time and register just once.
inline void registerOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    overlay::registerKinds();
}

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerOnce();
        // The size is set before the overlay is built, so its first layout is already for a
        // 416x825 view. The scaler, the mixer and the input outlive a test, so they are put back
        // to known values here.
        eng::view_scaler().set_window_size(416, 825);
        auto& mix = eng::Audio::get().mixer();
        mix.set_bus_mute(0, false);
        mix.set_bus_volume_db(0, 0.0);
        tree = std::make_unique<eng::SceneTree>();
        eng::Input::get().set_tree(tree.get());
        eng::Input::get().reset_state();
        buildRoot(std::make_unique<FakeLevel>());
    }
    void TearDown() override {
        // Input lets go of the tree before the tree is destroyed.
        eng::Input::get().set_tree(nullptr);
        tree.reset();
        eng::view_scaler().set_window_size(416, 825);
        auto& mix = eng::Audio::get().mixer();
        mix.set_bus_mute(0, false);
        mix.set_bus_volume_db(0, 0.0);
    }
    // Puts a root with a player and an overlay (made by its kind) under the tree.
    void buildRoot(std::unique_ptr<eng::Node2D> r) {
        // A second call replaces the root: the old one is freed by the flush, and the pointers to
        // its nodes dangle until they are set again below.
        if (rootNode) {
            rootNode->queue_free();
            tree->flush();
        }
        // The raw pointers are taken while r still owns the root; after the move below r is null.
        rootNode = r.get();
        level = dynamic_cast<FakeLevel*>(r.get());
        player = rootNode->make_child<FakePlayer>();
        auto made = game::makeKind("Scenes/static");
        ov = dynamic_cast<overlay::Overlay*>(made.get());
        // This ASSERT returns from buildRoot() and not from the test, so the root is then not
        // added to the tree.
        ASSERT_NE(ov, nullptr);
        rootNode->add_child(std::move(made));
        // The root goes under the tree after the player and the overlay are attached, so they
        // enter together.
        tree->root()->add_child(std::move(r));
        tree->flush();
        fake.root = rootNode;
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            // The time is computed from the frame count, so the rounding does not add up: frame 1
            // is 16 ms, frame 3 is 50 and frame 60 is 1000. It is set before the tree steps so
            // that the frame sees its own time.
            fake.msec = uint64_t(frame) * 1000 / 60;
            tree->step();
        }
    }
    overlay::OverlayButton* btn(const std::string& path) { return ov->button(path); }
    void tap(const std::string& path) {
        overlay::OverlayButton* b = btn(path);
        ASSERT_NE(b, nullptr) << path;
        tapAt(b->viewRect().center());
    }
    // Press and release arrive with no frame between them, so a tap cannot show what happens while
    // a button is held.
    void tapAt(eng::Vec2 at) {
        eng::Input::get().inject_touch(0, at, true);
        eng::Input::get().inject_touch(0, at, false);
    }
    bool visible(const std::string& path) {
        // Reads the node's own flag and not its parents'. A path that does not exist counts as
        // hidden, so a check for hidden also passes on a misspelt one.
        auto* n = ov->part2d(path);
        return n && n->visible;
    }
    double masterDb() { return eng::Audio::get().mixer().get_bus_volume_db(0); }

    RecordingServices fake;
    // Declared after fake and so destroyed before it, since it refers to that object.
    game::ScopedServices use{fake};
    std::unique_ptr<eng::SceneTree> tree;
    eng::Node2D* rootNode = nullptr;
    FakeLevel* level = nullptr;
    FakePlayer* player = nullptr;
    overlay::Overlay* ov = nullptr;
    int frame = 0;
};

}  // namespace overlaytest
