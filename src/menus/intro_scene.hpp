#pragma once
// The intro ("intro"): after a new game, the player's short monologue in the
// dark (the "intro" chapter of the "player" dialogue file), then, through
// the overlay's covering transition, the scene that the first story entry
// names.
//
// The scene stands where a level would for its dialogue: its root's name
// holds "level" and it holds an overlay named "static".
#include <string>
#include <vector>

#include "engine/canvas_layer.hpp"
#include "engine/node2d.hpp"
#include "game/scene_api.hpp"

namespace eng {
class Label;
class Timer;
}  // namespace eng

namespace dlg_view {
class DialogueView;
}

namespace menus {

class MenuOverlay;

// A plain talk of one chapter: each line typed out as its visible text; a
// tap finishes the line being typed, or moves on once it is whole, and a
// whole line moves on by itself after a while. At the end of the chapter it
// calls doneSpeaking on its owner (the scene root).
class IntroDialogue : public eng::CanvasLayer {
public:
    IntroDialogue();
    std::string get_class() const override { return "IntroDialogue"; }

    static constexpr double CHARS_PER_SECOND = 38.0;
    static constexpr double HOLD_TIME = 1.6;          // s a whole line stays before moving on
    static constexpr double HOLD_PER_CHAR = 0.025;    // and this much more per character

    void loadFromFile(const std::string& file);
    void loadChapter(const std::string& chapter);
    void talk();

    const std::vector<std::string>& lines() const { return lines_; }
    int lineIndex() const { return index_; }
    bool talking() const { return talking_; }
    bool finished() const { return finished_; }
    // The line on screen and how much of it shows.
    std::string shownText() const;
    bool lineWhole() const;
    eng::Label* textLabel() const { return text_; }

    void _input(const eng::InputEvent& e) override;
    void _physics_process(double delta) override;

private:
    void showLine();
    void endTalk();

    std::string file_;
    std::vector<std::string> lines_;
    int index_ = -1;
    double shown_ = 0.0;
    double hold_ = 0.0;
    bool talking_ = false;
    bool finished_ = false;
    eng::Node2D* box_ = nullptr;
    eng::Label* text_ = nullptr;
    eng::Node2D* more_ = nullptr;
};

class IntroScene : public eng::Node2D, public game::SceneController, public game::TransitionListener {
public:
    IntroScene();
    std::string get_class() const override { return "IntroScene"; }

    static constexpr double START_DELAY = 1.2;  // s of dark before the first line
    static constexpr double END_DELAY = 1.5;    // s after the last line, before the cover

    void _ready() override;
    void _input(const eng::InputEvent& e) override;
    void _process(double delta) override;
    void doneSpeaking() override;
    void startTimer_timeout();
    // The end timer starts the covering transition; at its end the next
    // scene opens.
    void endTimer_timeout();
    void dotsShown() override;
    bool leaving() const { return leaving_; }

    // With the game's own overlay the intro talks through the game's
    // dialogue view ("dialogue"); with the menus' overlay, through the
    // plain talk. Each is null when the other stands.
    IntroDialogue* dialogue() const { return dialogue_; }
    dlg_view::DialogueView* dialogueView() const { return view_; }
    MenuOverlay* menuOverlay() const { return overlay_; }
    eng::Node* overlayNode() const { return overlayNode_; }
    // Centres the scene's content in a view of this size.
    void layoutFor(double w, double h);
    void window_resize();
    eng::Timer* startTimer() const { return start_; }
    eng::Timer* endTimer() const { return end_; }

private:
    IntroDialogue* dialogue_ = nullptr;
    dlg_view::DialogueView* view_ = nullptr;
    MenuOverlay* overlay_ = nullptr;
    eng::Node* overlayNode_ = nullptr;
    eng::CanvasLayer* back_ = nullptr;
    eng::Node2D* wall_ = nullptr;
    eng::Vec2 laidOutFor_;
    eng::Timer* start_ = nullptr;
    eng::Timer* end_ = nullptr;
    bool leaving_ = false;
    bool opened_ = false;
};

}  // namespace menus
