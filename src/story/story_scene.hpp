#pragma once
// What every story scene's root shares: it is filled from its scene file,
// answers the methods its animations call, hides the level's displays on
// entry, and leaves by one of three roads once the screen is covered
// (polled, called back, or a countdown). It runs while the game is paused,
// so a leave asked from the pause menu still ends in its scene change.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/node2d.hpp"
#include "engine/scene_file.hpp"
#include "game/scene_api.hpp"

namespace eng {
class Camera2D;
class AudioPlayer;
class TileMap;
}  // namespace eng

namespace game {
struct OverlayApi;
}

namespace story {

class StoryScene : public eng::Node2D,
                   public game::SceneController,
                   public game::TransitionListener,
                   public game::StorySceneApi,
                   public eng::SceneFileRoot {
public:
    // The countdown leave of the bedroom and the trigger room.
    static constexpr double WIN_TIME = 1.5;
    static constexpr double IDLE = 100.0;

    explicit StoryScene(std::string name);

    // Builds a root of kind T and fills it from `file`; null (with the
    // loader's lines on the console) when the file does not open.
    template <typename T>
    static std::unique_ptr<eng::Node> make(const std::string& file) {
        auto root = std::make_unique<T>();
        if (!root->fill(file)) return nullptr;
        return root;
    }
    bool fill(const std::string& file);

    // ---- the scene file's view of the root ----------------------------------------------------
    bool answers_method(const std::string& name) const override { return methods_.count(name) > 0; }
    void call_method(const std::string& name) override;
    std::vector<std::string> required_nodes() const override { return required_; }

    // ---- the layers its file gives it, as others ask for them --------------------------------
    eng::Node2D* container() const override;
    eng::TileMap* walls() const override;
    eng::Node2D* floor() const override;
    eng::Node2D* grain() const override;
    eng::AudioPlayer* music() const override;

    // ---- pointers -------------------------------------------------------------------------------
    void point(const std::string& name) override;
    void hidePointer(const std::string& name) override;

    // ---- leaving ------------------------------------------------------------------------------
    // Polled: covers the screen and changes scene once the covering is done.
    void leavePolled(bool toMainMenu);
    // Countdown: covers at once and changes scene WIN_TIME later.
    void leaveByCountdown(bool toMainMenu);
    bool exiting() const { return exiting_; }
    bool exitingGame() const { return exitingGame_; }
    double winScreen() const { return winScreen_; }

    void _ready() override;
    void _physics_process(double delta) override;

protected:
    // What the scene does on entry, after the frame's own steps.
    virtual void enter() {}
    // The scene's own physics step, after the leaves.
    virtual void step(double /*delta*/) {}
    // Stops the walking player, where the scene has one.
    virtual void stopPlayer();
    // Where a leave goes once the screen is covered (or its countdown ran
    // out): the main menu when asked, else the next story scene.
    virtual void leaveNow() { exitingGame_ ? leaveToMainMenu() : advanceStory(); }

    void addMethod(const std::string& name, std::function<void()> fn) { methods_[name] = std::move(fn); }
    void requireNode(const std::string& path) { required_.push_back(path); }

    game::OverlayApi* overlay() const override;
    // The walking player's own camera, where the scene has him.
    eng::Camera2D* playerCamera() const;
    void hideSanityDisplay() const;
    // Tints the walking player's light cone.
    void tintPlayerLight(double r, double g, double b) const;

    // Writes the save record once the first frame is on screen: its disk
    // syncs would hold up the scene's opening.
    void saveSoon() { saveIn_ = 2; }

    // incScriptPointer, then the scene the new entry names.
    void advanceStory();
    // The sleeper has lain down: with a dream queued the story moves on into
    // it (and the queue is spent, so the next sleep is a plain one); false
    // when none is queued and the scene wakes him instead.
    bool leadIntoDream();
    void leaveToMainMenu();
    // The scene change itself (deferred by the tree to the end of the step).
    void changeScene(const std::string& name);

    // Ambient helpers of the walkable scenes.
    // Centres the fog on the player and feeds its shader "glob_pos".
    static void followFog(eng::Node2D& fog, eng::Vec2 player, eng::Vec2 fogSize);
    // The ceiling light's sway at wall-clock time t (ms): opacity base + sin(t/2500)/7, y = sin(t/9900)*200.
    static void swayLight(eng::Node2D& light, double base, double tMsec);
    // Music down 5 dB/s to -15 dB and the zoom toward 0.7 while asleep; back up 20 dB/s to 0 dB and zoom 1 awake.
    static void duckForSleep(eng::AudioPlayer* music, eng::Camera2D* camera, bool asleep, double delta);

private:
    void stepLeaves(double delta);

    std::map<std::string, std::function<void()>> methods_;
    std::vector<std::string> required_;
    bool exiting_ = false;
    bool exitingGame_ = false;
    double winScreen_ = IDLE;
    bool leaveDone_ = false;
    int saveIn_ = 0;  // steps until the pending save
};

}  // namespace story
