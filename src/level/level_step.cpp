// The level's physics step: countdowns, music fades, the start of the level,
// thrown items, timed effects, shader positions, the boss-death sequence,
// self-resetting traps, the end countdown, the hit-stop, and the death and
// victory screens. The order matters: two tasks end the step early.
#include <algorithm>
#include <cmath>

#include "engine/animation_player.hpp"
#include "engine/input.hpp"
#include "engine/label.hpp"
#include "engine/log.hpp"
#include "engine/rng.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "game/services.hpp"
#include "game/ambience_api.hpp"
#include "game/effect_api.hpp"
#include "game/item_api.hpp"
#include "game/object_api.hpp"
#include "game/trap_api.hpp"
#include "level/camera_calls.hpp"
#include "level/death_texts.hpp"
#include "level/end_gate.hpp"
#include "level/level.hpp"
#include "level/level_calls.hpp"
#include "level/level_impl.hpp"
#include "level/panel.hpp"
#include "level/room_door.hpp"
#include "level/start_gate.hpp"
#include "engine/exact_clock.hpp"
#include "level/tracks.hpp"

namespace lvl {

namespace {
// Takes the result of a lookup as it comes: a null node, one that is not a Node2D, or one without
// a material is passed over.
void setParam(eng::Node* n, const std::string& key, std::variant<double, eng::Vec2, eng::Color> v) {
    auto* n2 = dynamic_cast<eng::Node2D*>(n);
    if (!n2 || !n2->material) return;
    n2->material->set(key, v);
}

void tint(eng::Node* n, eng::Color c) {
    if (auto* n2 = dynamic_cast<eng::Node2D*>(n)) n2->modulate = c;
}
}  // namespace

void Level::_physics_process(double delta) {
    eng::SceneTree* tree = get_tree();
    // The player and the camera, looked up again once gone.
    if (!player_ || !camera_) {
        game::services().forgetCaches();
        player_ = get_node_as<eng::Node2D>("Player");
        camera_ = playerCamera();
    }
    game::PlayerApi* p = getPlayerNode();
    impl_->replacedPlayer.reset();

    // A door report that came while the player was frozen.
    if (RoomDoor* d = queueByDoor_.get())
        if (p && !p->is_frozen()) byDoor(d, queueByDoorOpened_);

    // Save-point music and the chase track.
    stepMusic(delta);

    // Flickering lights.
    if (!lightsFlicker_.value_or(false)) lightsFlicker_ = game::services().propBool(state::Key::lightsFlicker);
    // The children are searched again only when the node structure has changed since the last
    // failed search, so a level without an animation player does not pay for the loop on every
    // step.
    if (!impl_->animPlayer && impl_->animPlayerSoughtAt != eng::node_structure_version()) {
        impl_->animPlayerSoughtAt = eng::node_structure_version();
        for (const auto& c : children())
            if (auto* found = dynamic_cast<eng::AnimationPlayer*>(c.get())) {
                impl_->animPlayer = found;
                break;
            }
    }
    if (lightsFlicker_.value_or(false))
        if (eng::AnimationPlayer* ap = impl_->animPlayer.get()) {
            timeSinceLastFlicker_ += delta;
            if (eng::timePast(timeSinceLastFlicker_, timeForNextFlicker_)) {
                timeSinceLastFlicker_ = 0;
                // The next wait is a whole number from 10 to 69, drawn anew after each flicker.
                timeForNextFlicker_ = double(game::services().rng(game::Stream::Cosmetic).randi_range(10, 69));
                ap->play("flicker");
                if (eng::Node* fs = get_node("flicker")) track::play(fs);
            }
            // Slow time halts the animation and clears the level's tint, which the flicker might
            // otherwise leave half dark.
            if (p && p->is_slowTime()) {
                ap->stop();
                modulate = eng::Color{};
            }
        }

    // The level clock.
    game::services().game().levelTime += delta;

    // Start once the opening fade is over.
    if (!started_) {
        OverlayApi* o = overlay();
        // No overlay means there is no fade to wait for, so the level starts at once.
        if (!o || !o->dotsHiding()) dotsHidden();
    }

    // A level that came through the loader goes with it.
    if (levelHadLoader_ && tree && !game::Services::loadingScreenPresent(*tree)) {
        queue_free();
        return;
    }

    // A level left behind does nothing more.
    if (orphaned_) return;

    // Debug actions, once per press: a held key does not die or skip every step.
    if (game::services().game().debug) {
        eng::Input& in = eng::Input::get();
        // The player may be missing, so the key is read only when there is someone to kill;
        // skipping the level needs no player.
        if (p && in.has_action("Death") && in.is_action_just_pressed("Death")) p->die(game::Kill{true, false, this, true, false});
        if (in.has_action("Skip") && in.is_action_just_pressed("Skip")) end();
    }

    // Thrown items and their trails.
    held_.step(delta);

    // Shader positions.
    stepShaders();

    // Timed item effects.
    stepEffects(delta);

    // Boss death.
    if (clocks_.bossDying()) stepBossDeath(delta);

    // The self-resetting trap.
    stepUntrip(delta);

    // The end countdown.
    if (stepEndCountdown(delta)) return;
    // Read again because the flag may have been set during this step, after the first test above.
    if (orphaned_) return;

    // The hit-stop.
    stepHitStop(delta);

    // The death screen.
    if (clocks_.deathRunning()) {
        stepDeathScreen(delta);
        // stepDeathScreen() can finish in deathOutcome(), so the flag is tested once more before
        // the victory screen is touched.
        if (orphaned_) return;
    }

    // The victory screen.
    stepVictoryScreen(delta);
}

void Level::stepMusic(double delta) {
    eng::Node* music = get_node("music");
    eng::Node* n1 = get_node("staticNoise");
    eng::Node* n2 = get_node("staticNoise2");
    eng::Node* save = get_node("saveMusic");
    if (inSaveSpot_) {
        lowerVolumeOnTrack(music, delta);
        lowerVolumeOnTrack(n1, delta);
        lowerVolumeOnTrack(n2, delta);
        // The track is started once and then left alone while it plays. Its volume is set first,
        // because the fade on the last exit may have left it low.
        if (save && !track::isPlaying(save)) {
            track::setVolumeDb(save, 0.0);
            track::play(save, 2.0);
        }
    } else if (exitingSavePoint_) {
        raiseVolumeOnTrack(music, delta, audioDB_);
        // This level and the one on the next line are the volumes makeLevelScene() gives the two
        // noise tracks, so a change there has to be made here too.
        raiseVolumeOnTrack(n1, delta, -43.584);
        raiseVolumeOnTrack(n2, delta, -30.0);
        lowerVolumeOnTrack(save, delta);
    }

    eng::Node* stealth = get_node("stealth");
    // Both fades hold 0 once run out.
    if (!eng::timeUp(fadeInStealth_)) {
        fadeInStealth_ -= delta;
        bool over = eng::timeUp(fadeInStealth_);
        if (over) fadeInStealth_ = 0.0;
        if (stealth) {
            // Rises 20 dB a second and stops at 0 dB: from -40 dB that takes two seconds. If the
            // countdown runs out sooner, the volume jumps to 0 dB.
            double db = track::volumeDb(stealth) + 20.0 * delta;
            if (over || db > 0.0) db = 0.0;
            track::setVolumeDb(stealth, db);
        }
    }
    if (!eng::timeUp(fadeOutStealth_)) {
        fadeOutStealth_ -= delta;
        bool over = eng::timeUp(fadeOutStealth_);
        if (over) fadeOutStealth_ = 0.0;
        if (stealth) {
            // Falls 10 dB a second, so a three-second fade lowers the track by 30 dB before it is
            // stopped.
            track::setVolumeDb(stealth, track::volumeDb(stealth) - 10.0 * delta);
            if (over) track::stop(stealth);
        }
    }
}

void Level::stepShaders() {
    game::PlayerApi* p = getPlayerNode();
    eng::Node2D* body = p ? player_.get() : nullptr;  // the action player as a node
    eng::Node* cam = camera_.get();
    eng::Vec2 centre = cam::screenCenter(cam);
    // z is a divisor below, so a zoom that has not been set yet counts as 1.
    double z = lastCameraZoom_ > 0.0 ? lastCameraZoom_ : 1.0;
    eng::Node2D* walls = wallMap_.get();
    if (walls && walls->material) {
        if (!usesHubPlayer_) {
            // Stands for no blade: a point on the screen gives values from 0 to 1, so -1 lies
            // outside. It also stays when the view has no size, which would otherwise divide by
            // zero.
            eng::Vec2 t{-1, -1};
            if (std::optional<eng::Vec2> blade = p ? p->bladePoint() : std::nullopt) {
                eng::Vec2 view = calls::viewSize();
                eng::Vec2 world = *blade;
                // The point becomes a fraction of the view, with twice the blade's height offset
                // from the camera centre taken off y. In a view 900 high, a blade at screen y 495
                // and 45 below the centre gives (495 - 90) / 900 = 0.45.
                eng::Vec2 screen = cam::worldToScreen(cam, world);
                if (view.x > 0 && view.y > 0)
                    t = {screen.x / view.x, (screen.y - 2.0 * (world.y - centre.y)) / view.y};
            }
            walls->material->set("glob_pos", t);
            walls->material->set("glob_pos2", eng::Vec2{centre.x / (1200.0 * z), centre.y / (900.0 * z)});
            // The gate and the beginning wall get the same point as the wall map, so their shaders
            // agree on where the blade is.
            if (EndGate* e = endGate_.get()) setParam(e->get_node("Sprite"), "glob_pos", t);
            setParam(beginningWall(), "glob_pos", t);
        } else {
            // With the hub player both points are put far outside the level's view.
            walls->material->set("glob_pos", eng::Vec2{-9999, -9999});
            walls->material->set("glob_pos2", eng::Vec2{-9999, -9999});
        }
    }
    double defZoom = cam::defaultZoom(cam).x;
    if (eng::Node2D* fl = floorMap_.get(); fl && fl->material) {
        fl->material->set("zoom", defZoom);
        fl->material->set("glob_pos", eng::Vec2{centre.x / (1200.0 * z), centre.y / (2000.0 * z)});
    }
    if (walls && walls->material) walls->material->set("zoom", defZoom);
    if (eng::Node2D* f = fog_.get(); f && p) {
        // Takes off half the size to centre the fog on the player: a 200 by 100 rect with the
        // player at (300, 300) is placed at (200, 250).
        f->set_position(body->get_position() - impl_->fogRectSize * 0.5);
        if (f->material && fogSize_.x != 0.0 && fogSize_.y != 0.0)
            f->material->set("glob_pos", eng::Vec2{body->get_position().x / fogSize_.x, body->get_position().y / fogSize_.y});
    }
    // Rain follows the camera sideways but the player up and down.
    if (eng::Node2D* r = rain_.get(); r && p && cam) r->set_position({dynamic_cast<eng::Node2D*>(cam)->get_global_position().x, body->get_position().y});
    if (eng::Node2D* g = grain_.get()) {
        // On a dash frame the grain stays where it is for this step; the last branch then clears
        // the mark so that it can follow again.
        if (centerGrain_ && p && !p->dashFrame2()) {
            if (auto* c2 = dynamic_cast<eng::Node2D*>(cam)) g->set_position(c2->get_global_position());
            if (g->material) {
                g->material->set("glob_pos", eng::Vec2{centre.x / xP_, centre.y / 2500.0});
                g->material->set("cameraZoom", 1.0);
            }
            // The size is set only when the default zoom changes: a zoom of 2 gives 2400 by 4000.
            // lastCameraZoom_ is also z above, so the wall and floor shaders use the new zoom from
            // the next step.
            if (defZoom != lastCameraZoom_) {
                lastCameraZoom_ = defZoom;
                eng::Vec2 size{1200.0 * lastCameraZoom_, 2000.0 * lastCameraZoom_};
                if (auto* gr = api<game::GrainApi>(g))
                    gr->setSize(size);
                else if (auto* s = api<SizedApi>(g))
                    s->setSize(size);
            }
        } else if (p) {
            p->clearDashFrame2();
        }
    }
}

void Level::stepEffects(double delta) {
    game::PlayerApi* p = getPlayerNode();
    // Records that live on are copied to a second list, so the loop does not erase from the one it
    // walks.
    std::vector<EffectRecord> kept;
    kept.reserve(effects_.size());
    for (EffectRecord& e : effects_) {
        e.time -= delta;
        // A remove value above 99 means the effect is still running. With time 5 and remove 100,
        // the effect ends after 5 seconds, remove becomes 4, and the record is dropped 4 seconds
        // later.
        if (eng::timeUp(e.time) && e.remove > 99.0) {
            if (eng::Node* part = e.particle.get()) {
                if (auto* r = api<game::FlashRippleApi>(part)) r->stopEffect();
            } else if (e.effect == "invisibility" && p) {
                p->endInvisibility();
                player_->modulate = eng::Color{};
            }
            e.remove = 4.0;
        } else if (e.remove >= 0.0 && e.remove <= 99.0) {
            e.remove -= delta;
        }
        if (eng::timeUp(e.remove)) {
            // The particle is stopped just before its record goes, as nothing in effects_ would
            // refer to it afterwards.
            if (auto* s = api<StoppableApi>(e.particle.get())) s->stop();
            continue;
        }
        kept.push_back(e);
    }
    effects_.swap(kept);
}

void Level::stepBossDeath(double delta) {
    showOverlay(Part::SpectralButton, false);
    auto* boss = get_node_as<eng::Node2D>("boss");
    // Without a boss node the splatter, the camera and the souls all use the origin.
    eng::Vec2 bossPos = boss ? boss->get_position() : eng::Vec2{};
    if (clocks_.bossScreamDue()) game::services().playSound("bossdeath", 10);
    if (clocks_.bossSplatDue()) {
        clocks_.nextBossSplat(game::services().rng(game::Stream::Cosmetic).randf_range(0.2, 0.4));
        if (auto* o = overlay()) o->showGlitch(true);
        if (auto splat = game::services().makeObject("Scenes/splatter")) {
            auto* s = dynamic_cast<eng::Node2D*>(splat.get());
            if (auto* sp = dynamic_cast<SplatterApi*>(splat.get())) {
                sp->speed(1);
                sp->splatterDistance(double(game::services().rng(game::Stream::Cosmetic).randi_range(500, 799)));
                sp->splatterMin(256);
                // Called after the speed, distance and minimum are set, so that it works from the
                // new values.
                sp->recalcSpeeds();
                sp->noDirection(true);
            }
            if (s) {
                s->set_rotation(game::services().rng(game::Stream::Cosmetic).randf_range(0.0, eng::PI));
                s->z_index = 0;
                s->set_position(bossPos);
            }
            // add_child() takes over the node and leaves splat empty, so the returned pointer is
            // used to start the splatter, which happens only once the node is in the level.
            eng::Node* raw = add_child(std::move(splat));
            if (auto* sp = dynamic_cast<SplatterApi*>(raw)) sp->splatter(false);
        }
        game::services().playSound("gore");
        cam::shake(camera_.get(), 0.3, 30, 10);
    }
    clocks_.runBossDeath(delta);

    // Collected by name on every step, so a node freed during the sequence is simply not found and
    // no old pointer is kept.
    std::vector<eng::Node*> darkened;
    for (const char* n : {"Floor", "Floor2", "container", "beginning", "Walls", "foreground"})
        if (eng::Node* x = get_node(n)) darkened.push_back(x);
    if (has_node("hole"))
        for (const char* n : {"hole", "hole2", "bottomTrap", "leftTrap", "rightTrap", "topTraps"})
            if (eng::Node* x = get_node(n)) darkened.push_back(x);
    if (has_node("bossSlimes")) {
        darkened.push_back(get_node("bossSlimes"));
        for (int i = 2; i <= 10; ++i)
            if (eng::Node* x = get_node("bossSlimes" + std::to_string(i))) darkened.push_back(x);
    }
    game::PlayerApi* p = getPlayerNode();
    if (clocks_.bossDeathOver()) {
        addSouls(100, bossPos, 100, {2, 2});
        for (eng::Node* x : darkened) tint(x, eng::Color{});
        cam::setDefaultZoom(camera_.get(), {2, 2});
        cam::setZoom(camera_.get(), {2, 2});
        if (p) player_->modulate = eng::Color{};
        if (boss) boss->visible = false;
        if (auto* o = overlay()) o->flash();
        // The clock is ended before victory() is called, so that _physics_process() does not come
        // back into this sequence.
        clocks_.endBossDeath();
        victory();
    } else {
        cam::setAnimating(camera_.get(), true);
        if (auto* c = dynamic_cast<eng::Node2D*>(camera_.get())) c->set_global_position(bossPos);
        eng::Vec2 z = cam::zoom(camera_.get());
        // Closes a fifth of the remaining gap per second. At 60 steps a second a zoom of 2 goes to
        // about 1.995 on the first step, and the change slows as it nears 0.5.
        eng::Vec2 nz = z.lerp({0.5, 0.5}, 0.2 * delta);
        cam::setDefaultZoom(camera_.get(), nz);
        cam::setZoom(camera_.get(), nz);
        float m = clocks_.bossDeathLight();
        for (eng::Node* x : darkened) tint(x, eng::Color{m, m, m, 1});
        if (p) player_->modulate = eng::Color{m, m, m, 1};
        // The boss keeps full colour while everything around it darkens.
        if (boss) boss->modulate = eng::Color{};
    }
}

void Level::dotsHidden() {
    if (started_) return;
    // Set before the gate is started, so a call that comes back here returns at once.
    started_ = true;
    if (StartGate* g = startGate()) g->start();
}

void Level::stepUntrip(double delta) {
    if (!clocks_.tickUntrip(delta)) return;
    // The trap and the switch may be gone by the time the countdown ends; each is looked up on its
    // own, so one missing does not keep the other from being reset.
    if (auto* t = api<TrapApi>(untripTrap_)) t->unactivate();
    if (auto* s = api<SwitchApi>(currentSwitch_)) s->unactivate();
    if (auto* lbl = overlayPart(Part::ActionLabel)) calls::setText(lbl, "ACTIVATE");
}

bool Level::stepEndCountdown(double delta) {
    switch (clocks_.tickEnd(delta)) {
        case Countdowns::EndTick::Over:
            // After this the caller must end its step, which is what the true result tells it.
            leaveLevel();
            return true;
        case Countdowns::EndTick::Dots:
            if (OverlayApi* o = overlay(); o && !o->dotsShowing()) o->showDots(muteNoise_);
            return false;
        default:
            return false;
    }
}

void Level::stepHitStop(double delta) {
    eng::SceneTree* tree = get_tree();
    if (!clocks_.tickHitStop(delta, tree ? tree->time_scale() : 1.0)) return;
    game::PlayerApi* p = getPlayerNode();
    // If the player is in slow time, the time scale is left alone, so the end of a hit-stop does
    // not cut that short.
    if (!p || !p->is_slowTime()) resetTime();
    showOverlay(Part::Kill, false);
    if (p) {
        p->clearHitPosition();
        p->showHitFlash(false);
    }
}

void Level::stepDeathScreen(double delta) {
    // Tested before the clock is advanced, so the final state stays on screen for a step before
    // the outcome is decided.
    if (clocks_.deathOver()) {
        deathOutcome();
        return;
    }
    eng::SceneTree* tree = get_tree();
    // Goes by the clock and not by a step count: the glitch shows only when the millisecond
    // reading is a multiple of 20.
    if (tree && tree->get_ticks_msec() % 20 == 0)
        if (auto* o = overlay()) o->showGlitch(true);
    showOverlay(Part::Talk, false);
    showOverlay(Part::Msg, false);
    showOverlay(Part::DeathScreen, true);
    clocks_.runDeath(delta);
    if (clocks_.deathTitleDue()) {
        showOverlay(Part::DeathTitle, true);
        game::services().playSound("boom");
    }
    if (clocks_.deathLineDue()) {
        showOverlay(Part::DeathLine, true);
        game::services().playSound("boom");
    }
    placeDeathTexts();
    // The world turns red; the player's tint outweighs it. The divisor runs
    // to zero as the screen ends, so it is held off it.
    double alpha = clocks_.deathProgress();
    // At progress 0 the tint is white, at 0.5 green and blue are halved, and at 1 only red is
    // left.
    modulate = eng::Color{1, float(1 - alpha), float(1 - alpha), 1};
    // Undoes the world's tint on the player: at 0.5 this is 2, and 0.5 * 2 gives his green and
    // blue back in full. From 0.95 on it stays at 20.
    double inv = 1.0 / std::max(1.0 - alpha, 0.05);
    if (getPlayerNode()) {
        player_->z_index = 5;
        player_->modulate = eng::Color{float(1.0 / (1.0 + 0.5 * alpha)), float(inv), float(inv), 1};
        double zf = clocks_.deathZoom();
        cam::setDefaultZoom(camera_.get(), {zf, zf});
        cam::setZoom(camera_.get(), {zf, zf});
        if (auto* c = dynamic_cast<eng::Node2D*>(camera_.get())) {
            eng::Vec2 cp = c->get_global_position();
            // Covers 4% of the remaining distance per step: from 100 pixels away it moves 4, then
            // 3.84, so it eases in without overshooting.
            c->set_global_position(cp.lerp(player_->get_global_position(), 0.04));
        }
    }
}

namespace {
// How far the body reaches around the player's origin (its shadow and head
// included), and a gate's leaf and glow around its origin, in world pixels.
constexpr double kBodyReach = 40.0;
constexpr eng::Rect2 kGateReach{-64, -48, 128, 112};

// A node's local rect as the camera shows it.
eng::Rect2 onScreen(eng::Node* cam, const eng::Node2D* n, eng::Rect2 local) {
    // All four corners are converted, because a turned node's screen box cannot be found from two
    // of them. The result is the upright box around them.
    eng::Vec2 corners[] = {local.position, {local.end().x, local.position.y}, local.end(),
                           {local.position.x, local.end().y}};
    // Starting values beyond any real position, so the first corner replaces both.
    eng::Vec2 lo{1e18, 1e18}, hi{-1e18, -1e18};
    for (eng::Vec2 c : corners) {
        eng::Vec2 s = cam::worldToScreen(cam, n->to_global(c));
        lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
        hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
    }
    return {lo, hi - lo};
}

// A gate as the camera shows it: its leaf and glow, and its picture in the wall.
void addGate(std::vector<eng::Rect2>& out, eng::Node* cam, const eng::Node2D* gate, const char* picture) {
    // A missing or hidden gate takes no room, so the texts may be placed over its spot.
    if (!gate || !gate->is_visible_in_tree()) return;
    out.push_back(onScreen(cam, gate, kGateReach));
    if (auto* s = gate->get_node_as<eng::Sprite>(picture); s && !s->texture.empty())
        out.push_back(onScreen(cam, s, s->get_rect()));
}
}  // namespace

void Level::placeDeathTexts() {
    eng::Node2D* screen = overlayPart(Part::DeathScreen);
    auto* title = dynamic_cast<eng::Label*>(overlayPart(Part::DeathTitle));
    auto* line = dynamic_cast<eng::Label*>(overlayPart(Part::DeathLine));
    // Nothing is moved unless the screen and both labels are there. The work is repeated on each
    // step of the death screen, since the camera's zoom and position change under the texts.
    if (!screen || !title || !line) return;
    eng::Node* cam = camera_.get();
    std::vector<eng::Rect2> keepClear;
    if (eng::Node2D* body = playerBody())
        keepClear.push_back(onScreen(cam, body, {-kBodyReach, -kBodyReach, 2 * kBodyReach, 2 * kBodyReach}));
    addGate(keepClear, cam, endGate_.get(), "Sprite");
    addGate(keepClear, cam, startGate(), "wall");

    // Measured at the full sizes, then set at the sizes that fit.
    title->set_font_size(kDeathTitleSize);
    line->set_font_size(kDeathLineSize);
    // The lvl:: prefix is needed: inside this method the plain name finds the member, not the free
    // function that works out the layout.
    DeathTextPlacement at =
        lvl::placeDeathTexts(calls::viewSize(), title->get_content_size(), line->get_content_size(), keepClear);
    auto put = [](eng::Label* l, const eng::Rect2& r, int size) {
        l->set_font_size(size);
        l->set_align(eng::Label::Align::Center);
        l->set_valign(eng::Label::VAlign::Center);
        l->set_position(r.position);
        l->set_size(r.size);
    };
    put(title, at.title, at.titleSize);
    put(line, at.line, at.lineSize);

    // The dark band behind the texts, drawn first among the screen's children.
    auto* band = dynamic_cast<Panel*>(screen->get_node("band"));
    // The band is made on the first call and found by name afterwards, so there is only one per
    // death screen.
    if (!band) {
        band = screen->make_child<Panel>("band");
        band->colour = eng::Color{0.0f, 0.0f, 0.0f, 0.72f};
    }
    // A child added during the step joins the list after it.
    if (band->get_index() > 0) screen->move_child(band, 0);
    band->rect = at.band;
    // Without this the dark band would show before either text has appeared.
    band->visible = title->visible || line->visible;
}

void Level::stepVictoryScreen(double delta) {
    if (!clocks_.victoryRunning()) return;
    if (clocks_.victoryOver()) {
        track::stop(get_node("audio"));
        track::stop(get_node("music"));
        if (auto* v = overlayPart(Part::VictoryScreen)) v->modulate = eng::Color{0, 0, 0, 1};
        // Stopped before end() is called, so the next step does not run this ending a second time.
        clocks_.stopVictory();
        end();
        return;
    }
    clocks_.runVictory(delta);
    if (clocks_.conqueredDue()) {
        showOverlay(Part::Conquered, true);
        game::services().playSound("boom");
    }
    // Only the alpha changes here; the colour is left as it is until the screen is over and turns
    // solid black.
    if (auto* v = overlayPart(Part::VictoryScreen)) v->modulate.a = clocks_.victoryFade();
}

}  // namespace lvl
