#pragma once
// The player's bedroom, a side trip from the hub: walk to a spot and press
// the button to sleep, flush, read or bathe, or play darts on the board by
// swiping. Sleeping with a dream queued leads into the dream; otherwise he
// wakes again. The door leads back to the hub, which rebuilds itself from
// what this trip carried.
#include <optional>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "story/story_scene.hpp"

namespace eng {
class Sprite;
class Tween;
}  // namespace eng

namespace story {

// Points for a dart that struck at `hit`: the bull, the inner ring, the
// board's face, or the wall.
int dartScore(eng::Vec2 hit);

class Bedroom : public StoryScene {
public:
    // Where the scene camera rests, awake and asleep.
    static constexpr eng::Vec2 CAMERA_AWAKE{198, 770}, CAMERA_ASLEEP{108, 870};
    static constexpr double CAMERA_EASE = 0.3;
    // A dart flies this many times the swipe past the aim point, and lands
    // this far above where its ray struck.
    static constexpr double THROW_REACH = 20.0;
    static constexpr double DART_LIFT = 11.0;
    static constexpr double DART_FLIGHT = 0.15;
    // Below this line the ray has met the board's wall; above it, nothing.
    static constexpr double BOARD_TOP = 1000.0;
    static constexpr uint32_t BOARD_MASK = 32;
    static constexpr size_t MAX_DARTS = 3;
    static constexpr double IDLE_SWIPE = 10.0;

    Bedroom();
    std::string get_class() const override { return "Bedroom"; }

    void end(double extraDelay = 0.0, bool mute = true) override;
    void exit() override;
    void dartThrown() override;

    // The "interact" button was pressed.
    void interactPressed();
    // Aims a throw at a world point; the dart leaves at his release frame.
    void throwAt(eng::Vec2 aim);
    void midBlack();

    const std::string& interactionMode() const { return interactionMode_; }
    bool playingDarts() const { return playingDarts_; }
    bool dreaming() const { return dreaming_; }
    size_t dartsOnBoard() const;
    eng::Sprite* dart(size_t i) const;
    double swipeTimer() const { return swipeTimer_; }

    void _input(const eng::InputEvent& e) override;

protected:
    void enter() override;
    void step(double delta) override;
    void leaveNow() override;

private:
    struct Spot {
        const char* area;
        const char* mode;
        const char* caption;
    };
    static const Spot kSpots[];

    void spotEntered(const Spot& s, eng::Node* body);
    void spotLeft(const Spot& s, eng::Node* body);
    void showButton(const std::string& caption, bool hint);
    void hideButton();
    void setPlayerShown(bool on);
    void setJoystickShown(bool on);
    void sleepEnded(const std::string& anim);
    void playFade();

    std::string interactionMode_;
    bool playingDarts_ = false;
    bool dreaming_ = false;
    std::vector<eng::NodeRef<eng::Sprite>> darts_;
    double swipeTimer_ = IDLE_SWIPE;
    std::optional<eng::Vec2> swipeStart_, swipeCurrent_;
    std::optional<eng::Vec2> throwAimed_;
    eng::Tween* tween_ = nullptr;
};

}  // namespace story
