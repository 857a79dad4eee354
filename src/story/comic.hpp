#pragma once
// The comic pages: after the first death of a story run, and at the two
// endings. Pages animate one after another; the pulsing continue button
// skips to the next mark of a page or turns the page; the endings close
// with the credits and take the story back to its start.
#include <string>
#include <vector>

#include "engine/node.hpp"
#include "story/story_scene.hpp"

namespace story {

// The skip marks of a page, in seconds into its animation.
std::vector<double> comicSkipPoints(const std::string& chapter, int page);

class Comic : public StoryScene {
public:
    static constexpr int INTRO_STEPS = 10;

    Comic();
    std::string get_class() const override { return "Comic"; }

    void dotsShown() override;
    // The continue button was tapped.
    void continuePressed();

    const std::string& chapter() const { return chapter_; }
    int page() const { return page_; }
    bool sawCredits() const { return sawCredits_; }
    const std::vector<double>& skipPoints() const { return skipPoints_; }
    std::string pageName(int page) const { return chapter_ + "-" + std::to_string(page); }

    void _input(const eng::InputEvent& e) override;

protected:
    void enter() override;
    void step(double delta) override;

private:
    void setUpPage();
    void reachPageEnd();
    void fadeOutEnded();
    bool pageAnimPlaying() const;

    std::string chapter_;
    int page_ = 1;
    std::vector<double> skipPoints_;
    int introd_ = INTRO_STEPS;
    uint64_t lasttime_ = 0;
    std::vector<eng::NodeRef<eng::Node2D>> candles_;
    bool sawCredits_ = false;
    bool leaving_ = false;
};

}  // namespace story
