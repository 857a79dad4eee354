#pragma once
// The dream of the laboratory, in five flashbacks: the player lies strapped
// to a bed while doctors, a soldier, caged children and his mate are staged
// by chapter, talk and play their animations. The flashback ends in
// glitches, the bedroom seen through a black flash (he wakes), and the next
// story step; the pause menu's leave glitches out to the main menu.
#include <string>

#include "story/story_scene.hpp"

namespace story {

class Lab : public StoryScene {
public:
    static constexpr double START_IN_DEFAULT = 2.0;
    static constexpr double START_IN_LONG = 4.0;  // "flashback3": the mate's whisper waits longer
    static constexpr double OPENING_GLITCHES = 1.0;
    static constexpr double GLITCH_EVERY = 0.1, BURST_GLITCH_EVERY = 0.25;
    static constexpr double END_TIME = 10.0, LONG_END_TIME = 12.0, MENU_TIME = 2.0;
    static constexpr double REVEAL_AT = 8.0, COVER_AT = 2.0;
    static constexpr const char* PORTRAIT = "Assets/Dialogue/pc_white_eyes.png";

    Lab();
    std::string get_class() const override { return "Lab"; }

    bool callTag(const std::string& tag) override;
    void doneSpeaking() override;
    void end(double extraDelay = 0.0, bool mute = true) override;
    void exit() override;

    // Entry points of the scene's animations.
    void maleDoctorHello();
    void mateHello();
    void flashFB4();
    void flashFB5();
    void flashFB52();

    double exitIn() const { return exitIn_; }
    bool started() const { return started_; }
    double startIn() const { return startIn_; }
    bool revealed() const { return revealed_; }
    bool showedDots() const { return showedDots_; }

protected:
    void enter() override;
    void step(double delta) override;

private:
    void stage(const std::string& chapter);
    void begin();
    void glitch();
    void flashAndShake(double shakeSeconds);
    void revealBedroom();
    void hello(const char* who);
    void setShown(const char* name, bool on);
    // The overlay's choice portrait, which the mate's whisper shows.
    eng::Node2D* portrait() const;
    void playBody(const char* who, const std::string& anim);

    std::string chapter_;
    double exitIn_ = 0.0;  // 0: no exit running
    bool showedDots_ = false;
    bool revealed_ = false;
    double start_ = 0.0;
    bool started_ = false;
    double startIn_ = START_IN_DEFAULT;
    double lastGlitch_ = 0.0;
    double glitchFor_ = 0.0;
    bool exitWhenDoneSpeaking_ = false;
    bool toMenu_ = false;  // the countdown ends in the main menu
};

}  // namespace story
