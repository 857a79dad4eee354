#pragma once
// The overlay's own voice box, "dialogue" (child "box"), used while no full
// dialogue view is registered for it: it shows the player's passive remark
// lines one at a time, types each out and closes by itself after it. A line
// said while another shows replaces it.
#include <functional>
#include <string>

#include "engine/label.hpp"
#include "engine/node2d.hpp"
#include "game/dialogue_api.hpp"

namespace overlay {

class ScreenRect;

class RemarkBox : public eng::Node2D, public game::DialogueViewApi {
public:
    explicit RemarkBox(std::string name = "dialogue");
    std::string get_class() const override { return "RemarkBox"; }

    static constexpr int STEPS_PER_CHAR = 2;    // typing pace
    static constexpr double CHARS_PER_SECOND = 7.0;  // reading time after the line is typed

    // Called when a line has been shown and the box closes.
    std::function<void()> onDone;

    void loadFromFile(const std::string&) override {}
    bool loadChapter(const std::string&) override { return false; }
    bool hasChapter(const std::string&) const override { return false; }
    void say(const std::string& text, bool activeTalker = true) override;
    void talk(bool pressed = false) override;
    void exit() override;
    bool actionQueued() const override { return false; }  // a remark never waits
    void setActionQueued(bool) override {}
    bool talking() const override { return talking_; }

    const std::string& shownLine() const { return shown_; }
    bool boxShown() const override;
    void setWidth(double w);

    void _physics_process(double delta) override;

private:
    ScreenRect* box_ = nullptr;
    eng::Label* label_ = nullptr;
    std::string queued_, shown_;
    int typed_ = 0;
    int holdSteps_ = 0;
    bool talking_ = false;
};

}  // namespace overlay
