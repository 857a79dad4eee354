/*
 * Runs the story scenes' walker: each physics step updates the grain and the light cone, then
 * reads the joystick, moves him, picks the walk or idle animation and turns the head. The joystick
 * belongs to the scene's overlay and is looked up in setup; until it is found, each step tries
 * again and stops there. Scene animations hold off idle until onBodyFinished releases the body.
 */
#include "player/hub_player.hpp"

#include <cmath>

#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/audio_player.hpp"
#include "engine/polygon_node.hpp"
#include "engine/rng.hpp"
#include "engine/sprite.hpp"
#include "engine/view_scaler.hpp"
#include "game/dialogue_api.hpp"
#include "game/overlay_api.hpp"
#include "game/scene_api.hpp"
#include "game/services.hpp"
#include "player/hub_camera.hpp"
#include "player/light_cone.hpp"
#include "player/reach.hpp"
#include "state/global.hpp"

namespace player {

namespace {
std::shared_ptr<eng::SpriteFrames> walkerFrames() {
    // Built on the first call and shared by all walkers, so a change to one walker's frames would
    // reach the others.
    static std::shared_ptr<eng::SpriteFrames> f = [] {
        auto fr = std::make_shared<eng::SpriteFrames>();
        struct A {
            const char* name;
            int frames;
            double fps;
            bool loop;
        };
        // Each entry gives name, frame count, frames a second and looping; walk's 8 frames at 12 a
        // second take 0.67 s. The name is also the tag callTag looks up and part of the image's
        // file name.
        for (A a : {A{"idle", 4, 6, true}, A{"walk", 8, 12, true}, A{"darts", 6, 12, false}, A{"extend", 8, 10, false},
                    A{"sit", 4, 8, false}, A{"stand", 4, 8, false}, A{"shock", 4, 10, false}}) {
            fr->add_animation(a.name, a.fps, a.loop);
            fr->add_strip(a.name, std::string("Assets/Player/hub_") + a.name + ".png", a.frames, {64.0, 64.0}, a.frames);
        }
        return fr;
    }();
    return f;
}
}  // namespace

HubPlayer::HubPlayer(std::string name) : eng::KinematicBody2D(std::move(name)) {
    add_shape(eng::Shape2D::circle(10.0));
    body_ = make_child<eng::AnimatedSprite>("body");
    body_->frames = walkerFrames();
    body_->set_rotation(eng::PI / 2.0);
    body_->play("idle");
    head_ = body_->make_child<eng::Sprite>("head", "Assets/Player/head.png");
    camera_ = make_child<HubCamera>("camera");
    vision_ = make_child<LightCone>("vision");
    steps_ = make_child<eng::AudioPlayer>("steps");
    steps_->set_stream("footsteps");
    steps_->set_loop(true);
    alien_ = make_child<eng::AudioPlayer>("alien");
    alien_->set_stream("alien");
    anim_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
    // Ahead of him (he faces his -x) and to his right: the hand that throws.
    dartHand_ = make_child<eng::Node2D>("dartHand");
    dartHand_->set_position({-14.0, -8.0});
}

eng::Vec2 HubPlayer::dartHand() const { return dartHand_->get_global_position(); }

void HubPlayer::tintLight(double r, double g, double b) { tintCone(vision_->polygon(), r, g, b); }

void HubPlayer::_ready() {
    // The signals are connected before setup, which may run many times while these must be
    // connected once.
    body_->animation_finished.connect([this] { onBodyFinished(); }, this);
    body_->frame_changed.connect([this] { onBodyFrame(); }, this);
    setup();
}

void HubPlayer::setup() {
    auto* sc = game::api<game::SceneController>(scene());
    if (game::OverlayApi* o = sc ? sc->overlay() : nullptr) {
        if (auto* j = dynamic_cast<Joystick*>(o->levelPart(game::LevelPart::Joystick))) {
            joystick = j;
            j->enabled = true;
            j->modulate = {1.0f, 1.0f, 1.0f, 1.0f};
            j->hide();
            j->set_position({300.0, eng::view_scaler().view_size_f().y - 237.0});
        }
        if (eng::Node2D* pause = o->levelPart(game::LevelPart::Pause)) pause->show();
    }
    // Limits and light are applied even when there is no overlay yet.
    applyCameraLimits();
    vision_->activate();
}

void HubPlayer::cameraLimits(const CameraLimits& limits) {
    // Kept as well as applied, because setup applies them again on each run.
    limits_ = limits;
    applyCameraLimits();
}

void HubPlayer::applyCameraLimits() {
    // The cast cuts toward zero: 10.9 becomes 10 and -10.9 becomes -10.
    camera_->set_limit_left(int(limits_.left));
    camera_->set_limit_right(int(limits_.right));
    camera_->set_limit_top(int(limits_.top));
    camera_->set_limit_bottom(int(limits_.bottom));
}

void HubPlayer::freezeInput(bool /*hideJoystick*/, bool /*x*/) {
    // This flag is what stops him; hiding the stick alone would not keep its vector from being
    // read.
    canMove_ = false;
    if (Joystick* j = joystick.get()) {
        j->modulate.a = 0.0f;
        j->hide();
    }
}

void HubPlayer::unfreezeInput(bool /*i*/) {
    canMove_ = true;
    // Movement always comes back, but the stick is shown only if showJoystick has not turned it
    // off.
    if (Joystick* j = joystick.get(); j && showJoystick_) {
        j->modulate.a = 1.0f;
        j->show();
    }
}

void HubPlayer::callTag(const std::string& tag) {
    // Tags without an animation of that name are ignored, so `specialAnimPlaying` is not set with
    // nothing to end it.
    if (!body_->frames || !body_->frames->has_animation(tag)) return;
    specialAnimPlaying = true;
    body_->play(tag);
    if (tag == "extend") alien_->play();
}

void HubPlayer::showBody(bool on) { body_->visible = on; }

void HubPlayer::throwDart() {
    // Does not set `specialAnimPlaying`; the step spares this animation by its name instead. The
    // offset holds until onBodyFinished puts it back.
    body_->play("darts");
    body_->offset = {-11.0, 0.0};
}

void HubPlayer::onBodyFrame() {
    const std::string& a = body_->get_animation();
    int f = body_->get_frame();
    // Frames count from 0, so the scene hears of the throw at the fourth of six, about 0.25 s in
    // at 12 frames a second.
    if (a == "darts" && f == 3) {
        if (auto* bedroom = game::api<game::StorySceneApi>(scene())) bedroom->dartThrown();
    }
    if (a == "walk" && (f == 2 || f == 6)) {
        // Gives footstep0, footstep1 or footstep2.
        game::services().playSound("footstep" + std::to_string(game::services().rng(game::Stream::Cosmetic).randi_below(3)));
    }
}

void HubPlayer::onBodyFinished() {
    specialAnimPlaying = false;
    if (body_->get_animation() == "darts") {
        body_->play("idle");
        body_->offset = {0.0, 0.0};
    }
    if (!anim_->is_playing()) head_->show();
}

void HubPlayer::stepHead() {
    // While the AnimationPlayer runs, the head is left to it.
    if (anim_->is_playing()) return;
    head_->show();
    eng::Node* s = scene();
    if (!s) return;
    eng::Node2D* nearest = nullptr;
    double best = 0.0;
    eng::Vec2 here = body_->get_global_position();
    auto consider = [&](eng::Node* n) {
        auto* t = game::api<game::TalkerApi>(n);
        auto* n2 = dynamic_cast<eng::Node2D*>(n);
        // Only NPCs that ask to be looked at count. They may be direct children of the scene or
        // sit in its container, so both lists are searched below.
        if (!t || !n2 || n->get_class() != game::kind::NPC || !t->playerLooksAt()) return;
        double d = n2->get_global_position().distance_to(here);
        if (!nearest || d < best) {
            nearest = n2;
            best = d;
        }
    };
    for (const auto& c : s->children()) consider(c.get());
    if (eng::Node* container = game::containerOf(s))
        for (const auto& c : container->children()) consider(c.get());
    // With nobody to look at, the head keeps its last rotation.
    if (!nearest) return;
    double bodyRot = body_->get_global_rotation();
    // Wrapped so that the comparison with -2.5 and 2.5 holds whichever way the body has turned.
    double a = eng::wrap_angle((nearest->get_global_position() - here).angle() - bodyRot + eng::PI);
    if (best < 100.0 && a > -2.5 && a < 2.5) {
        // Closes a fifth of the gap each step: 1.0 becomes 0.8, then 0.64.
        head_->set_rotation(eng::lerp_angle(head_->get_rotation(), a - eng::PI / 4.0, 0.2));
        // The neck's limits. An `a` of 2.0 aims for about 1.21 and is held at 0.22, so beyond
        // roughly 1.0 either way the head rests at a limit.
        head_->set_rotation(eng::clamp(head_->get_rotation(), -1.78, 0.22));
    } else {
        head_->set_rotation(eng::lerp_angle(head_->get_rotation(), 3.0 * eng::PI / 4.0 - bodyRot, 0.2));
    }
}

void HubPlayer::_physics_process(double delta) {
    auto* sc = game::api<game::SceneController>(scene());
    // The grain follows the walker and the camera
    if (auto* grain = sc ? dynamic_cast<eng::Polygon2D*>(sc->grain()) : nullptr) {
        grain->set_global_position(get_global_position());
        eng::Vec2 c = camera_->get_camera_screen_center();
        // 1200 by 2000 is the grain polygon's size at zoom 1, so a camera move of one polygon
        // width changes the value by 1.
        if (grain->material) grain->material->set("glob_pos", eng::Vec2{c.x / 1200.0, c.y / 2000.0});
        // Takes the target zoom, not the eased one, so the polygon is rebuilt once per zoom change
        // instead of at each easing step. A target of 1.5 gives 1800 by 3000.
        double z = camera_->baseZoom.x;
        if (z != lastGrainZoom_) {
            lastGrainZoom_ = z;
            grain->polygon = {{-600 * z, -1000 * z}, {600 * z, -1000 * z}, {600 * z, 1000 * z}, {-600 * z, 1000 * z}};
            grain->uv = grain->polygon;
        }
    }
    // The light cone's shader
    if (auto* mat = vision_->polygon()->material.get()) {
        eng::Vec2 canvas = eng::world_to_view(get_tree(), get_global_position());
        // Mirrors the point vertically about the middle of the view: at zoom 1, a walker 100 below
        // the centre is passed on as 100 above it.
        canvas.y += 2.0 * (camera_->get_camera_screen_center().y - get_global_position().y);
        mat->set("player_position", canvas);
    }
    // No joystick yet
    Joystick* j = joystick.get();
    if (!j) {
        setup();
        return;
    }
    // Movement
    eng::Vec2 v = j->joystick_vector;
    // The dead zone is halved here, so a stick vector of length 0.2 or less counts as standing.
    // `specialAnimPlaying` does not hold walking back; freezeInput is what keeps the stick from
    // cutting a scene animation short.
    if (canMove_ && v.length() > JOYSTICK_DEADZONE / 2.0) {
        set_rotation((-v).angle());
        if (body_->get_animation() != "walk" || !body_->is_playing()) body_->play("walk");
        body_->speed_scale = 1.0;
        // The stick's length scales the pace: 0.5 at speed 100 gives 50 units a second.
        move_and_collide(-v * double(speed) * delta);
        if (!steps_->is_playing()) steps_->play();
    } else if (!anim_->is_playing() && !specialAnimPlaying) {
        body_->speed_scale = 1.0;
        if (body_->get_animation() != "darts" && body_->get_animation() != "idle") body_->play("idle");
        steps_->stop();
    }
    // The head
    stepHead();
}

}  // namespace player
