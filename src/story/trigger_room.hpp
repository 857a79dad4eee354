#pragma once
// The trigger room: the story moves on as soon as the player walks into its
// trigger, and the room remembers where he stood, so that the next visit
// starts him there with the trigger switched off.
#include <string>

#include "story/story_scene.hpp"

namespace story {

class TriggerRoom : public StoryScene {
public:
    TriggerRoom();
    std::string get_class() const override { return "TriggerRoom"; }

    void end(double extraDelay = 0.0, bool mute = true) override;
    void exit() override { leaveByCountdown(true); }

protected:
    void enter() override;

private:
    void bodyEntered(eng::Node* body);
};

}  // namespace story
