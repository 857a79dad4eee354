/*
 * Runs screen effects from countdowns and step counters: the public calls load a counter and set
 * the starting look, and step() carries it on. Flashes differ, as playFlash hands them to an
 * AnimationPlayer. attach() must supply the Parts before an effect uses them, while other nodes
 * are found by path under the overlay. The scene root is fetched through root_ whenever its music,
 * grain or listener is needed. Both transitions share one step counter and one pair of starting
 * sound levels, so starting one cancels the other.
 */
#include "overlay/overlay_effects.hpp"

#include <algorithm>
#include <cmath>

#include "engine/animation_player.hpp"
#include "engine/audio.hpp"
#include "engine/audio_player.hpp"
#include "engine/label.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "engine/view_scaler.hpp"
#include "game/camera_api.hpp"
#include "game/level_api.hpp"
#include "game/scene_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "game/ambience_api.hpp"
#include "overlay/confetti.hpp"
#include "overlay/dot_wipe.hpp"
#include "overlay/glitch_layer.hpp"
#include "overlay/screen_rect.hpp"

namespace overlay {

namespace {
eng::Rng& cosmetic() { return game::services().rng(game::Stream::Cosmetic); }
// Null when the root offers no SceneMedia, so callers check before touching the volume.
eng::AudioPlayer* music(eng::Node* root) {
    auto* m = game::api<game::SceneMedia>(root);
    return m ? m->music() : nullptr;
}
eng::Vec2 viewSize() { return eng::view_scaler().view_size_f(); }
}  // namespace

eng::Node2D* OverlayEffects::part2d(std::string_view path) const { return parts_.get_node_as<eng::Node2D>(path); }

void OverlayEffects::step(double delta) {
    stepTransitions();
    stepEffects(delta);
    stepCombo();
}

void OverlayEffects::reset() {
    comboSteps_ = -1;
    hideComboIn_ = -1.0;
    part2d("combo")->visible = false;
    part2d("comboLbl")->visible = false;
    // Zero alpha makes the flash invisible whatever its visible flag says.
    p_.flash->self_modulate = {1, 1, 1, 0};
    faceFade_ = 0.0;
    part2d("flash/msg2")->visible = false;
}

double OverlayEffects::busDb() const { return eng::Audio::get().mixer().get_bus_volume_db(0); }
// The clamp lets the fades overshoot harmlessly: a two-second uncovering adds 40 dB, so a bus that
// starts at -30 dB stops at 0, not at 10.
void OverlayEffects::setBusDb(double db) { eng::Audio::get().mixer().set_bus_volume_db(0, std::clamp(db, -100.0, 0.0)); }

// ---- flashes_ ---------------------------------------------------------------------------------------------

void OverlayEffects::playFlash(eng::Color tint, const std::string& animName) {
    ++flashes_;
    lastFlashColour_ = tint;
    // Only startMessageFlash plays "instantflash", and it stores its text beforehand; the other
    // flashes carry no message, so the old one is dropped.
    if (animName != "instantflash") lastFlashText_.clear();
    eng::Vec2 v = viewSize();
    // Sized at each flash, so it follows a changed view size.
    p_.flash->rect = {0, 0, v.x, v.y};
    p_.flash->visible = true;
    p_.flash->self_modulate = tint;
    p_.flashAnim->stop();
    p_.flashAnim->play(animName);
}

void OverlayEffects::flash() { playFlash({1, 1, 1, 1}, "flash"); }

void OverlayEffects::shortGreenFlash() {
    playFlash({0, 1, 0.5f, 1}, "flash");
    if (game::CameraApi* c = game::services().camera()) c->shake(0.35, 5, 5, false);
}

void OverlayEffects::startMessageFlash(const std::string& text, eng::Color c) {
    auto* msg2 = parts_.get_node_as<eng::Label>("flash/msg2");
    lastFlashText_ = text;
    eng::Vec2 v = viewSize();
    // The label starts at 40% of the view height and the confetti at 45%. In a view 600 high that
    // is 240 and 270, which puts the burst at the middle of the 60-high label.
    msg2->set_position({0, v.y * 0.4});
    msg2->set_size({v.x, 60});
    msg2->set_text(text);
    msg2->set_color(c);
    msg2->visible = true;
    msg2->modulate.a = 1.0f;
    p_.confetti->rampFrom = c;
    p_.confetti->rampTo = {c.r, c.g, c.b, 0.0f};
    p_.confetti->restart({v.x * 0.5, v.y * 0.45});
    playFlash(c, "instantflash");
}

void OverlayEffects::greenflash(const std::string& text, eng::Color c) {
    // The event needs the exact text and the property set to true; an absent property counts as
    // false. It goes out before the flash starts.
    if (text == "CLEARED" && game::services().propBool(state::Key::showClearedRoomText).value_or(false))
        game::services().emitEvent("cleared");
    startMessageFlash(text, c);
    game::services().playSound("boom");
    game::services().playSound("totem");
    auto* lvl = game::api<game::LevelApi>(game::services().getLevel());
    if (lvl) {
        lvl->resetMusic();
        // Children that are no TorchApi are passed over.
        if (eng::Node* torches = lvl->torchContainer())
            for (const auto& t : torches->children())
                if (auto* torch = game::api<game::TorchApi>(t.get())) torch->megaFlame();
    }
}

void OverlayEffects::redflash() {
    startMessageFlash("CORRUPTED", {1, 0, 0, 1});
    game::services().playSound("boom");
}

void OverlayEffects::longflash() { playFlash({1, 1, 1, 1}, "longflash"); }
void OverlayEffects::longblackflash() { playFlash({0, 0, 0, 1}, "longflash"); }
void OverlayEffects::longgreenflash() { playFlash({0, 1, 0.5f, 1}, "longflash"); }

// ---- transitions -----------------------------------------------------------------------------------------

void OverlayEffects::showDots(bool mute) {
    muteNoise_ = mute;
    // Called before the flag is cleared, because a hide such as
    // Overlay::setPortraitVisibility(false) does nothing for a portrait that is already hidden.
    hidePortrait_();
    part2d("portrait")->visible = false;
    p_.dots->visible = true;
    dotsShowing_ = true;
    dotsHiding_ = false;
    dotsSteps_ = 0;
    dotsScreenTime_ = 2.0;
    // The fades are computed from these starting levels and the step count, not added up step by
    // step, so a level set by other code during a fade is overwritten at the next step.
    dotsBusStart_ = busDb();
    if (eng::AudioPlayer* m = music(root_())) dotsMusicStart_ = m->get_volume_db();
    eng::Vec2 v = viewSize();
    p_.dots->size = v;
    p_.dots->material->set("ratio", v.y / v.x);
    p_.dots->material->set("t", 0.0);
}

void OverlayEffects::hideDots() {
    // A covering that has not ended gives way: one transition at a time.
    dotsShowing_ = false;
    // Set here as well, so an uncovering works without a covering before it.
    p_.dots->visible = true;
    dotsHiding_ = true;
    dotsSteps_ = 0;
    dotsScreenTime_ = 0.0;
    dotsBusStart_ = busDb();
    // The music is put at -20 dB whatever it was, the level a covering reaches from 0 dB after two
    // seconds at 10 dB per second.
    if (eng::AudioPlayer* m = music(root_())) m->set_volume_db(-20.0);
    dotsMusicStart_ = -20.0;
    eng::Vec2 v = viewSize();
    p_.dots->size = v;
    p_.dots->material->set("ratio", v.y / v.x);
    p_.dots->material->set("t", 2.0);
}

// Material "t" runs from 0 to 2 while covering and from 2 to 0 while uncovering; dotsScreenTime_
// runs the opposite way. Step 60 of 120 is the midpoint, where t is 1 and the bus has moved 20 dB
// if it is fading and not clamped.
void OverlayEffects::stepTransitions() {
    eng::Vec2 v = viewSize();
    if (dotsHiding_) {
        ++dotsSteps_;
        double gained = BUS_DB_PER_SECOND * double(dotsSteps_) / STEPS_PER_SECOND;
        setBusDb(dotsBusStart_ + gained);
        dotsScreenTime_ = double(dotsSteps_) / STEPS_PER_SECOND;
        eng::Node* r = root_();
        if (dotsSteps_ >= DOTS_STEPS) {
            // The state is settled before the listener is told, so a transition it starts is not
            // overwritten. A showDots called from dotsHidden gets its first step in the block
            // below, during this same call.
            dotsHiding_ = false;
            p_.dots->visible = false;
            auto* lvl = game::api<game::LevelApi>(r);
            if (lvl && music(r)) lvl->resetMusicVolume();
            if (auto* l = game::api<game::TransitionListener>(r)) l->dotsHidden();
        } else {
            // Climbs from -20 dB to about -0.2 dB at step 119; on the last step a root that is a
            // level with music resets the volume instead.
            if (eng::AudioPlayer* m = music(r))
                m->set_volume_db(std::min(1.0, dotsMusicStart_ + MUSIC_DB_PER_SECOND * double(dotsSteps_) / STEPS_PER_SECOND));
            p_.dots->size = v;
            p_.dots->material->set("ratio", v.y / v.x);
            p_.dots->material->set("t", 2.0 - dotsScreenTime_);
        }
    }
    if (dotsShowing_) {
        ++dotsSteps_;
        // Only the bus fade depends on the mute choice; the music fades either way.
        if (muteNoise_) setBusDb(dotsBusStart_ - BUS_DB_PER_SECOND * double(dotsSteps_) / STEPS_PER_SECOND);
        dotsScreenTime_ = 2.0 - double(dotsSteps_) / STEPS_PER_SECOND;
        eng::Node* r = root_();
        if (dotsSteps_ >= DOTS_STEPS) {
            muteNoise_ = true;
            dotsShowing_ = false;
            // The dots stay visible at full cover, so the scene behind can change unseen until
            // hideDots.
            p_.dots->material->set("t", 2.0);
            if (auto* l = game::api<game::TransitionListener>(r)) l->dotsShown();
        } else {
            if (eng::AudioPlayer* m = music(r))
                m->set_volume_db(dotsMusicStart_ - MUSIC_DB_PER_SECOND * double(dotsSteps_) / STEPS_PER_SECOND);
            p_.dots->size = v;
            p_.dots->material->set("ratio", v.y / v.x);
            p_.dots->material->set("t", 2.0 - dotsScreenTime_);
        }
    }
}

// ---- glitches and faces ------------------------------------------------------------------------------

void OverlayEffects::showGlitch(bool flicker) {
    for (const char* k : {"r_offset_x", "r_offset_y", "g_offset_x", "g_offset_y", "b_offset_x", "b_offset_y"})
        p_.kill->material->set(k, cosmetic().randf_range(-15.0, 15.0));
    p_.kill->visible = true;
    // Without flicker no countdown is loaded, so the layer stays up until a flicker's countdown or
    // other code hides it.
    if (flicker) killShownLeft_ = 0.15;
}

void OverlayEffects::randomizeFace() {
    int f = lastFace_;
    // Draws until the face differs from the last one, at most 64 times. The fallback takes the
    // next number and wraps, 3 to 4 and 7 to 1, so the face changes in any case.
    for (int guard = 0; f == lastFace_ && guard < 64; ++guard) f = int(cosmetic().randi_range(1, 7));
    if (f == lastFace_) f = lastFace_ % 7 + 1;
    lastFace_ = f;
    if (auto* s = parts_.get_node_as<eng::Sprite>("faces")) s->texture = "Assets/Effects/faces/faces_" + std::to_string(f) + ".png";
}

void OverlayEffects::stepEffects(double delta) {
    uint64_t now = game::services().ticksMsec();
    // The first step has no earlier time, so it looks back one millisecond; otherwise all the time
    // before it would count as crossed.
    uint64_t prev = clockStarted_ ? lastMsec_ : (now > 0 ? now - 1 : 0);
    clockStarted_ = true;
    lastMsec_ = now;
    // A clock instant that is crossed by this step (prev, now].
    auto crossed = [&](uint64_t period, uint64_t phase) {
        if (now <= prev) return false;
        // Numbers the instants, with -1 before the first. For period 2000 and phase 100, a step
        // from 2090 to 2106 goes from index 0 to 1 and fires. Several instants inside one step
        // fire once, and a clock that stands still fires none.
        auto idx = [&](uint64_t t) { return t < phase ? -1LL : (long long)((t - phase) / period); };
        return idx(now) != idx(prev);
    };

    // The flickering glitch counts frame time.
    // Real-valued countdowns (frame time, or seconds callers write) end
    // within COUNTDOWN_EPSILON of zero, so 0.15 s ends on its ninth step.
    if (killShownLeft_ != 100.0) {
        killShownLeft_ -= delta;
        if (killShownLeft_ <= COUNTDOWN_EPSILON) {
            p_.kill->visible = false;
            killShownLeft_ = 100.0;
        }
    }
    if (crossed(GLITCH_PERIOD_MS, GLITCH_PHASE_MS)) showGlitch(true);
    if (auto* p = part2d("portrait"); p && p->material) {
        // Rounded to tenths, so the shift is on for about 100 ms around each multiple of ten
        // seconds, for example from 9950 to 10049 ms.
        long long tenth = std::llround(double(now) / 100.0);
        p->material->set("enable_shift", tenth % 100 == 0 ? 1.0 : 0.0);
    }

    auto* faces = parts_.get_node_as<eng::Sprite>("faces");
    const double dt = 1.0 / STEPS_PER_SECOND;
    eng::Vec2 v = viewSize();
    // The fade goes first: while it runs, the storm's remaining time stands still.
    if (faceFade_ > COUNTDOWN_EPSILON) {
        faceFade_ -= dt;
        faces->visible = true;
        faces->set_position(v * 0.5);
    } else if (showFaces_ > COUNTDOWN_EPSILON) {
        showFaces_ -= dt;
        faces->visible = true;
        // A step of 16 ms always crosses a 4 ms instant, so the faces shake at every such step.
        // When the game clock stands still they stop shaking, though the storm still counts down.
        if (crossed(4, 0))
            faces->set_position(v * 0.5 + eng::Vec2{cosmetic().randf_range(-20.0, 20.0), cosmetic().randf_range(-20.0, 20.0)});
        if (++faceSteps_ >= FACE_STORM_CHANGE_STEPS) {
            faceSteps_ = 0;
            randomizeFace();
        }
    } else {
        faces->visible = false;
        faceSteps_ = 0;
    }

    // Film grain of the scene root.
    grainClock_ += delta;
    auto* media = game::api<game::SceneMedia>(root_());
    eng::Node2D* grain = media ? media->grain() : nullptr;
    // With steps of 1/60 s the clock passes 0.08 at the fifth, so the grain moves about twelve
    // times a second.
    if (grain && grainClock_ > frame_switch_time) {
        grainClock_ = 0.0;
        if (!grain->material) grain->material = std::make_shared<eng::Material>();
        grain->material->set("randx", cosmetic().randf_range(0.0, grain_bounce));
        grain->material->set("randy", cosmetic().randf_range(0.0, grain_bounce));
    }
}

// ---- combo pop -----------------------------------------------------------------------------------------------

void OverlayEffects::incCombo(double c, const std::string& text) {
    // A new combo during a running pop starts it over from the full 90 steps.
    comboSteps_ = COMBO_STEPS;
    hideComboIn_ = 1.5;
    auto* lbl = parts_.get_node_as<eng::Label>("comboLbl");
    auto* num = parts_.get_node_as<eng::Label>("combo");
    lbl->set_text(text);
    double whole = std::round(c);
    // Whole values lose their decimals: 3.0 shows as "3", while 2.5 shows as "2.500000".
    num->set_text(whole == c ? std::to_string((long long)whole) : std::to_string(c));
    lbl->visible = num->visible = true;
}

void OverlayEffects::stepCombo() {
    if (comboSteps_ <= 0) return;
    auto* lbl = part2d("comboLbl");
    auto* num = part2d("combo");
    // Counted in real steps, so slow time does not stretch it.
    double h = double(comboSteps_) / STEPS_PER_SECOND;
    auto bounceOut = [](double x) {
        const double n = 7.5625, d = 2.75;
        if (x < 1 / d) return n * x * x;
        if (x < 2 / d) { x -= 1.5 / d; return n * x * x + 0.75; }
        if (x < 2.5 / d) { x -= 2.25 / d; return n * x * x + 0.9375; }
        x -= 2.625 / d;
        return n * x * x + 0.984375;
    };
    // The tween restarts every step toward its target, 0.1 s long: each step
    // moves one sixth of its course.
    auto tweenTo = [&](eng::Node2D* n, double target) {
        double from = n->get_scale().x;
        // About 0.21, the bounce curve at one sixth of its time. A scale of 1.0 heading for 1.5
        // becomes about 1.105 after one step, and each later step covers the same share of what is
        // left.
        double k = bounceOut(1.0 / 6.0);
        double s = from + (target - from) * k;
        n->set_scale({s, s});
    };
    if (h > 1.3) {
        // The number grows from nothing while the caption stays at full size: at 1.5 s left the
        // scale is 0, at 1.4 s it is 0.5.
        double s = (1.5 - h) * 5.0;
        num->set_scale({s, s});
        lbl->set_scale({1, 1});
    } else if (h > 1.2) {
        tweenTo(num, 1.5);
        tweenTo(lbl, 1.5);
    } else if (h > 1.1) {
        tweenTo(num, 1.0);
        tweenTo(lbl, 1.0);
    } else if (h < 0.2) {
        // Between 1.1 and 0.2 s left no branch applies and the scales hold. Then both shrink
        // together, to 0.5 at 0.1 s left.
        lbl->set_scale({h * 5.0, h * 5.0});
        num->set_scale(lbl->get_scale());
    }
    --comboSteps_;
    hideComboIn_ = double(comboSteps_) / STEPS_PER_SECOND;
    if (comboSteps_ <= 0) {
        // Back to the same idle values that reset() sets; the check at the top then skips further
        // steps.
        comboSteps_ = -1;
        hideComboIn_ = -1.0;
        lbl->visible = num->visible = false;
    }
}

}  // namespace overlay
