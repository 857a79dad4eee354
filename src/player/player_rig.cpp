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
    int frames;
    double fps;
    bool loop;
};
constexpr AnimDef kBodyAnims[] = {
    {"default", 1, 5, true},   {"walk", 8, 12, true},      {"idleNoArm", 1, 5, true}, {"aim", 4, 15, false},
    {"aimIdle", 1, 5, true},   {"throw", 10, 30, false},   {"execute", 10, 20, false}, {"spectral", 8, 15, false},
    {"burn", 10, 12, false},   {"explode", 8, 15, false},  {"saw", 8, 15, false},     {"predie", 6, 12, false},
    {"die", 3, 6, false},
};

std::shared_ptr<eng::SpriteFrames> bodyFrames() {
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
    m->position = pos;
    return m;
}

}  // namespace


PlayerRig::PlayerRig(eng::KinematicBody2D& owner) : self(owner) { build(); }

// Children in drawing order: the body's sprites under everything else of his.
void PlayerRig::build() {
    // Nothing to collide with outside ghost form: the dash and the walk are
    // steered by the tile probes, not by the body.
    self.set_collision_layer(1u);
    self.set_collision_mask(1u);
    self.z_index = 3;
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
    spriteContainer = self.make_child<eng::Node2D>("SpriteContainer");
    body = spriteContainer->make_child<eng::AnimatedSprite>("body");
    body->frames = bodyFrames();
    body->material = std::make_shared<eng::Material>();
    body->material->shader = "player";
    body->material->set("intensity", 1.0);
    body->material->set("enabled", 0.0);
    body->material->set("corrupt", 0.0);
    body->material->set("blood", 0.0);
    body->offset = {-22.0, 0.0};
    body->rotation = eng::PI / 2.0;
    body->play("default");
    head = spriteContainer->make_child<eng::Sprite>("head", "Assets/Player/head.png");
    head->position = {-26.0, 0.0};
    head->material = std::make_shared<eng::Material>();
    head->material->set("intensity", 1.0);
    standIn = spriteContainer->add_child(std::make_unique<PlayerStandIn>(body, head));
    spriteTrail = spriteContainer->make_child<DupTrail>("trail");
    dashSprite = spriteContainer->make_child<eng::Sprite>("dash", "Assets/Player/dash.png");
    dashSprite->rotation = eng::PI / 2.0;
    dashSprite->visible = false;
    willHit = dashSprite->make_child<eng::Area2D>("willHit");
    willHit->add_shape(eng::Shape2D::rectangle({60.0, 14.0}), eng::Transform2D::make({0.0, -60.0}, 0.0));
    willHitShort = dashSprite->make_child<eng::Area2D>("willHitShort");
    willHitShort->add_shape(eng::Shape2D::rectangle({20.0, 14.0}), eng::Transform2D::make({0.0, -20.0}, 0.0));
    lines = spriteContainer->make_child<eng::Sprite>("lines", "Assets/Player/lines.png");
    lines->rotation = eng::PI / 2.0;
    lines->visible = false;
    effect = spriteContainer->make_child<eng::Particles2D>("effect");
    effect->set_emitting(false);
    effect->visible = false;
    hitFlash = spriteContainer->make_child<eng::Sprite>("hit", "Assets/Player/hit.png");
    hitFlash->visible = false;
    walkEffect = spriteContainer->make_child<eng::Particles2D>("walkEffect");
    walkEffect->set_emitting(false);
    shadow = spriteContainer->make_child<eng::Sprite>("shadow", "Assets/Player/shadow.png");
    shadow->z_index = -1;
    dust = spriteContainer->make_child<eng::AnimatedSprite>("dust");
    dust->frames = oneAnim("default", "Assets/Player/dust.png", 6, 20, false);
    dustEffect = dust->make_child<eng::Particles2D>("effect");
    dustEffect->set_emitting(false);
    dustEffect->one_shot = true;
    pulse = spriteContainer->make_child<eng::AnimatedSprite>("pulse");
    pulse->frames = oneAnim("pulse", "Assets/Player/pulse.png", 6, 20, false);
    arm = addMarker(spriteContainer, "arm", {6.0, -12.0});
    bladePointer = addMarker(spriteContainer, "bladePointer", {0.0, 16.0});
    bladePos = addMarker(spriteContainer, "bladePos", {-10.0, 14.0});
}

void PlayerRig::buildGhost() {
    spectralContainer = self.make_child<eng::Node2D>("spectralContainer");
    spectralContainer->visible = false;
    ghostSprite = spectralContainer->make_child<eng::Sprite>("ghostSprite", "Assets/Player/ghost.png");
}

void PlayerRig::buildConesAndCamera() {
    vision = static_cast<sight::Vision*>(self.add_child(sight::makePlayerLight()));
    aimVision = static_cast<sight::Vision*>(self.add_child(sight::makeAimCone()));
    // Both cast at their first step, not at a random later one.
    vision->toggle = 0;
    aimVision->toggle = 0;

    camera = self.make_child<LevelCamera>("camera");
    trail = self.make_child<AimRay>("trail", 0);
}

void PlayerRig::buildSounds() {
    auto sound = [this](const char* name, const char* stream, bool loop) {
        auto* a = self.make_child<eng::AudioPlayer>(name);
        a->set_stream(stream);
        if (loop) a->set_loop(true);
        return a;
    };
    tick = sound("tick", "tictoc", true);
    audio = sound("audio", "footsteps", true);
    warp = sound("warp", "warp", false);
    corruptSound = sound("corrupt", "corrupt", false);
}

void PlayerRig::buildAimLines() {
    aim = self.make_child<eng::Sprite>("aim", "Assets/UI/aim.png");
    aim->visible = false;
    aim->z_index = 10;
    line = self.make_child<LineHarness>("line");
    line->visible = false;
    aimLine = self.make_child<LineTrail>("aimLine");
    aimLine->width = 3.0;
    aimLine->default_color = {1.0f, 1.0f, 1.0f, 0.5f};
    aimLineBeyond = self.make_child<LineTrail>("aimLineBeyond");
    aimLineBeyond->width = 6.0;
    aimLineBeyond->default_color = {1.0f, 1.0f, 1.0f, 0.2f};
}

void PlayerRig::buildMarkers() {
    // Markers in the player's frame: +x points into the wall.
    pointer = addMarker(&self, "pointer", {0.0, 16.0});
    bodyPointer = addMarker(&self, "bodyPointer", {-16.0, 0.0});
    inWallPos = addMarker(&self, "inWallPos", {16.0, 0.0});
    scentPointer = addMarker(&self, "scentPointer", {-40.0, 0.0});
    itemPointer = addMarker(&self, "itemPointer", {-30.0, 0.0});
    itemPointer2 = addMarker(&self, "itemPointer2", {-30.0, 10.0});
    itemDropPointer = addMarker(&self, "itemDropPointer", {-20.0, 0.0});
    aimLine->targetPath = bodyPointer;
    aimLineBeyond->targetPath = bodyPointer;
}

void PlayerRig::buildSquirts() {
    squirt1 = self.make_child<eng::AnimatedSprite>("squirt1");
    squirt2 = self.make_child<eng::AnimatedSprite>("squirt2");
    for (auto* s : {squirt1, squirt2}) {
        auto f = std::make_shared<eng::SpriteFrames>();
        for (int i = 0; i < 4; ++i) {
            std::string n = "squirt" + std::to_string(i);
            f->add_animation(n, 20, false);
            f->add_strip(n, "Assets/Effects/" + n + ".png", 8, {64.0, 64.0}, 8);
        }
        s->frames = f;
        s->visible = false;
    }
    squirt1->scale = {1.0, 1.0};
    shieldParticle = self.make_child<eng::Particles2D>("shieldParticle");
    shieldParticle->set_emitting(false);
    shieldParticle->one_shot = true;
}

void PlayerRig::buildAreas() {
    strikeArea = self.make_child<eng::Area2D>("strikeArea");
    strikeArea->add_shape(eng::Shape2D::circle(22.0), eng::Transform2D::make({-16.0, 0.0}, 0.0));
    for (eng::Area2D* a : {strikeArea, willHit, willHitShort}) a->set_owner(&self);
    setStrikeLayers(false);
    detectable = self.make_child<eng::Area2D>("detectable");
    detectable->add_shape(eng::Shape2D::circle(12.0), eng::Transform2D::make({-16.0, 0.0}, 0.0));
    detectable->set_owner(&self);
    detectable->set_monitoring(false);
    // Cones of sight and spikes find him on layer 1.
    detectable->set_collision_layer(1u);
    detectable->set_monitorable(true);
    bodyShape = self.make_child<eng::CollisionShape2D>("bodyShape", eng::Shape2D::circle(12.0));
    bodyShape->set_disabled(true);

    throwTimer = self.make_child<eng::Timer>("timer");
    throwTimer->one_shot = true;
}

game::LevelApi* PlayerRig::level() const {
    if (level_ && levelNode_.get()) return level_;
    game::LevelApi* lv = reach::level(&self);
    level_ = lv;
    levelNode_ = eng::NodeRef<eng::Node>(reach::levelNode(lv));
    return lv;
}

eng::Node2D* PlayerRig::levelNode() const { return reach::levelNode(level()); }

eng::TileMap* PlayerRig::wallMap() const {
    if (eng::TileMap* m = wallMap_.get()) return m;
    game::LevelApi* lv = level();
    if (!lv) return nullptr;
    auto* m = lv->walls();
    wallMap_ = m;
    return m;
}

Joystick* PlayerRig::joystick() const { return joystick_.get(); }

eng::Node2D* PlayerRig::ui(game::PlayerPart part) const {
    game::OverlayApi* o = reach::overlay(level());
    return o ? o->playerPart(part) : nullptr;
}

void PlayerRig::showUi(game::PlayerPart part, bool on) const {
    if (eng::Node2D* n = ui(part)) n->visible = on;
}

void PlayerRig::showSpectralButton(bool on) const {
    if (on && reach::storyBefore8()) on = false;
    showUi(game::PlayerPart::SpectralButton, on);
}

bool PlayerRig::playerLightOn() { return game::services().game().playerLight; }

void PlayerRig::switchOn(sight::Vision* cone) {
    cone->activate();
    cone->toggle = 0;
}

void PlayerRig::setStrikeLayers(bool on) const {
    for (eng::Area2D* a : {strikeArea, willHit, willHitShort}) {
        a->set_collision_layer(on ? 4u : 0u);
        a->set_collision_mask(on ? 2u : 0u);
    }
}

void PlayerRig::flip(double dir) const { spriteContainer->scale.y *= dir; }

void PlayerRig::takeLevelRefs(eng::Node* router) {
    level_ = nullptr;
    levelNode_.reset();
    wallMap_.reset();
    game::LevelApi* lv = level();
    if (!lv) return;
    wallMap();
    floorMap_ = lv->floor();
    eng::Node* overlay = dynamic_cast<eng::Node*>(lv->overlay());
    eng::Node* found = overlay ? overlay->get_node("Joystick") : nullptr;
    if (auto* j = dynamic_cast<Joystick*>(found)) {
        joystick_ = j;
    } else if (overlay && !joystick_) {
        // An overlay with only a drawn stand-in gets the real joystick in
        // its place, at the stand-in's spot.
        eng::Vec2 at{300.0, 638.0};
        int slot = -1;
        if (auto* stand = dynamic_cast<eng::Node2D*>(found)) {
            stand->set_name("JoystickStandIn");
            stand->hide();
            slot = stand->get_index();
        }
        auto j = std::make_unique<Joystick>("Joystick");
        j->position = at;
        joystick_ = j.get();
        overlay->add_child(std::move(j));
        // In the stand-in's place among the overlay's children, so the
        // pause menu and the dialogue are drawn over it.
        if (slot >= 0) overlay->move_child(joystick_.get(), slot + 1);
    }
    if (Joystick* j = joystick_.get()) j->router = router;
}

// ---- tile probes ------------------------------------------------------------

int PlayerRig::cellIdAt(eng::Vec2 pos, uint8_t* flags) const {
    eng::TileMap* m = wallMap();
    if (!m) return -1;
    eng::Vec2i c = m->global_to_map(pos);
    if (flags) *flags = m->get_cell_flags(c.x, c.y);
    return m->get_cell(c.x, c.y);
}

bool PlayerRig::tileAt(eng::Vec2 pos) const {
    game::LevelApi* lv = level();
    if (!lv) return false;
    int id = cellIdAt(pos);
    return id >= 0 && id != lv->getTheme().BLACK;
}

bool PlayerRig::anyTileAt(eng::Vec2 pos) const { return cellIdAt(pos) >= 0; }

}  // namespace player
