#pragma once
// The nightmare: a dream room where three monsters hunt the player until
// the dream's timer runs out and the story moves on. A monster that reaches
// him starts the dream over; the pause menu's leave goes to the main menu.
#include <string>

#include "story/story_scene.hpp"

namespace story {

class Nightmare : public StoryScene {
public:
    // How close a hunter must come to take the dreamer (px).
    static constexpr double CATCH_REACH = 26.0;

    Nightmare();
    std::string get_class() const override { return "Nightmare"; }

    void exit() override { leaveToMainMenu(); }
    // A hunter took the dreamer: the dream begins again.
    void playerCaught();

protected:
    void enter() override;
    void step(double delta) override;
};

}  // namespace story
