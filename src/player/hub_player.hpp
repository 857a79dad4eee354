#pragma once
// The walker of the hand-made story scenes (the hub, the bedroom, the cult
// hub, the lab) and of generated levels that name another player kind: it
// walks freely on the floor with the joystick, turns its head toward the
// nearest talking character, plays scene animations on dialogue tags and
// throws darts. It answers the player's interface with harmless values, so
// every script that calls the player by name works here too.
#include <string>

#include "engine/kinematic_body.hpp"
#include "game/player_api.hpp"
#include "player/hub_camera.hpp"
#include "player/joystick.hpp"

namespace eng {
class AnimatedSprite;
class AnimationPlayer;
class AudioPlayer;
class Sprite;
}  // namespace eng

namespace player {

class HubCamera;
class LightCone;

class HubPlayer : public eng::KinematicBody2D, public game::HubPlayerApi {
public:
    explicit HubPlayer(std::string name = "Player");
    std::string get_class() const override { return "Player"; }
    bool is_class(const std::string& type) const { return type == "Player" || type == "KinematicBody2D"; }

    static constexpr double JOYSTICK_DEADZONE = 0.4;  // applied halved
    static constexpr double PLAYER_WALL_OFFSET = -1.0;

    int speed = 100;
    bool specialAnimPlaying = false;
    eng::NodeRef<Joystick> joystick;

    // The player's interface, answered harmlessly.
    bool freeze = false, dead = false, patrolRotating = false, dashFrame2 = false, invisible = false,
         slowDrainSanity = false, spectral = false;
    double sanity = 0.0, maxSanity = 0.0;
    uint64_t currentDashHash = 0;
    void resetSpeed() {}
    void reset() {}
    void turnOnLight() {}
    void turnOffLight() {}
    bool is_slowTime() const { return false; }
    bool is_walking() const { return false; }
    bool is_dashing() const { return false; }

    bool canMove() const override { return canMove_; }
    void canMove(bool on) override { canMove_ = on; }
    void showJoystick(bool on) override { showJoystick_ = on; }
    void cameraLimits(const CameraLimits& limits) override;
    CameraLimits cameraLimits() const override { return limits_; }

    void setup();
    void freezeInput(bool hideJoystick = false, bool x = true) override;
    void unfreezeInput(bool i = true) override;
    void callTag(const std::string& tag) override;
    void throwDart() override;
    void showBody(bool on) override;
    eng::Vec2 dartHand() const override;
    void tintLight(double r, double g, double b) override;

    void _ready() override;
    void _physics_process(double delta) override;

    eng::AnimatedSprite* body() const { return body_; }
    eng::Sprite* head() const { return head_; }
    HubCamera* camera() const override { return camera_; }
    eng::AnimationPlayer* animationPlayer() const { return anim_; }

private:
    eng::Node* scene() const { return get_parent(); }
    void stepHead();
    void onBodyFinished();
    void onBodyFrame();
    eng::AnimatedSprite* body_ = nullptr;
    eng::Sprite* head_ = nullptr;
    HubCamera* camera_ = nullptr;
    LightCone* vision_ = nullptr;
    eng::AudioPlayer* steps_ = nullptr;
    eng::AudioPlayer* alien_ = nullptr;
    eng::AnimationPlayer* anim_ = nullptr;
    eng::Node2D* dartHand_ = nullptr;
    double lastGrainZoom_ = 0.0;
    bool canMove_ = true;
    bool showJoystick_ = true;
    CameraLimits limits_;
    void applyCameraLimits();
};

}  // namespace player
