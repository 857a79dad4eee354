#pragma once
// The nodes the player is built of and his links to the level he stands in:
// the sprites, cones, sounds, markers and areas under the player node, the
// level's interface, walls, floor and overlay parts, and the tile probes
// every part of his behaviour reads. Built once with the player; the
// pointers never change after.
#include <cstdint>

#include "engine/math.hpp"
#include "engine/node2d.hpp"
#include "game/overlay_api.hpp"
#include "player/player_types.hpp"

namespace eng {
class KinematicBody2D;
class TileMap;
class Sprite;
class AnimatedSprite;
class Area2D;
class CollisionShape2D;
class Particles2D;
class AudioPlayer;
class Timer;
}  // namespace eng
namespace game {
struct LevelApi;
}  // namespace game
namespace sight {
class Vision;
}

namespace player {

class Joystick;
class LevelCamera;
class AimRay;
class DupTrail;
class LineHarness;
class LineTrail;

struct PlayerRig {
    explicit PlayerRig(eng::KinematicBody2D& self);

    eng::KinematicBody2D& self;

    eng::Node2D* spriteContainer = nullptr;
    eng::AnimatedSprite* body = nullptr;
    eng::Sprite* head = nullptr;
    eng::Node* standIn = nullptr;  // shapes in place of missing sheets
    DupTrail* spriteTrail = nullptr;
    eng::Sprite* dashSprite = nullptr;
    eng::Area2D* willHit = nullptr;
    eng::Area2D* willHitShort = nullptr;
    eng::Sprite* lines = nullptr;
    eng::Particles2D* effect = nullptr;
    eng::Sprite* hitFlash = nullptr;
    eng::Particles2D* walkEffect = nullptr;
    eng::Sprite* shadow = nullptr;
    eng::AnimatedSprite* dust = nullptr;
    eng::Particles2D* dustEffect = nullptr;
    eng::AnimatedSprite* pulse = nullptr;
    eng::Node2D* arm = nullptr;
    eng::Node2D* bladePointer = nullptr;
    eng::Node2D* bladePos = nullptr;
    eng::Node2D* spectralContainer = nullptr;
    eng::Sprite* ghostSprite = nullptr;
    sight::Vision* vision = nullptr;
    sight::Vision* aimVision = nullptr;
    LevelCamera* camera = nullptr;
    AimRay* trail = nullptr;
    eng::AudioPlayer* tick = nullptr;
    eng::AudioPlayer* audio = nullptr;
    eng::AudioPlayer* warp = nullptr;
    eng::AudioPlayer* corruptSound = nullptr;
    eng::Sprite* aim = nullptr;
    LineHarness* line = nullptr;
    LineTrail* aimLine = nullptr;
    LineTrail* aimLineBeyond = nullptr;
    eng::Node2D* pointer = nullptr;
    eng::Node2D* bodyPointer = nullptr;
    eng::Node2D* inWallPos = nullptr;
    eng::Node2D* scentPointer = nullptr;
    eng::Node2D* itemPointer = nullptr;
    eng::Node2D* itemPointer2 = nullptr;
    eng::Node2D* itemDropPointer = nullptr;
    eng::AnimatedSprite* squirt1 = nullptr;
    eng::AnimatedSprite* squirt2 = nullptr;
    eng::Particles2D* shieldParticle = nullptr;
    eng::Area2D* strikeArea = nullptr;
    eng::Area2D* detectable = nullptr;
    eng::CollisionShape2D* bodyShape = nullptr;
    eng::Timer* throwTimer = nullptr;

    // ---- the level he is in ----------------------------------------------
    game::LevelApi* level() const;
    eng::Node2D* levelNode() const;
    eng::TileMap* wallMap() const;
    eng::Node2D* floorMap() const { return floorMap_.get(); }
    Joystick* joystick() const;
    // Finds the level, its walls, floor and the overlay's joystick (putting
    // a real one in place of a drawn stand-in) and routes the joystick to
    // `router`.
    void takeLevelRefs(eng::Node* router);
    eng::Node2D* ui(game::PlayerPart part) const;
    void showUi(game::PlayerPart part, bool on) const;
    // The ghost button, never before story entry 8.
    void showSpectralButton(bool on) const;
    static bool playerLightOn();
    // Lights a cone and has it cast at its next step, so that it never
    // shows a polygon cast from elsewhere or none.
    static void switchOn(sight::Vision* cone);
    // The strike areas meet monsters only during a flight.
    void setStrikeLayers(bool on) const;
    // Mirrors the sprites across his wall line.
    void flip(double dir) const;

    // ---- tile probes against the level's wall map and theme ----------------
    int cellIdAt(eng::Vec2 pos, uint8_t* flags = nullptr) const;
    bool tileAt(eng::Vec2 pos) const;     // a wall cell other than the theme's black fill
    bool anyTileAt(eng::Vec2 pos) const;  // any wall cell
    bool wallTest(double x, double y) const { return tileAt(at(inWallPos) + eng::Vec2{x, y}); }
    bool bodyTest(double x, double y) const { return tileAt(at(bodyPointer) + eng::Vec2{x, y}); }
    static eng::Vec2 at(const eng::Node2D* marker) { return marker->get_global_position(); }

private:
    void build();
    void buildBody();
    void buildGhost();
    void buildConesAndCamera();
    void buildSounds();
    void buildAimLines();
    void buildMarkers();
    void buildSquirts();
    void buildAreas();
    mutable eng::NodeRef<eng::Node> levelNode_;
    mutable game::LevelApi* level_ = nullptr;  // levelNode_'s interface while it lives
    mutable eng::NodeRef<eng::TileMap> wallMap_;
    eng::NodeRef<eng::Node2D> floorMap_;
    eng::NodeRef<Joystick> joystick_;
};

}  // namespace player
