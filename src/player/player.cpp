// The player: children, start-up, restart, tile probes and the order of the
// per-frame work.
#include "player/player.hpp"

#include <cmath>

#include "engine/animated_sprite.hpp"
#include "engine/area.hpp"
#include "engine/audio_player.hpp"
#include "engine/camera.hpp"
#include "engine/collision_shape.hpp"
#include "engine/input.hpp"
#include "engine/label.hpp"
#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "engine/polygon_node.hpp"
#include "engine/rng.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "engine/tile_map.hpp"
#include "engine/timer.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/overlay_api.hpp"
#include "game/services.hpp"
#include "player/aim_ray.hpp"
#include "player/dup_trail.hpp"
#include "player/joystick.hpp"
#include "player/level_camera.hpp"
#include "sight/player_cones.hpp"
#include "player/line_harness.hpp"
#include "player/line_trail.hpp"
#include "player/player_stand_in.hpp"
#include "player/reach.hpp"
#include "player/trail_glow.hpp"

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
            auto& anim = f->add_animation(a.name, a.fps, a.loop);
            (void)anim;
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

Player::Player() : eng::KinematicBody2D("Player") { build(); }

Player::~Player() = default;

void Player::build() {
    // Nothing to collide with outside ghost form: the dash and the walk are
    // steered by the tile probes, not by the body.
    set_collision_layer(1u);
    set_collision_mask(1u);
    z_index = 3;

    spriteContainer_ = make_child<eng::Node2D>("SpriteContainer");
    body_ = spriteContainer_->make_child<eng::AnimatedSprite>("body");
    body_->frames = bodyFrames();
    body_->material = std::make_shared<eng::Material>();
    body_->material->shader = "player";
    body_->material->set("intensity", 1.0);
    body_->material->set("enabled", 0.0);
    body_->material->set("corrupt", 0.0);
    body_->material->set("blood", 0.0);
    body_->offset = {-22.0, 0.0};
    body_->rotation = eng::PI / 2.0;
    body_->play("default");
    head_ = spriteContainer_->make_child<eng::Sprite>("head", "Assets/Player/head.png");
    head_->position = {-26.0, 0.0};
    head_->material = std::make_shared<eng::Material>();
    head_->material->set("intensity", 1.0);
    standIn_ = spriteContainer_->add_child(std::make_unique<PlayerStandIn>(body_, head_));
    spriteTrail_ = spriteContainer_->make_child<DupTrail>("trail");
    dashSprite_ = spriteContainer_->make_child<eng::Sprite>("dash", "Assets/Player/dash.png");
    dashSprite_->rotation = eng::PI / 2.0;
    dashSprite_->visible = false;
    willHit_ = dashSprite_->make_child<eng::Area2D>("willHit");
    willHit_->add_shape(eng::Shape2D::rectangle({60.0, 14.0}), eng::Transform2D::make({0.0, -60.0}, 0.0));
    willHitShort_ = dashSprite_->make_child<eng::Area2D>("willHitShort");
    willHitShort_->add_shape(eng::Shape2D::rectangle({20.0, 14.0}), eng::Transform2D::make({0.0, -20.0}, 0.0));
    lines_ = spriteContainer_->make_child<eng::Sprite>("lines", "Assets/Player/lines.png");
    lines_->rotation = eng::PI / 2.0;
    lines_->visible = false;
    effect_ = spriteContainer_->make_child<eng::Particles2D>("effect");
    effect_->emitting = false;
    effect_->visible = false;
    hitFlash_ = spriteContainer_->make_child<eng::Sprite>("hit", "Assets/Player/hit.png");
    hitFlash_->visible = false;
    walkEffect_ = spriteContainer_->make_child<eng::Particles2D>("walkEffect");
    walkEffect_->emitting = false;
    shadow_ = spriteContainer_->make_child<eng::Sprite>("shadow", "Assets/Player/shadow.png");
    shadow_->z_index = -1;
    dust_ = spriteContainer_->make_child<eng::AnimatedSprite>("dust");
    dust_->frames = oneAnim("default", "Assets/Player/dust.png", 6, 20, false);
    dustEffect_ = dust_->make_child<eng::Particles2D>("effect");
    dustEffect_->emitting = false;
    dustEffect_->one_shot = true;
    pulse_ = spriteContainer_->make_child<eng::AnimatedSprite>("pulse");
    pulse_->frames = oneAnim("pulse", "Assets/Player/pulse.png", 6, 20, false);
    arm_ = addMarker(spriteContainer_, "arm", {6.0, -12.0});
    bladePointer_ = addMarker(spriteContainer_, "bladePointer", {0.0, 16.0});
    bladePos_ = addMarker(spriteContainer_, "bladePos", {-10.0, 14.0});

    spectralContainer_ = make_child<eng::Node2D>("spectralContainer");
    spectralContainer_->visible = false;
    ghostSprite_ = spectralContainer_->make_child<eng::Sprite>("ghostSprite", "Assets/Player/ghost.png");

    vision_ = static_cast<sight::Vision*>(add_child(sight::makePlayerLight()));
    aimVision_ = static_cast<sight::Vision*>(add_child(sight::makeAimCone()));
    // Both cast at their first step, not at a random later one.
    vision_->toggle = 0;
    aimVision_->toggle = 0;

    camera_ = make_child<LevelCamera>("camera");
    trail_ = make_child<AimRay>("trail", 0);

    tick_ = make_child<eng::AudioPlayer>("tick");
    tick_->set_stream("tictoc");
    tick_->set_loop(true);
    audio_ = make_child<eng::AudioPlayer>("audio");
    audio_->set_stream("footsteps");
    audio_->set_loop(true);
    warp_ = make_child<eng::AudioPlayer>("warp");
    warp_->set_stream("warp");
    corruptSound_ = make_child<eng::AudioPlayer>("corrupt");
    corruptSound_->set_stream("corrupt");

    aim_ = make_child<eng::Sprite>("aim", "Assets/UI/aim.png");
    aim_->visible = false;
    aim_->z_index = 10;
    line_ = make_child<LineHarness>("line");
    line_->visible = false;
    aimLine_ = make_child<LineTrail>("aimLine");
    aimLine_->width = 3.0;
    aimLine_->default_color = {1.0f, 1.0f, 1.0f, 0.5f};
    aimLineBeyond_ = make_child<LineTrail>("aimLineBeyond");
    aimLineBeyond_->width = 6.0;
    aimLineBeyond_->default_color = {1.0f, 1.0f, 1.0f, 0.2f};

    // Markers in the player's frame: +x points into the wall.
    pointer_ = addMarker(this, "pointer", {0.0, 16.0});
    bodyPointer_ = addMarker(this, "bodyPointer", {-16.0, 0.0});
    inWallPos_ = addMarker(this, "inWallPos", {16.0, 0.0});
    scentPointer_ = addMarker(this, "scentPointer", {-40.0, 0.0});
    itemPointer_ = addMarker(this, "itemPointer", {-30.0, 0.0});
    itemPointer2_ = addMarker(this, "itemPointer2", {-30.0, 10.0});
    itemDropPointer_ = addMarker(this, "itemDropPointer", {-20.0, 0.0});
    aimLine_->targetPath = bodyPointer_;
    aimLineBeyond_->targetPath = bodyPointer_;

    squirt1_ = make_child<eng::AnimatedSprite>("squirt1");
    squirt2_ = make_child<eng::AnimatedSprite>("squirt2");
    for (auto* s : {squirt1_, squirt2_}) {
        auto f = std::make_shared<eng::SpriteFrames>();
        for (int i = 0; i < 4; ++i) {
            std::string n = "squirt" + std::to_string(i);
            f->add_animation(n, 20, false);
            f->add_strip(n, "Assets/Effects/" + n + ".png", 8, {64.0, 64.0}, 8);
        }
        s->frames = f;
        s->visible = false;
    }
    squirt1_->scale = {1.0, 1.0};
    shieldParticle_ = make_child<eng::Particles2D>("shieldParticle");
    shieldParticle_->emitting = false;
    shieldParticle_->one_shot = true;

    strikeArea_ = make_child<eng::Area2D>("strikeArea");
    strikeArea_->add_shape(eng::Shape2D::circle(22.0), eng::Transform2D::make({-16.0, 0.0}, 0.0));
    strikeArea_->set_collision_layer(0);
    strikeArea_->set_collision_mask(0);
    strikeArea_->set_owner(this);
    willHit_->set_owner(this);
    willHitShort_->set_owner(this);
    willHit_->set_collision_layer(0);
    willHit_->set_collision_mask(0);
    willHitShort_->set_collision_layer(0);
    willHitShort_->set_collision_mask(0);
    detectable_ = make_child<eng::Area2D>("detectable");
    detectable_->add_shape(eng::Shape2D::circle(12.0), eng::Transform2D::make({-16.0, 0.0}, 0.0));
    detectable_->set_owner(this);
    detectable_->set_monitoring(false);
    // Cones of sight and spikes find him on layer 1.
    detectable_->set_collision_layer(1u);
    detectable_->set_monitorable(true);
    bodyShape_ = make_child<eng::CollisionShape2D>("bodyShape", eng::Shape2D::circle(12.0));
    bodyShape_->set_disabled(true);

    throwTimer_ = make_child<eng::Timer>("timer");
    throwTimer_->one_shot = true;
    throwTimer_->wait_time = THROW_DELAY;
}

eng::Node2D* Player::marker(const std::string& name) const { return dynamic_cast<eng::Node2D*>(get_node(name)); }

game::LevelApi* Player::level() const {
    if (level_ && levelNode_.get()) return level_;
    game::LevelApi* lv = reach::level(this);
    auto* self = const_cast<Player*>(this);
    self->level_ = lv;
    self->levelNode_ = eng::NodeRef<eng::Node>(reach::levelNode(lv));
    return lv;
}

eng::TileMap* Player::wallMap() const {
    if (eng::TileMap* m = wallMap_.get()) return m;
    game::LevelApi* lv = level();
    if (!lv) return nullptr;
    auto* m = lv->walls();
    const_cast<Player*>(this)->wallMap_ = m;
    return m;
}

eng::Node2D* Player::ui(game::PlayerPart part) const {
    game::OverlayApi* o = reach::overlay(level());
    return o ? o->playerPart(part) : nullptr;
}

void Player::showUi(game::PlayerPart part, bool on) const {
    if (eng::Node2D* n = ui(part)) n->visible = on;
}

void Player::showSpectralButton(bool on) const {
    if (on && reach::storyBefore8()) on = false;
    showUi(game::PlayerPart::SpectralButton, on);
}

bool Player::playerLightOn() const { return game::services().game().playerLight; }

eng::Vec2 Player::bodyPoint() const {
    return bodyPointer_ ? bodyPointer_->get_global_position() : get_global_position();
}

void Player::arenaLight(double reach, double colourMult) {
    if (!vision_) return;
    if (eng::Polygon2D* poly = vision_->polygon(); poly && poly->material)
        for (const char* k : {"rmult", "gmult", "bmult"}) poly->material->set(k, colourMult);
    vision_->maxDistance = reach;
    vision_->baseReach = reach;
    vision_->scaleVision();
}

void Player::scaleVision(double zoom) {
    (void)zoom;  // the cone reads the camera's zoom itself
    if (vision_) vision_->scaleVision();
}

void Player::takeLevelRefs() {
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
        joystick = j;
    } else if (overlay && !joystick) {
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
        joystick = j.get();
        overlay->add_child(std::move(j));
        // In the stand-in's place among the overlay's children, so the
        // pause menu and the dialogue are drawn over it.
        if (slot >= 0) overlay->move_child(joystick.get(), slot + 1);
    }
    if (Joystick* j = joystick.get()) j->router = this;
}

void Player::_ready() {
    beforeMovePos = position;
    if (PlayerStandIn::needed())
        if (auto* s = dynamic_cast<PlayerStandIn*>(standIn_)) s->takeOver({shadow_, dust_, pulse_});
    spriteTrail_->setOriginal(dashSprite_);
    aimVision_->deactivate();
    if (reach::storyBefore8()) hasSpectralSkill = false;
    if (playerLightOn()) {
        switchOn(vision_);
    } else {
        vision_->deactivate();
    }
    takeLevelRefs();
    freezeInput();
    body_->animation_finished.connect([this] { _on_body_animation_finished(); }, this);
    body_->frame_changed.connect([this] { _on_body_frame_changed(); }, this);
    throwTimer_->timeout.connect([this] { _on_timer_timeout(); }, this);
}

void Player::switchOn(sight::Vision* cone) {
    cone->activate();
    cone->toggle = 0;
}

void Player::turnOnLight() { switchOn(vision_); }
void Player::turnOffLight() { vision_->deactivate(); }

void Player::turnOffAfterimages() {
    if (DupTrail* t = spriteTrail()) t->turnOff();
}

void Player::resetJoystick() {
    if (Joystick* j = joystick.get()) {
        j->enabled = true;
        j->modulate = {1.0f, 1.0f, 1.0f, 1.0f};
        j->show();
    }
    showSpectralButton(!spectral && hasSpectralSkill);
}

void Player::flip(double dir) { spriteContainer_->scale.y *= dir; }

void Player::reset() {
    eng::log_line("PLAYER RESET");
    game::services().game().addDashReset();
    exitSpectralMode();
    showSpectralButton(!spectral && hasSpectralSkill);
    tbdExecuted.clear();
    said30sanity = said20sanity = said10sanity = false;
    invisibilityCounter = 0.0;
    if (game::NodeList* pool = level() ? level()->poolByName("trailGlowPool") : nullptr) {
        for (auto& ref : *pool) {
            if (auto* g = dynamic_cast<TrailGlow*>(ref.get())) g->deactivate();
        }
    }
    trailGlow.reset();
    aliveFor = 0.0;
    scents_.clear();
    inSmokeCount = 0;
    inGasCount = 0;
    camera_->smoothing_enabled = false;
    if (started) game::services().playBoom();
    if (Joystick* j = joystick.get()) {
        j->kill();
        j->show();
    }
    if (eng::Node2D* s = splatter_.get()) s->hide();

    body_->material->set("blood", game::services().rng(game::Stream::Cosmetic).randf());
    body_->material->set("intensity", 1.0);
    head_->material->set("intensity", 1.0);
    sanityDrainMultiplier = 1.0;
    spriteTrail_->turnOff();
    resetSpeed();
    head_->show();
    body_->material->set("enabled", 0.0);
    hitFlash_->hide();

    shielded = false;
    shieldCountDown = 0.0;
    slowTime = 0.0;
    slowTimeUp = false;
    timeSlowed = false;
    sanityBoost_ = false;
    spectralDoor_.reset();
    dashHash_ = 0;
    tick_->stop();
    tickPlaying_ = false;
    eng::log_line("SLOW1");
    slowDrainSanity_ = false;
    ogSlowDrainsSanity = false;
    timeAlive_ = 0.0;
    z_index = 3;
    animating_ = false;
    stuckTo_.reset();
    afterDashPoint = POINTING::None;

    DASH_MAX = 20.0;
    rotation_mult = 5.0;
    dash_mult = 15.0;
    swipe_timer = 10.0;
    head_rot_cooldown = HEAD_GLANCE_EVERY;
    walkVelocity = {};
    dashTarget_ = eng::Vec2{};
    originalDashTarget = {};
    dashStart_ = {};
    final_rot = 0.0;
    rotation_dir = 0.0;
    rotation_time = 0.0;
    dash_time = 0.0;
    flying_ = false;
    setStrikeLayers(false);
    timeSinceLastRotate = 0.0;
    timeSinceLastHit_ = 0.0;
    dashRecursion = 0;
    head_rot_start = head_rot = head_rot_time = 0.0;
    inside = outside = CORNER::None;
    target = position;
    preDash = false;
    moved = didMove = false;
    invisible = false;
    transparant = false;
    pointing.clear();
    current_orientation = ORIENTATION::None;
    primaryDirection = POINTING::None;
    initial_pos.reset();
    current_pos.reset();

    sanity_ = maxSanity_;
    inSight_ = false;
    inSightFrames = 0.0;
    sanityCatchUp = false;
    playedTicToc = false;
    combo = 0;
    boxCombo = 0;

    camera_->resetCam();
    beforeMovePos = position;
    dead = false;

    if (corrupted) {
        corrupt();
    } else {
        if (eng::TileMap* m = wallMap(); m && m->material) m->material->set("corrupt", 0.0);
        if (game::LevelApi* lv = level()) {
            if (auto* wall = dynamic_cast<eng::Node2D*>(reach::levelNode(lv)->get_node("beginning/wall")); wall && wall->material)
                wall->material->set("corrupt", 0.0);
        }
        body_->material->set("corrupt", 0.0);
    }
}

void Player::corrupt() {
    corruptSound_->play();
    if (game::LevelApi* lv = level()) {
        if (auto* o = reach::overlay(lv)) o->redflash();
    }
    if (auto* s = dynamic_cast<eng::Sprite*>(ui(game::PlayerPart::SanityFrame)))
        s->texture = "Assets/UI/corrupted_stuff/bg_sanity_corrupted.png";
    if (auto* s = dynamic_cast<eng::Sprite*>(ui(game::PlayerPart::Eye))) s->texture = "Assets/UI/corrupted_stuff/eye_corrupted.png";
    if (eng::Node2D* h = ui(game::PlayerPart::Hourglass)) h->self_modulate = {1.0f, 0.0f, 0.0f, 1.0f};
    for (LineTrail* l : {aimLine_, aimLineBeyond_}) {
        l->default_color = {1.0f, 0.0f, 0.0f, 1.0f};
        l->gradient = eng::Gradient({1.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.67f});
    }
    corrupted = true;
    if (eng::TileMap* m = wallMap(); m && m->material) m->material->set("corrupt", 1.0);
    body_->material->set("corrupt", 1.0);
    head_->texture = "Assets/UI/corrupted_stuff/head_corrupted.png";
    lines_->modulate = {1.0f, 0.0f, 0.0f, 1.0f};
    dashSprite_->modulate = {1.0f, 0.0f, 0.0f, 1.0f};
    effect_->modulate = {10.0f, 0.0f, 0.0f, 1.0f};
    spriteTrail_->corrupt = true;
}

// ---- tile probes ------------------------------------------------------------

int Player::cellIdAt(eng::Vec2 pos, uint8_t* flags) const {
    eng::TileMap* m = wallMap();
    if (!m) return -1;
    eng::Vec2i c = m->global_to_map(pos);
    if (flags) *flags = m->get_cell_flags(c.x, c.y);
    return m->get_cell(c.x, c.y);
}

bool Player::tile_at_pos(eng::Vec2 pos) const {
    game::LevelApi* lv = level();
    if (!lv) return false;
    int id = cellIdAt(pos);
    return id >= 0 && id != lv->getTheme().BLACK;
}

bool Player::any_tile_at_pos(eng::Vec2 pos) const { return cellIdAt(pos) >= 0; }

bool Player::tiletest(double x, double y) const {
    return tile_at_pos(inWallPos_->get_global_position() + eng::Vec2{x, y});
}

bool Player::bodytiletest(double x, double y) const {
    return tile_at_pos(bodyPointer_->get_global_position() + eng::Vec2{x, y});
}

eng::Vec2 Player::mouseWorld() const {
    return eng::view_to_world(get_tree(), eng::Input::get().get_mouse_position());
}

void Player::setStrikeLayers(bool on) {
    for (eng::Area2D* a : {strikeArea_, willHit_, willHitShort_}) {
        a->set_collision_layer(on ? 4u : 0u);
        a->set_collision_mask(on ? 2u : 0u);
    }
}

void Player::setPlayerTint(eng::Color c) {
    tint = c;
    modulate = c;
}

// ---- the frame ------------------------------------------------------------------

void Player::_physics_process(double delta) {
    if (freeze && !is_dashing()) {
        process2(delta);
        return;
    }
    double real = reach::realDelta(this, delta);
    swipe_timer += real;
    if (timeSlowed) {
        stepSlowTime(real);
        if (eng::timeUp(rotation_time) && dash_time <= -0.016) get_input(delta);
    }
    process2(delta);
}

void Player::stepParallax() {
    eng::TileMap* m = wallMap();
    if (!m || m->scale.y <= 1.0) return;
    double s = m->scale.y - 1.0;
    double before = m->position.y;
    m->position.y = -s * camera_->get_camera_screen_center().y;
    double change = m->position.y - before;
    if (game::LevelApi* lv = level()) {
        for (auto& ref : lv->getMonsters()) {
            auto* mon = dynamic_cast<game::MonsterApi*>(ref.get());
            auto* n = dynamic_cast<eng::Node2D*>(ref.get());
            if (mon && n && mon->moveWithParallax() && !mon->dead() && mon->active()) n->position.y += change;
        }
        if (auto* tc = lv->torchContainer()) {
            if (tc->scale.y != m->scale.y) tc->scale.y = m->scale.y;
            tc->position.y = m->position.y;
        }
    }
}

void Player::process2(double delta) {
    game::LevelApi* lv = level();
    // Upkeep that runs even while frozen
    vision_->z_index = -6;
    if (stuckTo_) {
        if (Joystick* j = joystick.get()) j->hide();
        showUi(game::PlayerPart::SpectralButton, false);
    } else if (lv) {
        eng::Node2D* item = lv->getCurrentItem();
        Joystick* j = joystick.get();
        bool show = item && is_instance_valid(item) && !(j && j->aimMode) && !freeze && !dead && !spectral &&
                    !is_dashing();
        if (show) showUi(game::PlayerPart::ItemButton, true);
    }
    if (reach::storyBefore8()) showUi(game::PlayerPart::SpectralButton, false);
    // A door that opened or shut under him since the last frame.
    checkFooting();
    aliveFor += delta;
    // Walking on a grate is heard by the whole container, on a steady beat.
    if (grateSteps_.step(is_walking() && onGrate > 0)) game::alertContainer(levelNode_.get());

    // Parallax of a stretched wall map
    stepParallax();

    // The hit flash stays where the strike landed
    if (hitFlash_->visible) {
        if (hitPosition_) {
            hitFlash_->set_global_position(*hitPosition_);
        } else {
            hitFlash_->position = {-47.784, -5.219};
        }
    }

    // Invisibility and the eye
    invisibilityCounter -= delta;
    if (eng::Node2D* eye = ui(game::PlayerPart::Eye)) {
        bool bodyShown = spriteContainer_->visible || spectralContainer_->visible;
        eye->visible = !dead && (invisible || corrupted) && bodyShown;
        if (auto* l = dynamic_cast<eng::Label*>(ui(game::PlayerPart::EyeLabel))) {
            // The seconds left, raised to the next whole one: 5 for 4.0 left plus drift is 4.
            l->visible = !eng::timeUp(invisibilityCounter);
            if (l->visible) l->set_text(std::to_string(int(std::ceil(invisibilityCounter - eng::kTimeTolerance))));
        }
    }

    // The rim-light clock
    game::services().game().timeSinceRimLightUpdate += delta;

    // Kill glow recovery; slow-time noise
    stepKillGlow(delta);
    if (lv) {
        if (auto* n2 = lv->staticNoise2()) {
            double v = n2->get_volume_db();
            if (timeSlowed && is_dashing()) {
                n2->set_volume_db(v + (-15.0 - v) * 0.1);
            } else if (v > -29.5) {
                n2->set_volume_db(v + (-30.0 - v) * 0.1);
            }
        }
    }

    // The light cone's shader follows the player on the view
    if (dashFrame) {
        dashFrame = false;
    } else if (auto* mat = vision_->polygon()->material.get()) {
        eng::Vec2 canvas = eng::world_to_view(get_tree(), get_global_position());
        double zx = camera_->baseZoom.x != 0.0 ? camera_->baseZoom.x : 1.0;
        canvas.y += (2.0 / zx) * (camera_->get_camera_screen_center().y - get_global_position().y);
        mat->set("player_position", canvas);
    }

    // Frozen and standing: nothing more
    if (freeze && !is_dashing()) {
        if (body_->get_animation() != "default" || !body_->is_playing()) body_->play("default");
        recordFooting();
        return;
    }

    // Slow time's look, squirts, the shield and the aim trail.
    stepSlowTimeLook(delta);
    stepSquirts();
    stepShield(delta);
    timeAlive_ += delta;
    trail_->visible = preDash && !dead;

    // Sanity drains; the dash clock runs and a spent flight lands.
    sanityDrain(delta);
    dash_time -= delta;
    if (flying_ && eng::timeUp(dash_time) && !dead) {
        // A flight that ran out of time still lands, so it never hangs in
        // mid-room with its strike areas on.
        foundBumpers.clear();
        land();
    }
    updateMeter(delta);
    if (dead) {
        bool f2 = body_->get_frame() == 2;
        if (f2 && !lastBodyFrame2_) game::services().playSound("thud");
        lastBodyFrame2_ = f2;
    }

    // The aim marker pulses
    if (aim_->visible) {
        double s = 1.0 + std::sin(double(reach::ticksMsec(this)) / 200.0) / 10.0;
        aim_->scale = {s, s};
    }

    // No drain running: the red tint and the low-sanity tick stop.
    bool drainRunning = spectral || slowDrainSanity_ || sanityDrainMultiplier > 1.0;
    if (!drainRunning) {
        unMakeRed(1.0);
        tick_->stop();
        tickPlaying_ = false;
    }
    timeSinceLastHit_ += delta;
    stepHead(delta);

    // Walking input
    if (!timeSlowed && eng::timeUp(rotation_time) && dash_time <= -0.016) get_input(delta);

    // Movement
    stepMovement(delta);

    // Scent trail
    if (get_global_position().distance_to(beforeMovePos) > 32.0) {
        beforeMovePos = get_global_position();
        scents_.push_back(scentPointer_->get_global_position());
        if (scents_.size() > 15) scents_.erase(scents_.begin());
    }

    // Body animations and footsteps
    stepAnimations(delta);
    recordFooting();
}

void Player::stepMovement(double delta) {
    if (dead) return;
    if (!eng::timeUp(rotation_time)) {
        stepTurn(delta);
    } else if (!eng::timeUp(dash_time)) {
        stepFlight(delta);
    } else if (stuckTo_) {
        stepRide();
    } else if (moved) {
        if (!noMovement_) {
            walkVelocity = move_and_slide(walkVelocity, {}, 4, delta);
            timeSinceLastRotate += 0.1;
        }
    }
}

void Player::_input(const eng::InputEvent& event) {
    // The joystick sees every event first: the press tests below rely on it.
    if (Joystick* j = joystick.get()) j->handle_event(event);
    if (freeze) {
        handleFrozenInput(event);
    } else {
        handleInput(event);
    }
}

}  // namespace player
