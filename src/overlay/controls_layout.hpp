#pragma once
// Where the overlay's controls sit and how they move each step: the layout
// for the view size and joystick side, the talk bubble following its
// character, the talk button kept clear of the box it advances, and the
// choice portrait sliding in and out.
#include <functional>
#include <string_view>

#include "engine/math.hpp"

namespace eng {
class Node;
class Node2D;
}  // namespace eng

namespace game {
struct DialogueViewApi;
}

namespace overlay {

// Where the controls sit for a view size and joystick side; every spot is
// measured from the view's edges so that any window keeps them on screen.
struct OverlayLayout {
    double margin = 0.0;  // 50 on tall views (height / width above 1.97)
    eng::Vec2 pause, joystick, spectral, action, item, drop, throwBtn, cancel, aimer, talk, exitTalk, hello,
        pausePanel, sanity, msg, combo, doorLocked, choice1, choice2, choice3;
    double portraitRestX = -34.0, portraitRestY = 0.0;
};

class ControlsLayout {
public:
    static constexpr int STEPS_PER_SECOND = 60;
    static constexpr int HELLO_DOTS_STEPS = 20;  // 0.33 s per bubble dot step
    static constexpr double TALK_IN_TIME = 0.6, TALK_OUT_TIME = 0.2;
    static constexpr double SLIDE_SPEED = 1000.0;  // choice portrait px/s
    static constexpr double PORTRAIT_HIDDEN_X = -234.0, PORTRAIT_REST_X = -34.0;
    static constexpr double CHOICE_HIDDEN_X = -350.0, CHOICE_REST_X = 48.0, CHOICE_TUCKED_X = -152.0;
    static constexpr eng::Vec2 TALK_HALF{45, 25};  // half the talk button
    static constexpr double TALK_GAP = 6;          // px between it and the box
    static constexpr double TALK_CLEAR_LEFT = 40;  // px in from the box's left end

    // parts: the overlay whose children are laid out; currentNPC: the
    // character the talk bubble offers; view: the conversation's view.
    ControlsLayout(eng::Node& parts, std::function<eng::Node*()> currentNPC,
                   std::function<game::DialogueViewApi*()> view)
        : parts_(parts), currentNPC_(std::move(currentNPC)), view_(std::move(view)) {}

    static OverlayLayout layoutFor(eng::Vec2 view, bool joystickRight);
    // Lays everything out again when the view or the joystick's side changed.
    void follow();
    void apply();
    void resetJoystick();
    void talkIn();
    void talkOut();
    // One step of the controls and of the portrait's slide.
    void step();
    void placeTalk(eng::Node2D* talk);

    double talkInTime() const { return talkInTime_; }
    double talkOutTime() const { return talkOutTime_; }

private:
    eng::Node2D* part2d(std::string_view path) const;
    void stepControls();
    void stepPortrait(double dt);

    eng::Node& parts_;
    std::function<eng::Node*()> currentNPC_;
    std::function<game::DialogueViewApi*()> view_;
    double talkInTime_ = 0.0, talkOutTime_ = 0.0;
    int helloSteps_ = 0;
    int talkInSteps_ = 0, talkOutSteps_ = 0;
    eng::Vec2 laidOutFor_{-1, -1};
    bool laidOutRight_ = true;
};

}  // namespace overlay
