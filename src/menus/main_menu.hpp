#pragma once
// The main menu ("mainmenu"): the first scene after start-up, and where the
// level's pause menu and several story scenes return. It plays the studio
// splash and the title, reads the save record, rebuilds the story script,
// applies the sound option and offers continue, new game and arcade play
// with the biomes already seen; the debug switch adds a jump to any story
// entry.
//
// Screens: splash ("studio") -> title ("start", then "lightning") -> the
// new-game prompt, the biome choice or the debug panel -> "exit" under the
// overlay's covering transition, at whose end the chosen scene opens.
#include <string>

#include "engine/node2d.hpp"
#include "game/scene_api.hpp"

namespace eng {
class AnimationPlayer;
class AudioPlayer;
class CanvasLayer;
class Label;
class Sprite;
}  // namespace eng
namespace state {
struct GameState;
}

namespace menus {

class MenuButton;
class TextField;

class MainMenu : public eng::Node2D, public game::TransitionListener, public game::SceneMedia {
public:
    MainMenu();
    std::string get_class() const override { return "MainMenu"; }

    // Tunables.
    double frame_switch_time = 0.08;  // s between grain jumps
    double grain_bounce = 0.4;        // grain offsets are drawn in [0, grain_bounce)
    static constexpr int LOGO_FRAMES = 40;
    static constexpr double LOGO_FRAME_TIME = 0.08;
    static constexpr double BACKGROUND_HEIGHT = 900.0;
    static constexpr double BUS_FADE_IN_DB = 20.0;  // dB a second

    // Menu state.
    std::string target;  // the scene to open once the screen is covered; "" until a choice
    int logoFrame = 1;
    double timeSinceLogoFrame = 1.0;
    bool logoAnimates = false;
    double grainTimer = 0.0;

    void _ready() override;
    void _physics_process(double delta) override;

    // Button handlers.
    void onContinue();
    void onNewGame();
    void onYes();
    void onNo();
    void onArcade();
    void onBiome(int biome);
    void onBack();
    void onDebug();
    void onDebugJump();
    void onAnimationFinished(const std::string& anim);
    // The covering transition has ended: the target opens.
    void dotsShown() override;
    // Lays the background out for the visible view (w by h view pixels).
    void window_resize();
    void layoutFor(double w, double h);
    // A cue of the animations; does nothing.
    void thunder() {}

    // The logo picture of a frame (1 to 40).
    static std::string logoTexture(int frame);
    // The biome a biome button stands for ("Area1" 0, "Area2" 1, "Area3" 2,
    // "Area4" 3, "DEBUGJungle" 5); -1 for any other name.
    static int biomeOfButton(const std::string& name);
    // What new game resets; options, arcade records and the biomes seen stay.
    static void resetForNewGame(state::GameState& g);
    // The debug field's text as a whole number; text that is no number reads as 0.
    static long long parseWholeNumber(const std::string& text);

    // Parts, for the screens' tests.
    MenuButton* button(const std::string& name) const;
    eng::Node2D* part(const std::string& name) const;
    eng::AnimationPlayer* animations() const { return anim_; }
    eng::Sprite* logo() const { return logo_; }
    // The menu music, which the overlay's covering fades. Its grain lies on
    // the canvas and jitters by the menu's own clock, so the menu names none.
    eng::AudioPlayer* music() const override { return music_; }
    TextField* debugField() const { return field_; }
    // The overlay that covers the way out; null until a choice is made.
    eng::Node* overlayNode() const { return overlay_; }
    bool leaving() const { return overlay_ != nullptr; }

private:
    void build();
    void playExit();
    void openTarget();
    bool choosing() const { return target.empty(); }

    eng::CanvasLayer* canvas_ = nullptr;
    eng::Node2D* bg_ = nullptr;
    eng::Node2D* fog_ = nullptr;
    eng::Node2D* grain_ = nullptr;
    eng::Sprite* logo_ = nullptr;
    eng::Label* title_ = nullptr;
    eng::Node2D* content_ = nullptr;
    eng::AnimationPlayer* anim_ = nullptr;
    eng::AudioPlayer* music_ = nullptr;
    eng::AudioPlayer* click_ = nullptr;
    TextField* field_ = nullptr;
    eng::Vec2 laidOutFor_{-1, -1};
    bool logoFileChecked_ = false;
    eng::Node* overlay_ = nullptr;
    bool opened_ = false;
};

// A one-line text field that takes typed digits while it is shown.
class TextField : public eng::Node2D {
public:
    TextField(std::string name, eng::Rect2 rect);
    std::string text;
    eng::Rect2 rect;
    size_t maxLength = 9;
    void _input(const eng::InputEvent& e) override;
    void draw(eng::DrawList& list) override;
};

}  // namespace menus
