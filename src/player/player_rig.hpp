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

    // ---- his nodes, built with him ------------------------------------------
    eng::KinematicBody2D& self() const { return self_; }
    eng::Node2D* spriteContainer() const { return spriteContainer_; }
    eng::AnimatedSprite* body() const { return body_; }
    eng::Sprite* head() const { return head_; }
    eng::Node* standIn() const { return standIn_; }  // shapes in place of missing sheets
    DupTrail* spriteTrail() const { return spriteTrail_; }
    eng::Sprite* dashSprite() const { return dashSprite_; }
    eng::Area2D* willHit() const { return willHit_; }
    eng::Area2D* willHitShort() const { return willHitShort_; }
    eng::Sprite* lines() const { return lines_; }
    eng::Particles2D* effect() const { return effect_; }
    eng::Sprite* hitFlash() const { return hitFlash_; }
    eng::Particles2D* walkEffect() const { return walkEffect_; }
    eng::Sprite* shadow() const { return shadow_; }
    eng::AnimatedSprite* dust() const { return dust_; }
    eng::Particles2D* dustEffect() const { return dustEffect_; }
    eng::AnimatedSprite* pulse() const { return pulse_; }
    eng::Node2D* arm() const { return arm_; }
    eng::Node2D* bladePointer() const { return bladePointer_; }
    eng::Node2D* bladePos() const { return bladePos_; }
    eng::Node2D* spectralContainer() const { return spectralContainer_; }
    eng::Sprite* ghostSprite() const { return ghostSprite_; }
    sight::Vision* vision() const { return vision_; }
    sight::Vision* aimVision() const { return aimVision_; }
    LevelCamera* camera() const { return camera_; }
    AimRay* trail() const { return trail_; }
    eng::AudioPlayer* tick() const { return tick_; }
    eng::AudioPlayer* audio() const { return audio_; }
    eng::AudioPlayer* warp() const { return warp_; }
    eng::AudioPlayer* corruptSound() const { return corruptSound_; }
    eng::Sprite* aim() const { return aim_; }
    LineHarness* line() const { return line_; }
    LineTrail* aimLine() const { return aimLine_; }
    LineTrail* aimLineBeyond() const { return aimLineBeyond_; }
    eng::Node2D* pointer() const { return pointer_; }
    eng::Node2D* bodyPointer() const { return bodyPointer_; }
    eng::Node2D* inWallPos() const { return inWallPos_; }
    eng::Node2D* scentPointer() const { return scentPointer_; }
    eng::Node2D* itemPointer() const { return itemPointer_; }
    eng::Node2D* itemPointer2() const { return itemPointer2_; }
    eng::Node2D* itemDropPointer() const { return itemDropPointer_; }
    eng::AnimatedSprite* squirt1() const { return squirt1_; }
    eng::AnimatedSprite* squirt2() const { return squirt2_; }
    eng::Particles2D* shieldParticle() const { return shieldParticle_; }
    eng::Area2D* strikeArea() const { return strikeArea_; }
    eng::Area2D* detectable() const { return detectable_; }
    eng::CollisionShape2D* bodyShape() const { return bodyShape_; }
    eng::Timer* throwTimer() const { return throwTimer_; }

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
    bool wallTest(double x, double y) const { return tileAt(at(inWallPos_) + eng::Vec2{x, y}); }
    bool bodyTest(double x, double y) const { return tileAt(at(bodyPointer_) + eng::Vec2{x, y}); }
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
    eng::KinematicBody2D& self_;
    eng::Node2D* spriteContainer_ = nullptr;
    eng::AnimatedSprite* body_ = nullptr;
    eng::Sprite* head_ = nullptr;
    eng::Node* standIn_ = nullptr;  // shapes in place of missing sheets
    DupTrail* spriteTrail_ = nullptr;
    eng::Sprite* dashSprite_ = nullptr;
    eng::Area2D* willHit_ = nullptr;
    eng::Area2D* willHitShort_ = nullptr;
    eng::Sprite* lines_ = nullptr;
    eng::Particles2D* effect_ = nullptr;
    eng::Sprite* hitFlash_ = nullptr;
    eng::Particles2D* walkEffect_ = nullptr;
    eng::Sprite* shadow_ = nullptr;
    eng::AnimatedSprite* dust_ = nullptr;
    eng::Particles2D* dustEffect_ = nullptr;
    eng::AnimatedSprite* pulse_ = nullptr;
    eng::Node2D* arm_ = nullptr;
    eng::Node2D* bladePointer_ = nullptr;
    eng::Node2D* bladePos_ = nullptr;
    eng::Node2D* spectralContainer_ = nullptr;
    eng::Sprite* ghostSprite_ = nullptr;
    sight::Vision* vision_ = nullptr;
    sight::Vision* aimVision_ = nullptr;
    LevelCamera* camera_ = nullptr;
    AimRay* trail_ = nullptr;
    eng::AudioPlayer* tick_ = nullptr;
    eng::AudioPlayer* audio_ = nullptr;
    eng::AudioPlayer* warp_ = nullptr;
    eng::AudioPlayer* corruptSound_ = nullptr;
    eng::Sprite* aim_ = nullptr;
    LineHarness* line_ = nullptr;
    LineTrail* aimLine_ = nullptr;
    LineTrail* aimLineBeyond_ = nullptr;
    eng::Node2D* pointer_ = nullptr;
    eng::Node2D* bodyPointer_ = nullptr;
    eng::Node2D* inWallPos_ = nullptr;
    eng::Node2D* scentPointer_ = nullptr;
    eng::Node2D* itemPointer_ = nullptr;
    eng::Node2D* itemPointer2_ = nullptr;
    eng::Node2D* itemDropPointer_ = nullptr;
    eng::AnimatedSprite* squirt1_ = nullptr;
    eng::AnimatedSprite* squirt2_ = nullptr;
    eng::Particles2D* shieldParticle_ = nullptr;
    eng::Area2D* strikeArea_ = nullptr;
    eng::Area2D* detectable_ = nullptr;
    eng::CollisionShape2D* bodyShape_ = nullptr;
    eng::Timer* throwTimer_ = nullptr;
    mutable eng::NodeRef<eng::Node> levelNode_;
    mutable game::LevelApi* level_ = nullptr;  // levelNode_'s interface while it lives
    mutable eng::NodeRef<eng::TileMap> wallMap_;
    eng::NodeRef<eng::Node2D> floorMap_;
    eng::NodeRef<Joystick> joystick_;
};

}  // namespace player
