/*
 * Implements the services interface over public fields, so a test steers the answers by setting
 * them and checks the calls afterwards by reading them. Script properties and chapters are
 * resolved by a lookup over the tables and the game state, while sounds, events and speech are
 * appended to vectors in call order. Rim light, monitoring and zoom calls do nothing.
 */
#pragma once
// A service object for tests: a state and tables of its own, a scene root
// the test sets, recorded sounds, events and remarks, a fixed clock the test
// moves, and random streams seeded the same every run. Install it for a
// scope with game::ScopedServices.
//
//     FakeServices fake;
//     game::ScopedServices use(fake);
//     fake.root = level.get();
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/node2d.hpp"
#include "engine/rng.hpp"
#include "game/kinds.hpp"
#include "game/services.hpp"
#include "state/game_state.hpp"
#include "state/property_lookup.hpp"
#include "state/tables.hpp"

struct FakeServices : game::Services {
    state::GameState state;
    std::shared_ptr<state::Tables> tableSet = std::make_shared<state::Tables>(state::buildTables());
    eng::Node* root = nullptr;    // getLevel()
    eng::Node* playerNode = nullptr;
    eng::Node* cameraNode = nullptr;
    std::vector<std::string> sounds;
    std::vector<std::string> events;
    std::vector<state::EventKey> eventSecondKeys;  // each recorded event's second key
    std::vector<std::string> spoken;
    // Raw pointers in creation order for each kind; the parent given to createPooled owns the
    // nodes, so entries dangle once it frees them.
    std::map<state::PoolKind, std::vector<eng::Node2D*>> pooled;
    int saves = 0;
    bool lightOn = true;
    uint64_t msec = 0;
    double scale = 1.0;
    // Separate generators with different seeds, so draws from one stream don't shift the numbers
    // of another.
    eng::Rng generation{1}, gameplayRng{2}, cosmeticRng{3};
    // Factories for pooled kinds; a kind without one answers null.
    std::map<state::PoolKind, std::function<std::unique_ptr<eng::Node2D>()>> poolMakers;

    state::GameState& game() override { return state; }
    const state::Tables& tables() override { return *tableSet; }
    std::optional<bool> propBool(state::Key k) override { return lookup().getBool(k); }
    std::optional<double> propReal(state::Key k) override { return lookup().getReal(k); }
    std::optional<std::string> propText(state::Key k) override { return lookup().getText(k); }

    eng::Node* getLevel() override { return root; }
    // An explicitly set playerNode wins; otherwise the root's "Player" is looked up on each call,
    // and without a root the answer is null.
    eng::Node* getPlayer() override {
        if (playerNode) return playerNode;
        return root ? root->get_node("Player") : nullptr;
    }
    eng::Node* getCamera() override { return cameraNode; }

    void playSound(const std::string& name, double, double) override { sounds.push_back(name); }
    // Arcade mode records nothing. Otherwise both vectors grow together, so index i in each
    // belongs to the same event.
    void emitEvent(const std::string& event, const state::EventKey&, const state::EventKey& key2) override {
        if (state.mode == state::Mode::Arcade) return;
        events.push_back(event);
        eventSecondKeys.push_back(key2);
    }
    void playerSpeak(const std::string& line, double) override { spoken.push_back(line); }

    bool hasLight(eng::Node*) override { return lightOn; }
    void setRimLight(bool, eng::Node2D*, eng::Node2D*, double, double, double) override {}
    void setMonitorable(eng::Node*, bool) override {}
    void zoomTo(eng::Vec2) override {}
    void resetZoom() override {}

    eng::Node2D* createPooled(state::PoolKind k, eng::Node* parent) override {
        auto it = poolMakers.find(k);
        if (it == poolMakers.end() || !parent) return nullptr;
        auto node = it->second();
        // Taken before the move, which leaves node empty.
        eng::Node2D* raw = node.get();
        parent->add_child(std::move(node));
        pooled[k].push_back(raw);
        return raw;
    }
    std::unique_ptr<eng::Node> makeObject(const std::string& kind) override { return game::makeKind(kind); }
    bool hasKind(const std::string& kind) override { return game::hasKind(kind); }

    bool save() override {
        ++saves;
        return true;
    }
    // Clearing the chapter lets getChapter fall back to the one found by the lookup, instead of
    // keeping an override set for the previous entry.
    void incScriptPointer() override {
        ++state.scriptPointer;
        state.chapter.clear();
    }
    std::string nextLevel() override { return lookup().getText(state::Key::level).value_or(""); }
    std::string getChapter() override {
        return state.chapter.empty() ? lookup().getText(state::Key::chapter).value_or("") : state.chapter;
    }
    // The condition asks the lookup, not state.chapter directly, and the name is stored only when
    // that answer is missing or empty.
    void setChapterIfEmpty(const std::string& c) override {
        if (lookup().getText(state::Key::chapter).value_or("").empty()) state.chapter = c;
    }
    void clearDashHistory() override { state.clearDashHistory(); }

    uint64_t ticksMsec() override { return msec; }
    // A scale of zero or less reads back as 1.0, though the field keeps what was set.
    double timeScale() override { return scale > 0.0 ? scale : 1.0; }
    void setTimeScale(double s) override { scale = s; }
    eng::Rng& rng(game::Stream s) override {
        switch (s) {
            case game::Stream::Generation: return generation;
            case game::Stream::Gameplay: return gameplayRng;
            // Leaves the switch for the shared return below, which also covers values outside the
            // listed streams.
            case game::Stream::Cosmetic: break;
        }
        return cosmeticRng;
    }

private:
    // Built anew for each query, so a tableSet swapped by the test is used from the next call; the
    // pointer must not be null.
    state::PropertyLookup lookup() { return state::PropertyLookup(*tableSet, state); }
};
