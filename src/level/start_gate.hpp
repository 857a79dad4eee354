#pragma once
// The start gate, the level's "beginning": the short cut-scene with which
// every level opens. The view zooms in on the gate, the gate closes behind a
// figure of the player, the figure dashes into the room, the real player
// shows up at his start and the level begins. When the intro ends the gate
// gives the player his controls, announces "endLevelIntro", greets the spawn
// room's character, tells a boss and, in a one-room level, wakes the monsters.
#include <string>

#include "engine/math.hpp"
#include "engine/node2d.hpp"
#include "game/level_api.hpp"

namespace eng {
class AnimationPlayer;
class AnimatedSprite;
}  // namespace eng

namespace lvl {

class Level;

class StartGate : public eng::Node2D, public game::StartGateApi {
public:
    StartGate();
    std::string get_class() const override { return "StartGate"; }
    bool syncPlayer() const override { return syncPlayer_; }
    void syncPlayer(bool v) override { syncPlayer_ = v; }
    void syncPosition(bool v) override { syncPosition_ = v; }
    // Its wall sprite, whose shader the level and the player's corruption set.
    eng::Node2D* wall() const { return wall_; }

    // Animation lengths (s): the gate closes, then the figure dashes in.
    static constexpr double START_TIME = 2.4;
    static constexpr double CLOSING_AT = 0.2;
    static constexpr double CLOSED_AT = 1.4;
    static constexpr double START2_TIME = 0.5;
    static constexpr double DASH_AT = 0.05;
    static constexpr double SHOW_AT = 0.25;
    static constexpr int BLADEINTRO_FRAMES = 40;
    // From the gate's origin to the face of the wall it stands in, px.
    static constexpr double WALL_FACE = 12.0;

    bool animateCamera = true;
    double rotOffset = 0.0;
    bool useHubPlayer = false;
    bool activateMonsters = false;
    bool shakeCamera = true;  // the gate's closing shakes the camera
    void setShakeCamera(bool on) override { shakeCamera = on; }
    bool ended = false;
    eng::Vec2 defaultZoom{1.0, 1.0};
    eng::Vec2 ogPos;
    bool dashing = false;
    double showFog = -1.0;
    bool rotatingPlayer = false;
    double bladebackIntro = -1.0;
    bool dashWhenDone = false;
    eng::NodeRef<eng::Node> npc;

    bool sequenceEnded() const override { return ended; }

    void prepare();
    void start();
    void execute();
    void closing();
    void closed();
    void preDash(bool inPlayStart2 = false);
    void dash();
    void showPlayer();
    void end();
    void executeNPC();
    void setWallTexture(const std::string& tex);

    eng::AnimationPlayer* animationPlayer() const { return anim_; }

    void _ready() override;
    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    Level* level() const;
    // The level is played with the hub walker.
    bool hubWalker() const;
    static void showWalkerParts(eng::Node2D* p, bool on);
    // The player comes back from a vision of this level.
    bool comingBack() const;
    eng::AnimationPlayer* anim_ = nullptr;
    eng::AnimatedSprite* figure_ = nullptr;
    eng::Node2D* wall_ = nullptr;
    bool open_ = true;  // the gate leaf is up (drawn open) until it has closed
    bool syncPlayer_ = true;
    bool syncPosition_ = false;
    int sayHello_ = -1;  // counts down to the spawn room's greeting; idle at 1000
};

}  // namespace lvl
