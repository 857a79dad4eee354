// The player's nodes, built once, and his links to the level he stands in.
#include "player/player_rig.hpp"

#include "engine/animated_sprite.hpp"
#include "engine/area.hpp"
#include "engine/audio_player.hpp"
#include "engine/collision_shape.hpp"
#include "engine/kinematic_body.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "engine/tile_map.hpp"
#include "engine/timer.hpp"
#include "game/level_api.hpp"
#include "game/services.hpp"
#include "player/aim_ray.hpp"
#include "player/dup_trail.hpp"
#include "player/joystick.hpp"
#include "player/level_camera.hpp"
#include "player/line_harness.hpp"
#include "player/line_trail.hpp"
#include "player/player_stand_in.hpp"
#include "player/reach.hpp"
#include "sight/player_cones.hpp"

namespace player {

namespace {

// The body's animations: frames, frames a second, looping.
struct AnimDef {
    const char* name;
    // Also the number of 64 by 64 cells cut from the strip, so it has to match the picture.
    int frames;
    double fps;
    bool loop;
};
// Each name serves twice, as the key given to play() and as the picture's file name, so renaming
// one means changing both. Length is frames over speed: throw lasts 10 / 30 = 0.33 s, burn 10 / 12
// = 0.83 s.
constexpr AnimDef kBodyAnims[] = {
    {"default", 1, 5, true},   {"walk", 8, 12, true},      {"idleNoArm", 1, 5, true}, {"aim", 4, 15, false},
    {"aimIdle", 1, 5, true},   {"throw", 10, 30, false},   {"execute", 10, 20, false}, {"spectral", 8, 15, false},
    {"burn", 10, 12, false},   {"explode", 8, 15, false},  {"saw", 8, 15, false},     {"predie", 6, 12, false},
    {"die", 3, 6, false},
};

std::shared_ptr<eng::SpriteFrames> bodyFrames() {
    // Built on the first call and shared by every rig after that, so a change made to the set
    // through one body would show on the others.
    static std::shared_ptr<eng::SpriteFrames> frames = [] {
        auto f = std::make_shared<eng::SpriteFrames>();
        for (const auto& a : kBodyAnims) {
            f->add_animation(a.name, a.fps, a.loop);
            f->add_strip(a.name, std::string("Assets/Player/") + a.name + ".png", a.frames, {64.0, 64.0}, a.frames);
        }
        return f;
    }();
    return frames;
}

std::shared_ptr<eng::SpriteFrames> oneAnim(const std::string& name, const std::string& texture, int count,
                                           double fps, bool loop) {
    auto f = std::make_shared<eng::SpriteFrames>();
    f->add_animation(name, fps, loop);
    f->add_strip(name, texture, count, {64.0, 64.0}, count);
    return f;
}

eng::Node2D* addMarker(eng::Node* parent, const std::string& name, eng::Vec2 pos) {
    auto* m = parent->make_child<eng::Node2D>(name);
    m->set_position(pos);
    return m;
}

}  // namespace


// Building in the constructor means the node pointers are set before any other method runs. The
// level is not looked up here; level() and takeLevelRefs do that later.
PlayerRig::PlayerRig(eng::KinematicBody2D& owner) : self_(owner) { build(); }

// Children in drawing order: the body's sprites under everything else of his.
void PlayerRig::build() {
    // Nothing to collide with outside ghost form: the dash and the walk are
    // steered by the tile probes, not by the body.
    self_.set_collision_layer(1u);
    self_.set_collision_mask(1u);
    self_.z_index = 3;
    // The order matters beyond drawing: buildMarkers hands bodyPointer_ to lines made by
    // buildAimLines, and buildAreas sets up the two dash areas made by buildBody.
    buildBody();
    buildGhost();
    buildConesAndCamera();
    buildSounds();
    buildAimLines();
    buildMarkers();
    buildSquirts();
    buildAreas();
}

void PlayerRig::buildBody() {
    // Everything that must mirror with him hangs under this node, since flip() changes only its
    // scale.
    spriteContainer_ = self_.make_child<eng::Node2D>("SpriteContainer");
    body_ = spriteContainer_->make_child<eng::AnimatedSprite>("body");
    body_->frames = bodyFrames();
    // Unlike the shared frames, the material is made anew for each rig, so its values affect this
    // body alone.
    body_->material = std::make_shared<eng::Material>();
    body_->material->shader = "player";
    body_->material->set("intensity", 1.0);
    body_->material->set("enabled", 0.0);
    body_->material->set("corrupt", 0.0);
    body_->material->set("blood", 0.0);
    body_->offset = {-22.0, 0.0};
    body_->set_rotation(eng::PI / 2.0);
    body_->play("default");
    head_ = spriteContainer_->make_child<eng::Sprite>("head", "Assets/Player/head.png");
    head_->set_position({-26.0, 0.0});
    head_->material = std::make_shared<eng::Material>();
    head_->material->set("intensity", 1.0);
    standIn_ = spriteContainer_->add_child(std::make_unique<PlayerStandIn>(body_, head_));
    spriteTrail_ = spriteContainer_->make_child<DupTrail>("trail");
    dashSprite_ = spriteContainer_->make_child<eng::Sprite>("dash", "Assets/Player/dash.png");
    dashSprite_->set_rotation(eng::PI / 2.0);
    dashSprite_->visible = false;
    // The two dash areas are children of the dash sprite and turn with it. Its quarter turn
    // carries the local point (0, -60) to (60, 0) in the container, so they lie ahead along +x,
    // the short one at 20.
    willHit_ = dashSprite_->make_child<eng::Area2D>("willHit");
    willHit_->add_shape(eng::Shape2D::rectangle({60.0, 14.0}), eng::Transform2D::make({0.0, -60.0}, 0.0));
    willHitShort_ = dashSprite_->make_child<eng::Area2D>("willHitShort");
    willHitShort_->add_shape(eng::Shape2D::rectangle({20.0, 14.0}), eng::Transform2D::make({0.0, -20.0}, 0.0));
    lines_ = spriteContainer_->make_child<eng::Sprite>("lines", "Assets/Player/lines.png");
    lines_->set_rotation(eng::PI / 2.0);
    lines_->visible = false;
    effect_ = spriteContainer_->make_child<eng::Particles2D>("effect");
    effect_->set_emitting(false);
    effect_->visible = false;
    hitFlash_ = spriteContainer_->make_child<eng::Sprite>("hit", "Assets/Player/hit.png");
    hitFlash_->visible = false;
    walkEffect_ = spriteContainer_->make_child<eng::Particles2D>("walkEffect");
    walkEffect_->set_emitting(false);
    shadow_ = spriteContainer_->make_child<eng::Sprite>("shadow", "Assets/Player/shadow.png");
    // Added late among the children, yet the negative z draws it beneath them.
    shadow_->z_index = -1;
    dust_ = spriteContainer_->make_child<eng::AnimatedSprite>("dust");
    dust_->frames = oneAnim("default", "Assets/Player/dust.png", 6, 20, false);
    dustEffect_ = dust_->make_child<eng::Particles2D>("effect");
    dustEffect_->set_emitting(false);
    dustEffect_->one_shot = true;
    pulse_ = spriteContainer_->make_child<eng::AnimatedSprite>("pulse");
    pulse_->frames = oneAnim("pulse", "Assets/Player/pulse.png", 6, 20, false);
    arm_ = addMarker(spriteContainer_, "arm", {6.0, -12.0});
    bladePointer_ = addMarker(spriteContainer_, "bladePointer", {0.0, 16.0});
    bladePos_ = addMarker(spriteContainer_, "bladePos", {-10.0, 14.0});
}

void PlayerRig::buildGhost() {
    // A sibling of the sprite container, not its child, so the ghost can be shown while the normal
    // body is hidden.
    spectralContainer_ = self_.make_child<eng::Node2D>("spectralContainer");
    spectralContainer_->visible = false;
    ghostSprite_ = spectralContainer_->make_child<eng::Sprite>("ghostSprite", "Assets/Player/ghost.png");
}

void PlayerRig::buildConesAndCamera() {
    // static_cast does not check the type at run time, so what these two factories make has to
    // stay a Vision.
    vision_ = static_cast<sight::Vision*>(self_.add_child(sight::makePlayerLight()));
    aimVision_ = static_cast<sight::Vision*>(self_.add_child(sight::makeAimCone()));
    // Both cast at their first step, not at a random later one.
    vision_->toggle = 0;
    aimVision_->toggle = 0;

    camera_ = self_.make_child<LevelCamera>("camera");
    trail_ = self_.make_child<AimRay>("trail", 0);
}

void PlayerRig::buildSounds() {
    auto sound = [this](const char* name, const char* stream, bool loop) {
        auto* a = self_.make_child<eng::AudioPlayer>(name);
        a->set_stream(stream);
        if (loop) a->set_loop(true);
        return a;
    };
    tick_ = sound("tick", "tictoc", true);
    audio_ = sound("audio", "footsteps", true);
    warp_ = sound("warp", "warp", false);
    corruptSound_ = sound("corrupt", "corrupt", false);
}

void PlayerRig::buildAimLines() {
    aim_ = self_.make_child<eng::Sprite>("aim", "Assets/UI/aim.png");
    aim_->visible = false;
    aim_->z_index = 10;
    line_ = self_.make_child<LineHarness>("line");
    line_->visible = false;
    // A thin brighter line and one twice as wide but fainter. Their targets are set in
    // buildMarkers, as the marker does not exist yet.
    aimLine_ = self_.make_child<LineTrail>("aimLine");
    aimLine_->width = 3.0;
    aimLine_->default_color = {1.0f, 1.0f, 1.0f, 0.5f};
    aimLineBeyond_ = self_.make_child<LineTrail>("aimLineBeyond");
    aimLineBeyond_->width = 6.0;
    aimLineBeyond_->default_color = {1.0f, 1.0f, 1.0f, 0.2f};
}

void PlayerRig::buildMarkers() {
    // Markers in the player's frame: +x points into the wall.
    pointer_ = addMarker(&self_, "pointer", {0.0, 16.0});
    // With +x into the wall, negative x stands out in the open: this marker is 16 in front of the
    // wall line, while inWallPos lies 16 inside.
    bodyPointer_ = addMarker(&self_, "bodyPointer", {-16.0, 0.0});
    inWallPos_ = addMarker(&self_, "inWallPos", {16.0, 0.0});
    scentPointer_ = addMarker(&self_, "scentPointer", {-40.0, 0.0});
    itemPointer_ = addMarker(&self_, "itemPointer", {-30.0, 0.0});
    itemPointer2_ = addMarker(&self_, "itemPointer2", {-30.0, 10.0});
    itemDropPointer_ = addMarker(&self_, "itemDropPointer", {-20.0, 0.0});
    aimLine_->targetPath = bodyPointer_;
    aimLineBeyond_->targetPath = bodyPointer_;
}

void PlayerRig::buildSquirts() {
    squirt1_ = self_.make_child<eng::AnimatedSprite>("squirt1");
    squirt2_ = self_.make_child<eng::AnimatedSprite>("squirt2");
    for (auto* s : {squirt1_, squirt2_}) {
        auto f = std::make_shared<eng::SpriteFrames>();
        // Four variants, squirt0 to squirt3, each named like its picture. Eight frames at 20 a
        // second play for 0.4 s.
        for (int i = 0; i < 4; ++i) {
            std::string n = "squirt" + std::to_string(i);
            f->add_animation(n, 20, false);
            f->add_strip(n, "Assets/Effects/" + n + ".png", 8, {64.0, 64.0}, 8);
        }
        s->frames = f;
        s->visible = false;
    }
    squirt1_->set_scale({1.0, 1.0});
    shieldParticle_ = self_.make_child<eng::Particles2D>("shieldParticle");
    shieldParticle_->set_emitting(false);
    shieldParticle_->one_shot = true;
}

void PlayerRig::buildAreas() {
    strikeArea_ = self_.make_child<eng::Area2D>("strikeArea");
    strikeArea_->add_shape(eng::Shape2D::circle(22.0), eng::Transform2D::make({-16.0, 0.0}, 0.0));
    // The dash areas were made in buildBody but get their owner and layers here, together with the
    // strike area. All three start switched off until setStrikeLayers(true).
    for (eng::Area2D* a : {strikeArea_, willHit_, willHitShort_}) a->set_owner(&self_);
    setStrikeLayers(false);
    detectable_ = self_.make_child<eng::Area2D>("detectable");
    detectable_->add_shape(eng::Shape2D::circle(12.0), eng::Transform2D::make({-16.0, 0.0}, 0.0));
    detectable_->set_owner(&self_);
    // He is found by others through this area but looks for nothing himself, hence monitoring off
    // and monitorable on.
    detectable_->set_monitoring(false);
    // Cones of sight and spikes find him on layer 1.
    detectable_->set_collision_layer(1u);
    detectable_->set_monitorable(true);
    bodyShape_ = self_.make_child<eng::CollisionShape2D>("bodyShape", eng::Shape2D::circle(12.0));
    // While this shape is disabled, the body's layer and mask have no shape to act with.
    bodyShape_->set_disabled(true);

    throwTimer_ = self_.make_child<eng::Timer>("timer");
    throwTimer_->one_shot = true;
}

game::LevelApi* PlayerRig::level() const {
    // The raw interface pointer cannot tell whether its level still exists, so it is used only
    // while the node reference beside it is alive. Once the node is gone, or if no level was
    // found, the next call searches again.
    if (level_ && levelNode_.get()) return level_;
    game::LevelApi* lv = reach::level(&self_);
    level_ = lv;
    levelNode_ = eng::NodeRef<eng::Node>(reach::levelNode(lv));
    return lv;
}

eng::Node2D* PlayerRig::levelNode() const { return reach::levelNode(level()); }

eng::TileMap* PlayerRig::wallMap() const {
    // Kept after the first lookup and searched again if the map is gone. Without a level the
    // result is null, which callers must expect.
    if (eng::TileMap* m = wallMap_.get()) return m;
    game::LevelApi* lv = level();
    if (!lv) return nullptr;
    auto* m = lv->walls();
    wallMap_ = m;
    return m;
}

Joystick* PlayerRig::joystick() const { return joystick_.get(); }

eng::Node2D* PlayerRig::ui(game::PlayerPart part) const {
    // Looked up on each call, not stored, so a replaced overlay is picked up. It gives null
    // without an overlay, and showUi then does nothing.
    game::OverlayApi* o = reach::overlay(level());
    return o ? o->playerPart(part) : nullptr;
}

void PlayerRig::showUi(game::PlayerPart part, bool on) const {
    if (eng::Node2D* n = ui(part)) n->visible = on;
}

void PlayerRig::showSpectralButton(bool on) const {
    // The story check only stops the button from being shown; a request to hide it always goes
    // through.
    if (on && reach::storyBefore8()) on = false;
    showUi(game::PlayerPart::SpectralButton, on);
}

bool PlayerRig::playerLightOn() { return game::services().game().playerLight; }

void PlayerRig::switchOn(sight::Vision* cone) {
    cone->activate();
    cone->toggle = 0;
}

void PlayerRig::setStrikeLayers(bool on) const {
    for (eng::Area2D* a : {strikeArea_, willHit_, willHitShort_}) {
        // With both values at zero the areas neither find anything nor are found, so a strike is
        // switched off without removing its shapes.
        a->set_collision_layer(on ? 4u : 0u);
        a->set_collision_mask(on ? 2u : 0u);
    }
}

// dir multiplies the present scale instead of replacing it: -1 turns a y scale of 1 into -1, and a
// second -1 turns it back. Any size other than 1 or -1 would also stretch him.
void PlayerRig::flip(double dir) const { spriteContainer_->set_scale({spriteContainer_->get_scale().x, spriteContainer_->get_scale().y * dir}); }

void PlayerRig::takeLevelRefs(eng::Node* router) {
    // The caches must be emptied first: while the old level's node is still alive, level() and
    // wallMap() would go on returning it.
    level_ = nullptr;
    levelNode_.reset();
    wallMap_.reset();
    game::LevelApi* lv = level();
    if (!lv) return;
    // Called for its effect alone, to fill the wall map cache for the new level.
    wallMap();
    floorMap_ = lv->floor();
    game::OverlayApi* overlay = lv->overlay();
    eng::Node2D* found = overlay ? overlay->levelPart(game::LevelPart::Joystick) : nullptr;
    if (auto* j = dynamic_cast<Joystick*>(found)) {
        joystick_ = j;
    } else if (overlay && !joystick_) {
        // An overlay with only a drawn stand-in gets the real joystick at
        // its rest spot, in the stand-in's place among the overlay's parts.
        auto made = std::make_unique<Joystick>("Joystick");
        // The plain pointer is taken before ownership moves to the overlay and is kept only if the
        // overlay accepts the joystick.
        Joystick* j = made.get();
        if (overlay->installJoystick(std::move(made), game::JoystickSpot::Rest)) joystick_ = j;
    }
    // Set on every call, so a joystick kept from earlier also reports to the new router.
    if (Joystick* j = joystick_.get()) j->router = router;
}

// ---- tile probes ------------------------------------------------------------

int PlayerRig::cellIdAt(eng::Vec2 pos, uint8_t* flags) const {
    eng::TileMap* m = wallMap();
    // Without a map the answer is -1, the value both probes below read as no tile, and flags is
    // left untouched.
    if (!m) return -1;
    eng::Vec2i c = m->global_to_map(pos);
    if (flags) *flags = m->get_cell_flags(c.x, c.y);
    return m->get_cell(c.x, c.y);
}

bool PlayerRig::tileAt(eng::Vec2 pos) const {
    game::LevelApi* lv = level();
    if (!lv) return false;
    int id = cellIdAt(pos);
    // Id 0 is a real tile, so the test is for 0 and above. The theme's BLACK tile does not count
    // here, but does in anyTileAt: if BLACK is 5, a cell with id 5 gives false here and true
    // there.
    return id >= 0 && id != lv->getTheme().BLACK;
}

bool PlayerRig::anyTileAt(eng::Vec2 pos) const { return cellIdAt(pos) >= 0; }

}  // namespace player
