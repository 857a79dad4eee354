/*
 * Runs the level's intro: the gate shuts, the figure stands in for the player, and then the real
 * player is shown and released. prepare() comes before start(), since it records the position and
 * zoom that showPlayer() and end() put back. Animation keys drive the usual path from "start"
 * through preDash() to "start2", with dash(), showPlayer() and end() on the way. preDash() may
 * divert it for a talking character, a vision or a hub walker. Meanwhile _physics_process() ties
 * player and camera to the figure, or runs the vision's fade-out.
 */
#include "level/start_gate.hpp"

#include <algorithm>
#include <cmath>

#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/draw_list.hpp"
#include "engine/log.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "game/services.hpp"
#include "level/camera_calls.hpp"
#include "level/level.hpp"
#include "level/level_calls.hpp"
#include "engine/exact_clock.hpp"

namespace lvl {

namespace {
// A character found for the greeting, with the optional parts it may have.
struct Greeter {
    eng::Node* node = nullptr;
    CharacterApi* api = nullptr;
};
}  // namespace

StartGate::StartGate() : eng::Node2D("beginning") {
    // Greetings left: end() takes one off and greets while the result is not negative. Starting at
    // 1000 leaves plenty; preDash() lowers it to 1 where a single greeting is wanted.
    sayHello_ = 1000;
    // The gate's picture lies in the wall behind it (+y), so the player who
    // starts on the wall face in front of it stays in view.
    wall_ = make_child<eng::Sprite>("wall");
    wall_->set_position({0.0, WALL_FACE + 32.0});
    // It wears the wall shader from the start, so a corruption set before the
    // first frame's light keeps.
    wall_->material = std::make_shared<eng::Material>();
    figure_ = make_child<eng::AnimatedSprite>("player");
    // The figure faces into the room, as the player does once he has dashed
    // in: the player takes its turn while the gate walks him in.
    figure_->set_rotation(3.0 * eng::PI / 2.0);
    figure_->frames = std::make_shared<eng::SpriteFrames>();
    figure_->frames->add_animation("default", 10, false);
    figure_->frames->add_strip("default", "Assets/Player/gate_default.png", 13, {64, 64}, 13);
    figure_->frames->add_animation("present", 10, false);
    figure_->frames->add_strip("present", "Assets/Player/gate_present.png", 20, {64, 64}, 20);
    figure_->frames->add_animation("bladeintro", 15, false);
    figure_->frames->add_strip("bladeintro", "Assets/Player/bladeintro.png", BLADEINTRO_FRAMES, {64, 64}, 10);
    figure_->make_child<eng::Sprite>("Sprite");
    figure_->frame_changed.connect(
        [this] {
            // The same strip is played both ways. Backwards, on the return from a vision, reaching
            // frame 0 starts the dash-in; forwards, frame 19 brings the sound. dashWhenDone tells
            // the two apart.
            if (figure_->get_animation() != "bladeintro") return;
            if (dashWhenDone && figure_->get_frame() == 0) {
                dashWhenDone = false;
                anim_->play("start2");
            } else if (!dashWhenDone && figure_->get_frame() == 19) {
                game::services().playSound("powerup");
            }
        },
        this);
    anim_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
    // The keys advance on the physics step, as does _physics_process(), which reads the flags they
    // change.
    anim_->process_callback = eng::ProcessCallback::Physics;

    eng::Animation& s = anim_->add_animation("start", START_TIME);
    s.add_method_key(CLOSING_AT, [this] { closing(); });
    s.add_method_key(CLOSED_AT, [this] { closed(); });
    eng::Animation& s2 = anim_->add_animation("start2", START2_TIME);
    s2.add_method_key(DASH_AT, [this] { dash(); });
    s2.add_method_key(SHOW_AT, [this] { showPlayer(); });
    s2.add_method_key(START2_TIME, [this] { end(); });
    eng::Animation& ex = anim_->add_animation("execute", 0.6);
    ex.add_method_key(0.3, [this] { executeNPC(); });
    anim_->add_animation("bladebackend", 0.1);
    anim_->animation_finished.connect(
        [this](const std::string& n) {
            // Only "start" leads on to preDash(). An animation of another name has to finish the
            // intro by its own keys.
            if (n == "start") preDash(true);
        },
        this);
}

Level* StartGate::level() const {
    // The generator puts the gate under the level's "torchcontainer".
    for (eng::Node* n = get_parent(); n; n = n->get_parent())
        if (auto* l = dynamic_cast<Level*>(n)) return l;
    return nullptr;
}

void StartGate::_ready() { figure_->visible = false; }

void StartGate::setWallTexture(const std::string& tex) {
    if (auto* w = dynamic_cast<eng::Sprite*>(wall_)) w->texture = tex;
}

void StartGate::prepare() {
    Level* l = level();
    if (!l) return;
    l->showOverlay(Part::SpectralButton, false);
    // Negative means the fog count is idle; showPlayer() sets it to 0 to start it.
    showFog = -1;
    if (!l->getTheme().GATE.empty()) setWallTexture(l->getTheme().GATE);
    if (eng::Node2D* p = l->player()) {
        // Must be read before the walker is moved onto the figure, or the starting place would be
        // lost.
        ogPos = p->get_position();
        if (hubWalker()) p->set_global_position(figure_->get_global_position());
        if (auto* pa = api<game::PlayerApi>(p)) pa->showSprites(false);
        // The walker has no sprite container: his own parts hide instead.
        if (hubWalker()) showWalkerParts(p, false);
    }
    eng::Node* cam = l->camera();
    if (animateCamera) {
        // The full zoom is kept even while a tween runs, as end() returns to it. Otherwise the
        // view starts at half: a zoom of 1.0 becomes 0.5, and _physics_process() raises it by 0.2
        // a second.
        defaultZoom = cam::defaultZoom(cam);
        cam::setAnimating(cam, true);
        if (!cam::isTweening(cam)) {
            eng::log_line("SETTING ZOOM *******");
            cam::setDefaultZoom(cam, defaultZoom * 0.5);
            cam::setZoom(cam, defaultZoom * 0.5);
        }
    }
    if (comingBack()) {
        anim_->play("bladebackend");
        figure_->set_animation("bladeintro");
        // Holds the last frame, from which start() plays the strip backwards.
        figure_->set_frame(BLADEINTRO_FRAMES - 1);
        if (auto* spr = figure_->get_node_as<eng::Node2D>("Sprite")) spr->visible = false;
    }
}

bool StartGate::comingBack() const {
    // Both are needed: the level name alone also stands for a vision still to come, which
    // preDash() departs for.
    return !game::services().propText(state::Key::bladebackLevel).value_or("").empty() && game::services().game().comingBackFromBladeback;
}

void StartGate::start() {
    figure_->visible = true;
    if (comingBack()) {
        // Back from a vision: the departure plays backwards, then the dash-in.
        figure_->play("bladeintro", true);
        dashWhenDone = true;
        // Cleared so that the return is played once. This path goes straight to "start2" from the
        // frame handler and skips preDash(), where a level name still set would begin the
        // departure again.
        game::services().game().comingBackFromBladeback = false;
        return;
    }
    std::string anim = game::services().propText(state::Key::startAnim).value_or("start");
    // An unknown name from the properties falls back to the standard intro.
    if (!anim_->has_animation(anim)) anim = "start";
    anim_->play(anim);
}

void StartGate::closing() {
    game::services().playSound("scrape");
    if (shakeCamera)
        if (Level* l = level()) cam::shake(l->camera(), 1.2, 40, 10);
}

void StartGate::closed() {
    open_ = false;
    game::services().playSound("boom");
    Level* l = level();
    if (shakeCamera && l) cam::shake(l->camera(), 0.5, 30, 20);
    if (!hubWalker() || !l) return;
    // The walker steps out of the gate himself: no dash-in follows.
    if (eng::Node2D* p = l->player()) {
        showWalkerParts(p, true);
        figure_->visible = false;
        p->set_rotation(p->get_rotation() + eng::PI);
        // The step's side follows the gate's turn: 10 units towards -y without an offset, 10
        // towards +y with one.
        eng::Vec2 step{0.0, rotOffset == 0.0 ? -10.0 : 10.0};
        p->set_global_position(figure_->get_global_position() + step);
    }
    // Without this the next physics step would snap the walker back to the figure.
    syncPlayer_ = false;
}

bool StartGate::hubWalker() const {
    if (useHubPlayer) return true;
    Level* l = level();
    return l && l->usesHubPlayer();
}

void StartGate::showWalkerParts(eng::Node2D* p, bool on) {
    if (auto* w = api<game::HubPlayerApi>(p)) w->showBody(on);
}

// Chooses what follows the closed gate. The three cases below are tested in turn and do not
// exclude each other; whichever applies sets ran, which keeps "start2" from playing.
void StartGate::preDash(bool inPlayStart2) {
    eng::log_line("PRE DASH");
    Level* l = level();
    if (!l) return;
    bool ran = false;
    // A talking character of the spawn room holds the intro for its greeting.
    eng::Node* ch = nullptr;
    for (const char* path : {"sknpc", "npc", "abovecontainer2/sknpc", "abovecontainer2/npc"})
        if ((ch = l->get_node(path))) {
            // The longer name is looked for because "npc" is also part of "sknpc" and would match
            // every path. With the counter at 1, the first end() greets at 0 and a second one, at
            // -1, stays silent.
            if (std::string(path).find("sknpc") != std::string::npos) sayHello_ = 1;
            break;
        }
    bool hasBlade = game::services().propBool(state::Key::hasBlade).value_or(false);
    if (ch) {
        npc = ch;
        if (hasBlade) sayHello_ = 1;
        anim_->stop();
        auto* talker = dynamic_cast<game::TalkerApi*>(ch);
        // A character without the talker interface is faced as well; only a talker can decline.
        rotatingPlayer = !talker || talker->playerFaces();
        // Called without the dash, so the player is released and greeted while the figure still
        // stands in the gate.
        end();
        if (hasBlade) {
            // The blade presents itself in the figure's hands.
            game::services().playSound("alien");
            figure_->play("present");
            figure_->set_frame(0);
            if (auto* spr = figure_->get_node_as<eng::Node2D>("Sprite")) spr->visible = false;
        }
        ran = true;
    }
    std::string vision = game::services().propText(state::Key::bladebackLevel).value_or("");
    if (!vision.empty()) {
        // Zero starts the departure clock that _physics_process() counts up; below zero it does
        // not run.
        bladebackIntro = 0;
        anim_->stop();
        figure_->play("bladeintro");
        if (auto* spr = figure_->get_node_as<eng::Node2D>("Sprite")) spr->visible = false;
        ran = true;
    }
    if (hubWalker()) {
        anim_->stop();
        showPlayer();
        end();
        // Has to follow showPlayer(), which sets an absolute angle. With no offset that is a
        // quarter turn, and the added half turn makes it three quarters.
        if (eng::Node2D* p = l->player()) p->set_rotation(p->get_rotation() + eng::PI);
        ran = true;
    }
    if (inPlayStart2 && !ran) anim_->play("start2");
}

void StartGate::dash() {
    eng::log_line("DASH");
    game::services().playSound("dash");
    // From here _physics_process() stops copying the figure's rotation; otherwise the angle set
    // below would be overwritten on the next step.
    dashing = true;
    if (syncPlayer_)
        if (Level* l = level())
            if (eng::Node2D* p = l->player()) p->set_rotation(3.0 * eng::PI / 2.0 + rotOffset);
}

void StartGate::showPlayer() {
    Level* l = level();
    // Released before the position is restored, so the player is no longer carried along with the
    // figure.
    syncPlayer_ = false;
    showFog = 0;
    figure_->visible = false;
    eng::Node2D* p = l ? l->player() : nullptr;
    if (!p) return;
    bool hub = hubWalker();
    // A hub walker stays where he is; others return to the place prepare() recorded.
    if (!hub) p->set_position(ogPos);
    p->set_rotation(eng::PI / 2.0 + rotOffset);
    p->visible = true;
    if (auto* pa = api<game::PlayerApi>(p)) pa->showSprites(true);
    if (!hub) game::services().playSound("hit");
}

void StartGate::end() {
    Level* l = level();
    if (!l) return;
    sayHello_ -= 1;
    ended = true;
    eng::Node* cam = l->camera();
    if (animateCamera) {
        cam::setSmoothing(cam, true);
        cam::setAnimating(cam, false);
        // A running camera tween keeps its zoom; otherwise the exact kept value replaces whatever
        // the gradual zoom had reached.
        if (!cam::isTweening(cam)) {
            cam::setDefaultZoom(cam, defaultZoom);
            cam::setZoom(cam, defaultZoom);
        }
    }
    // The intro is over: from now on he can be seen and hit.
    if (auto* pa = api<game::PlayerApi>(l->player())) pa->switchOnAreas();
    l->unfreezePlayer(false);
    calls::emitEvent("endLevelIntro");
    if (sayHello_ >= 0) {
        // A character directly under the level named "npc" is greeted first; the one preDash()
        // found is the fallback. For both, the character interface is preferred to the talker one.
        if (eng::Node* ownNode = l->get_node("npc")) {
            if (auto* own = api<CharacterApi>(ownNode))
                own->hello();
            else if (auto* t = dynamic_cast<game::TalkerApi*>(ownNode))
                t->hello();
        } else if (npc) {
            auto* c = api<CharacterApi>(npc.get());
            auto* talker = dynamic_cast<game::TalkerApi*>(npc.get());
            if (c || talker) {
                eng::log_line("SAY HELLO");
                if (c)
                    c->hello();
                else
                    talker->hello();
            }
            // Greeted for the last time: the character keeps still after its talk.
            if (talker && sayHello_ == 0) talker->setDoNothingWhenDone(true);
        }
    }
    if (BossApi* b = l->boss()) b->gateDone();
    if (activateMonsters) l->activateMonsters();
}

void StartGate::execute() { anim_->play("execute"); }

void StartGate::executeNPC() {
    game::services().playSound("sword1");
    // The spawn room's character dies through its talker; a monster in its
    // place through the kill call.
    if (auto* t = api<CharacterApi>(npc.get()))
        t->die();
    else if (auto* m = api<MonsterApi>(npc.get()))
        m->die(game::Kill{true});
}

void StartGate::_physics_process(double delta) {
    Level* l = level();
    if (!l) return;
    // 99 marks a departure already handed over, so the level is not ended a second time. The exact
    // comparison holds because the same value is assigned below.
    if (bladebackIntro == 99.0) return;
    eng::Node2D* p = l->player();
    // Held frames breathe.
    double t = get_tree() ? double(get_tree()->get_ticks_msec()) : 0.0;
    // Frame 19 is the last of 20. The width swings by about 3 percent, with a full breath every
    // 3.1 seconds or so (2 pi times 500 ms); the height is left alone.
    if (figure_->get_animation() == "present" && figure_->get_frame() == 19)
        figure_->set_scale({1 + std::sin(t / 500) / 30, figure_->get_scale().y});
    if (figure_->get_animation() == "default" && figure_->get_frame() == 12)
        figure_->set_scale(eng::Vec2{1, 1} * (1 + std::sin(t / 500) / 25));
    if (bladebackIntro >= 0.0) {
        bladebackIntro += delta;
        // Tested before the fade, and the mark is set before the level is ended, so later steps
        // stop at the top.
        if (eng::timePast(bladebackIntro, 3.0)) {
            bladebackIntro = 99.0;
            l->setDirectNav(game::services().propText(state::Key::bladebackLevel).value_or(""));
            l->end();
            return;
        }
        // Over the last quarter second the figure loses 4.0 a second, and 4.0 times 0.25 takes a
        // full channel from 1 to 0. Alpha is kept.
        if (eng::timeReached(bladebackIntro, 2.75)) {
            float d = float(4.0 * delta);
            eng::Color& c = figure_->modulate;
            c = eng::Color{std::max(0.0f, c.r - d), std::max(0.0f, c.g - d), std::max(0.0f, c.b - d), c.a};
        }
        eng::Node* cam = l->camera();
        // A camera tween holds back the darkening too, not just the zoom. Undisturbed for 3
        // seconds, the zoom drops by about 0.6 and the scenery loses about 1.05 per channel,
        // enough to turn full white black.
        if (!cam::isTweening(cam)) {
            eng::Vec2 z = cam::zoom(cam) - eng::Vec2{0.2, 0.2} * delta;
            cam::setZoom(cam, z);
            cam::setDefaultZoom(cam, z);
            float d = float(0.35 * delta);
            for (const char* n : {"Walls", "Floor", "container", "decos"})
                if (auto* x = l->get_node_as<eng::Node2D>(n))
                    x->modulate = eng::Color{std::max(0.0f, x->modulate.r - d), std::max(0.0f, x->modulate.g - d),
                                             std::max(0.0f, x->modulate.b - d), x->modulate.a};
            wall_->modulate = eng::Color{std::max(0.0f, wall_->modulate.r - d), std::max(0.0f, wall_->modulate.g - d),
                                         std::max(0.0f, wall_->modulate.b - d), wall_->modulate.a};
        }
        // While a departure runs, the fog, turning and player steps below are skipped.
        return;
    }
    if (showFog >= 0.0 && eng::withinWindow(showFog, 1.0)) {
        showFog += delta;
        if (eng::Node2D* g = l->grain(); g && g->material) g->material->set("windStr", 0.5);
    }
    if (rotatingPlayer) {
        auto* n2 = dynamic_cast<eng::Node2D*>(npc.get());
        if (n2) {
            eng::Vec2 from = game::centerOf(*n2);
            double target = from.angle_to_point(figure_->get_global_position()) + get_rotation();
            // Brings the difference into half a turn either way, so the figure takes the shorter
            // side. For a target of 0.1 and a rotation of 6.2, -6.1 becomes about 0.18, a small
            // turn forwards.
            double diff = std::remainder(target - figure_->get_rotation(), eng::TAU);
            // The turn slows as it nears the target, covering five times the remaining angle per
            // second, so the last 0.1 radians are snapped to end it.
            if (std::fabs(diff) > 0.1)
                figure_->set_rotation(figure_->get_rotation() + diff * 5.0 * delta);
            else {
                figure_->set_rotation(target);
                rotatingPlayer = false;
            }
        } else {
            rotatingPlayer = false;
        }
    }
    if (syncPlayer_ && p) {
        eng::Node* cam = l->camera();
        // Smoothing is off so that the camera does not lag behind the carried player.
        cam::setSmoothing(cam, false);
        if (animateCamera && !cam::isTweening(cam)) {
            eng::Vec2 z = cam::zoom(cam);
            // Capped at the kept zoom: from 0.5 to 1.0 at 0.2 a second takes 2.5 seconds. The x
            // value serves both axes.
            double nz = std::min(defaultZoom.x, z.x + 0.2 * delta);
            cam::setZoom(cam, {nz, nz});
            cam::setDefaultZoom(cam, {nz, nz});
        }
        eng::Vec2 at = figure_->get_global_position();
        // The walker stands clear of the gate's leaf.
        if (hubWalker()) at.y += rotOffset == 0.0 ? -50.0 : 50.0;
        p->set_global_position(at);
        if (!dashing) p->set_rotation(figure_->get_global_rotation() + rotOffset);
    } else if (syncPosition_ && !dashing && p) {
        // Once he is no longer carried, he may still turn with the figure until the dash, but his
        // position is left to him.
        p->set_rotation(figure_->get_global_rotation() + rotOffset);
    }
}

void StartGate::draw(eng::DrawList& list) {
    // The gate leaf across the entrance gap, lowered once it has closed.
    eng::Color c = open_ ? eng::Color{0.25f, 0.25f, 0.28f, 0.5f} : eng::Color{0.4f, 0.38f, 0.36f, 1};
    list.rect(eng::Rect2{-48, WALL_FACE, 96, 32}, c);
}

}  // namespace lvl
