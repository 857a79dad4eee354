/*
 * Builds the scene anew for each test and lets the test drive the real view through talk(),
 * choose() and exit(). The view's effects come back through the fakes: shown parts and texts in
 * the overlay, freeze counts in the player, tags and the end of a talk in the owner. The tree owns
 * the nodes, so the pointers kept here are borrowed and die with it. Nothing moves by itself:
 * slides, growth and typing advance when a test steps the tree.
 */
#pragma once
// A small scene for the dialogue view: a level root with a fake overlay
// ("static", with the talk, leave, item, action, portrait and choice parts),
// a fake player that counts freezes, and an owner node that records what
// the view reports. The view is the owner's child "dialogue".
#include <gtest/gtest.h>

#include <map>

#include "support/silent_overlay.hpp"
#include "dialogue_view/dialogue_view.hpp"
#include "engine/input.hpp"
#include "engine/label.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "engine/typewriter.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/scene_api.hpp"
#include "support/fake_services.hpp"
#include "support/stepped_tree.hpp"
#include "support/stub_player.hpp"

namespace viewtest {

inline constexpr double kStep = 1.0 / 60.0;

// The parts are plain nodes whose visible flag is what a test reads. They are found by name, and a
// label under a choice by "choice1/label" and the like. A name that is not in the list below gives
// a null pointer, so the helpers must be called with listed names.
struct FakeOverlay : eng::Node2D, support::SilentOverlay {
    std::map<std::string, eng::Node2D*> parts;
    int portraitShows = 0, portraitHides = 0;
    bool portraitOn = false;
    FakeOverlay() : eng::Node2D("static") {
        for (const char* n : {"talk", "exitTalk", "item", "actionButton", "portrait", "choice1", "choice2", "choice3"}) {
            auto* p = make_child<eng::Node2D>(n);
            // Parts start hidden, so one that is seen visible was shown by the view or by the
            // test.
            p->visible = false;
            parts[n] = p;
            if (std::string(n).starts_with("choice")) parts[std::string(n) + "/label"] = p->make_child<eng::Label>("label");
        }
    }
    void setPortraitVisibility(bool on) override {
        if (on) ++portraitShows;
        else ++portraitHides;
        portraitOn = on;
        parts["portrait"]->visible = on;
    }
    void emitEvent(const std::string&, const state::EventKey&, const state::EventKey&) override {}
    void playerSpeak(const std::string&, double) override {}
    // Null until a test adds a remark view.
    eng::Node* remarkView = nullptr;  // the overlay's own "dialogue"
    game::DialogueViewApi* remarksView() override { return game::api<game::DialogueViewApi>(remarkView); }
    eng::NodeRef<eng::Node> handler;
    void dialogueHandler(eng::Node* view) override { handler = eng::NodeRef<eng::Node>(view); }
    bool prevented = false;
    void preventPlayerDialogue(bool on) override { prevented = on; }
    bool portraitShown() const override { return parts.at("portrait")->visible; }
    void setTalkShown(bool on) override { parts["talk"]->visible = on; }
    void setExitTalkShown(bool on) override { parts["exitTalk"]->visible = on; }
    void setChoiceShown(int slot, bool on) override { parts["choice" + std::to_string(slot)]->visible = on; }
    void setChoiceText(int slot, const std::string& text) override { label(slot)->set_text(text); }
    void setChoiceColour(int slot, eng::Color c) override { label(slot)->set_color(c); }
    void setItemShown(bool on) override { parts["item"]->visible = on; }
    bool itemShown() const override { return parts.at("item")->visible; }
    void setActionShown(bool on) override { parts["actionButton"]->visible = on; }
    bool actionShown() const override { return parts.at("actionButton")->visible; }
    bool visible(const std::string& n) { return parts[n]->visible; }
    eng::Label* label(int slot) { return static_cast<eng::Label*>(parts["choice" + std::to_string(slot) + "/label"]); }
};

// Its world position is its own node position, so a test places the player with set_position().
struct FakePlayer : StubPlayer {
    int freezes = 0, unfreezes = 0;
    FakePlayer() : StubPlayer() {}
    void freezeInput(bool, bool) override { ++freezes; }
    void unfreezeInput(bool, bool) override { ++unfreezes; }
    eng::Vec2 worldPosition() const override { return get_position(); }
    double worldRotation() const override { return 0; }
};

struct Owner : eng::Node2D, game::SceneController {
    std::vector<std::string> tags;
    int doneSpeakingCalls = 0;
    // What answersTag() replies. False tells the view that nobody will resume an action line, so
    // it must go on by itself.
    bool knowsTags = true;
    Owner() : eng::Node2D("owner") {}
    bool usesTags = true;  // what callTag answers
    bool callTag(const std::string& t) override {
        tags.push_back(t);
        return usesTags;
    }
    bool answersTag(const std::string&) const override { return knowsTags; }
    void doneSpeaking() override { ++doneSpeakingCalls; }
    bool done() const override { return done_; }
    void setDone(bool on) override { done_ = on; }
    // Once set by the end of a talk this stays set, so a test that starts a second talk clears it
    // to see the next end.
    bool done_ = false;
};

class ViewTest : public support::SteppedTreeTest {
protected:
    eng::Node2D* level = nullptr;
    FakeOverlay* overlay = nullptr;
    FakePlayer* player = nullptr;
    Owner* owner = nullptr;
    dlg_view::DialogueView* view = nullptr;

    void SetUp() override {
        auto lv = std::make_unique<eng::Node2D>("level");
        // The plain pointer is taken before the move below, which leaves lv empty.
        level = lv.get();
        overlay = level->make_child<FakeOverlay>();
        player = level->make_child<FakePlayer>();
        owner = level->make_child<Owner>();
        view = owner->make_child<dlg_view::DialogueView>();
        // The services must know the level before it enters the tree and takes its first step.
        fake.root = level;
        tree.root()->add_child(std::move(lv));
        tree.step();
    }
    // Loads dialogue text as the view's file.
    void loadText(const std::string& text, const std::string& chapter) {
        view->model().parse(text);
        // reset() drops lines left over from an earlier text, and the chapter is queued
        // afterwards. A failed assertion here returns from this helper alone; the test itself runs
        // on.
        view->model().reset();
        ASSERT_TRUE(view->loadChapter(chapter));
    }
    // Talks until the current line is typed whole; the text shown.
    std::string typedLine() {
        // If nothing is being typed this returns without waiting for a new line, so call it after
        // talk().
        stepsUntil([&] { return !view->typing; });
        return view->shownText();
    }
};

}  // namespace viewtest
