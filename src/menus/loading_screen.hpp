#pragma once
// The loading screen ("loading"): every generated level is entered through
// it. While the generated level scene loads, one step a frame, it replays
// the dashes of the level just left; when both are over, or when the player
// taps its continue button, it adds the level to the scene root beside
// itself and goes idle behind it. The level takes the screen's presence as
// the sign that it was generated, so the screen's node stays named
// "loading" until the level's end frees it.
//
// Loading (animation shown) -> ready (level instanced; the continue button
// pulses while the replay runs) -> added. A level that cannot load leads
// back to the main menu through the overlay's covering transition.
#include <memory>
#include <optional>
#include <string>

#include "engine/node2d.hpp"
#include "engine/resource_loader.hpp"
#include "game/scene_api.hpp"

namespace eng {
class CanvasLayer;
}
namespace game {
struct DashReplayApi;
}

namespace menus {

class MenuButton;

class LoadingScreen : public eng::Node2D, public game::TransitionListener {
public:
    LoadingScreen();
    std::string get_class() const override { return "LoadingScreen"; }

    static constexpr double LATEST_ADD = 100.0;  // s: a ready level is added by then at the latest
    // The scene loaded and added.
    std::string levelScene = "proc";

    // State.
    std::optional<eng::SceneLoader> loader;
    std::unique_ptr<eng::Node> level;  // instanced, not yet in the tree
    double loadingTime = 0.0;
    double busVolume = 0.0;  // "Master" as it was on ready
    // Set once a failed load is sending the player back to the menu.
    bool failed = false;
    // The level added (null before, or once it is gone).
    eng::NodeRef<eng::Node> addedLevel;

    void _ready() override;
    void _process(double delta) override;
    // Called by the replay 4.5 s after it ended.
    void dashHistoryDone();
    // The continue button's press: adds the level.
    void addLevel();
    // The cover after a failed load has ended: back to the menu.
    void dotsShown() override;

    // The dash replay ("Scenes/dashHistory"); null when that kind is not registered.
    eng::Node2D* dashHistory() const { return replayNode_; }
    MenuButton* continueButton() const { return continue_; }
    eng::Node2D* loadingAnimation() const { return anim_; }
    eng::CanvasLayer* canvas() const { return canvas_; }
    // The overlay that covers the way back after a failed load; null before.
    // A screen that adds its level has none: its overlay would lie over the
    // level, which uncovers through its own.
    eng::Node* overlayNode() const { return overlay_; }

private:
    void fail(std::string why);
    void backToMenu();

    eng::CanvasLayer* canvas_ = nullptr;
    eng::Node2D* replayNode_ = nullptr;
    game::DashReplayApi* replay_ = nullptr;
    MenuButton* continue_ = nullptr;
    eng::Node2D* anim_ = nullptr;
    eng::Node* overlay_ = nullptr;
    bool wentBack_ = false;
};

}  // namespace menus
