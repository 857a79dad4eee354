/*
 * Builds an eye out of a lid, an eyeball and a vision cone, and runs it through opening, closing
 * and bursting. The cone is a child of the eyeball, so it turns with it. open() starts the cone as
 * a bare outline, the end of the animation turns it into a full one, and close() switches it off
 * at once. The burst runs separately: prepBurst() sets the pose, burst() starts the eyeball's
 * frames, and one of those frames sets off the sound and the splatter.
 */
#include "bosses/boss_eye.hpp"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/math.hpp"
#include "engine/polygon_node.hpp"
#include "game/effect_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "sight/vision.hpp"

namespace bosses {

namespace {


std::vector<eng::Vec2> ellipse(double rx, double ry, int n = 18) {
    std::vector<eng::Vec2> pts;
    pts.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        double a = 2.0 * eng::PI * i / n;
        pts.push_back({rx * std::cos(a), ry * std::sin(a)});
    }
    return pts;
}

// Built on the first call and then shared by all eyes. It holds frames 0 to LID_OPEN_FRAME, so
// prepBurst can jump to the last one.
std::shared_ptr<eng::SpriteFrames> lidFrames() {
    static std::shared_ptr<eng::SpriteFrames> f = [] {
        auto frames = std::make_shared<eng::SpriteFrames>();
        frames->add_animation("open", 12.0, false);
        for (int i = 0; i <= BossEye::LID_OPEN_FRAME; ++i) frames->add_frame("open", "");
        return frames;
    }();
    return f;
}

std::shared_ptr<eng::SpriteFrames> eyeballFrames() {
    static std::shared_ptr<eng::SpriteFrames> f = [] {
        auto frames = std::make_shared<eng::SpriteFrames>();
        frames->add_animation("idle", 5.0, true);
        frames->add_frame("idle", "");
        // The burst: the eyeball swells and gives on frame 11.
        frames->add_animation("default", 20.0, false);
        // BURST_FRAME has to stay below this count, or eyeballFrame would never set off the burst.
        for (int i = 0; i < 16; ++i) frames->add_frame("default", "");
        frames->add_animation("empty", 5.0, false);
        frames->add_frame("empty", "");
        return frames;
    }();
    return f;
}

// The eye's cone: narrow and long, so that an open eye covers a lane of the arena.
sight::VisionShape eyeCone() {
    sight::VisionShape s;
    s.rays = 17;
    s.halfAngle = 0.32;
    s.rootLength = 560.0;
    s.fill = {1.0f, 0.18f, 0.12f, 0.22f};
    s.edge = {1.0f, 0.12f, 0.08f, 0.9f};
    return s;
}

}  // namespace

BossEye::BossEye() : eng::Node2D("eye") {
    lid_ = make_child<eng::AnimatedSprite>("lid");
    lid_->frames = lidFrames();
    lid_->set_animation("open");
    auto* lidShape = lid_->make_child<eng::Polygon2D>("shape");
    lidShape->polygon = ellipse(17.0, 12.0);
    lidShape->color = {0.24f, 0.09f, 0.1f, 1.0f};

    eyeball_ = make_child<eng::AnimatedSprite>("eyeball");
    eyeball_->frames = eyeballFrames();
    eyeball_->set_animation("idle");
    auto* white = eyeball_->make_child<eng::Polygon2D>("white");
    white->polygon = ellipse(14.0, 10.0);
    white->color = {0.86f, 0.8f, 0.7f, 1.0f};
    auto* iris = eyeball_->make_child<eng::Polygon2D>("iris");
    iris->polygon = ellipse(6.0, 6.0, 12);
    iris->set_position({0.0, 4.0});
    iris->color = {0.55f, 0.03f, 0.03f, 1.0f};
    eyeball_->hide();
    vision_ = eyeball_->make_child<sight::Vision>("vision", eyeCone());

    anim_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
    // The lid rises over the opening; the eyeball bulges as it clears.
    eng::Animation& o = anim_->add_animation("open", OPEN_TIME);
    o.add_vec2_track([this](eng::Vec2 s) { lid_->set_scale(s); },
                     {{0.0, {1.0, 1.0}}, {OPEN_TIME * 0.7, {1.0, 0.15}}, {OPEN_TIME, {1.0, 0.1}}});
    o.add_vec2_track([this](eng::Vec2 s) { eyeball_->set_scale(s); },
                     {{0.0, {0.6, 0.2}}, {OPEN_TIME * 0.8, {1.1, 1.1}}, {OPEN_TIME, {1.0, 1.0}}});
    eng::Animation& c = anim_->add_animation("close", CLOSE_TIME);
    c.add_vec2_track([this](eng::Vec2 s) { lid_->set_scale(s); }, {{0.0, {1.0, 0.1}}, {CLOSE_TIME, {1.0, 1.0}}});

    burstSound_ = make_child<eng::AudioPlayer>("sound");
    burstSound_->set_stream("Assets/Sounds/splatgore.wav");

    // The splatter is optional: without its kind the eye still works, and the later lookups by the
    // name "splatter" are checked for null.
    if (game::services().hasKind("Scenes/splatter"))
        if (auto s = game::services().makeObject("Scenes/splatter")) {
            s->set_name("splatter");
            add_child(std::move(s));
        }
}

void BossEye::_ready() {
    vision_->z_index = CONE_Z;
    vision_->deactivate();
    anim_->animation_finished.connect([this](const std::string&) { animationEnded(); }, this);
    eyeball_->frame_changed.connect([this] { eyeballFrame(); }, this);
}

// Both flags are needed, because close() leaves showLineOnly as it was and only switches the cone
// off.
bool BossEye::telegraphing() const { return vision_->active && vision_->showLineOnly; }

// opening_ stays true until close(), well past the end of the animation, so opening() also holds
// for an eye that is already fully open.
void BossEye::open() {
    opening_ = true;
    anim_->play("open");
    vision_->toggle = 0;
    // Set before the cone is activated, so that it never starts out as a full cone without its
    // warning.
    vision_->showLineOnly = true;
    vision_->activate();
    eyeball_->show();
}

void BossEye::animationEnded() {
    // Whatever ended: after "close" the cone is off, so clearing is harmless.
    vision_->showLineOnly = false;
    vision_->toggle = 0;
}

void BossEye::close() {
    anim_->play("close");
    vision_->deactivate();
    eyeball_->hide();
    opening_ = false;
}

// Shows the open eye but leaves the cone and opening_ alone, so opening() doesn't report an eye
// opened this way.
void BossEye::openNoVision() {
    anim_->play("open");
    eyeball_->show();
}

void BossEye::dashDone() {
    if (!dashMonitor_) return;
    // Cleared before the call, so one raised flag passes on a single dashDone however often the
    // boss reports it.
    dashMonitor_ = false;
    vision_->dashDone();
}

void BossEye::pause() {
    // Speed zero holds the animation where it is, and unpause() lets it go on from there.
    anim_->playback_speed = 0.0;
    set_process(false);
    set_physics_process(false);
}

void BossEye::unpause() {
    anim_->playback_speed = 1.0;
    set_process(true);
    set_physics_process(true);
}

void BossEye::prepBurst() {
    vision_->deactivate();
    lid_->play("open");
    lid_->set_frame(LID_OPEN_FRAME);
    eyeball_->show();
    // Stopping the player keeps a half-run "open" or "close" from driving the lid and eyeball
    // scales on into the burst.
    anim_->stop();
}

// Only starts the frames; eyeballFrame does the rest when they reach BURST_FRAME.
void BossEye::burst() {
    if (auto* s = game::api<game::SplatterApi>(get_node("splatter"))) s->noDirection(true);
    eyeball_->play("default");
}

void BossEye::eyeballFrame() {
    // The signal comes for the other eyeball animations too, but "idle" and "empty" have one frame
    // each, so only "default" gets as far as BURST_FRAME.
    if (eyeball_->get_frame() != BURST_FRAME) return;
    burstSound_->play();
    if (auto* s = game::api<game::SplatterApi>(get_node("splatter"))) s->splatter(true);
}

void BossEye::blinkOpen() { vision_->enableRays(); vision_->forceUpdate(); }

}  // namespace bosses
