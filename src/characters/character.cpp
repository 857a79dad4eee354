/*
 * Runs a talking figure from greeting to farewell. An approach either offers the talk in the
 * overlay or starts it at once; the chapter is then chosen from the story state and played through
 * the dialogue view, whose tags come back to be acted on here. Each tag must either let the speech
 * go on or leave that to a later event, such as an animation ending or the shop closing. Between
 * talks a physics step moves the figure along its waypoints, and a shared countdown fades the shop
 * panel. Placement has to be applied before the node is ready, because the shop is stocked then.
 */
#include "characters/character.hpp"

#include <algorithm>
#include <cmath>

#include "engine/draw_list.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "engine/view_scaler.hpp"
#include "game/camera_api.hpp"
#include "game/item_api.hpp"
#include "game/level_api.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "levelgen/generated_level.hpp"
#include "levelgen/kinds.hpp"

namespace characters {

namespace {

constexpr double kPanelTop = -205;  // the panel's top edge above its origin

// A framed rectangle of the shop panel: the panel, a slot, the cancel button.
class ShopFrame : public eng::Node2D {
public:
    ShopFrame(std::string name, eng::Rect2 r, eng::Color fill) : eng::Node2D(std::move(name)), rect(r), fill_(fill) {}
    eng::Rect2 rect;
    void draw(eng::DrawList& list) override {
        list.rect(rect, fill_);
        list.rect_outline(rect, {0.0f, 1.0f, 0.5f, 0.6f}, 1.0);
    }

private:
    eng::Color fill_;
};

// Brings an angle into -PI..PI, so a turn takes the short way round: 3.5 becomes 3.5 - 6.283 =
// -2.783.
double wrapAngle(double a) {
    while (a > eng::PI) a -= eng::TAU;
    while (a < -eng::PI) a += eng::TAU;
    return a;
}

}  // namespace

// The child names given here ("marker", "panel", "slot0", "tex", "name", "desc", "cost", "sanity",
// "cancel") are lookup keys for the rest of the class, so a rename must be made in both places.
// Without withShop the shop references stay empty, and that is what hasShop tests.
Character::Character(std::string name, bool withShop) : SpeakerBase(std::move(name)) {
    npcID = "joe";
    addBodyAnimations({"default", "walk", "talk", "takeout", "stare", "gift"}, "character", {"takeout", "gift"});
    body_->play("default");
    body_->animation_finished.connect([this] { bodyAnimationFinished(); }, this);
    // Sounds and the marker are tied to frames, not to the tag that started the animation, so they
    // keep in time with the art. The marker stays up after "gift" until a "hidemarker" tag.
    body_->frame_changed.connect(
        [this] {
            eng::AnimatedSprite* b = body();
            if (dead || !b) return;
            if (b->get_animation() == "takeout" && b->get_frame() == 0) game::services().playSound("artifact");
            if (b->get_animation() == "gift" && b->get_frame() == 6) {
                if (auto* m = dynamic_cast<eng::Node2D*>(get_node("marker"))) m->visible = true;
                game::services().playSound("artifact");
            }
        },
        this);
    auto* marker = make_child<eng::Node2D>("marker");
    marker->visible = false;
    if (!withShop) return;
    // On the screen, not beside the keeper: a corner keeper's panel would
    // stand half off the view, and a turned one would turn with him.
    auto* layer = make_child<eng::CanvasLayer>("shop", SHOP_LAYER);
    shopLayer_ = layer;
    auto* shop = layer->make_child<ShopFrame>("panel", eng::Rect2{-190, kPanelTop, 380, 245},
                                              eng::Color{0.02f, 0.03f, 0.02f, 0.88f});
    shop->visible = false;
    for (int i = 0; i < SHOP_SLOTS; ++i) {
        auto* slot = shop->make_child<ShopFrame>("slot" + std::to_string(i), eng::Rect2{-56, -62, 112, 140},
                                                 eng::Color{0.05f, 0.08f, 0.06f, 0.9f});
        // Slot centres fall at x = -120, 0 and 120. With frames 112 wide that leaves 8 px between
        // neighbours, and the row fits the panel's -190..190.
        slot->set_position({-120.0 + 120.0 * i, -110});
        slot->make_child<eng::Sprite>("tex")->set_position({0, -40});
        // The name over a description wrapped to the slot, the price at its foot.
        const char* parts[] = {"name", "desc", "cost"};
        const double tops[] = {-18, 0, 58}, heights[] = {16, 56, 16};
        for (int k = 0; k < 3; ++k) {
            auto* l = slot->make_child<eng::Label>(parts[k]);
            l->set_position({-52, tops[k]});
            l->set_font_size(k == 1 ? 9 : 12);
            l->set_size({104, heights[k]});
            l->set_autowrap(k == 1);
        }
    }
    auto* caption = shop->make_child<eng::Label>("sanity");
    caption->set_position({-150, -198});
    caption->set_size({300, 18});
    auto* cancel = shop->make_child<ShopFrame>("cancel", eng::Rect2{-50, -16, 100, 32},
                                               eng::Color{0.08f, 0.03f, 0.03f, 0.9f});
    cancel->set_position({0, 14});
    auto* cancelLabel = cancel->make_child<eng::Label>("label");
    cancelLabel->set_position({-50, -16});
    cancelLabel->set_size({100, 32});
    cancelLabel->set_align(eng::Label::Align::Center);
    cancelLabel->set_valign(eng::Label::VAlign::Center);
    cancelLabel->set_font_size(12);
    cancelLabel->set_text("CANCEL");
    shop_ = shop;
}

// Parameters that are absent leave their settings as they were, except the walking time, which
// falls back to FIRST_WALK_MIN. Setting placed_ keeps _ready from making its own draws on top of
// these.
void Character::applyPlacement(const gen::PlacedObject& o) {
    placed_ = true;
    walkSteps_ = int(o.num("walkTime", FIRST_WALK_MIN)) * STEPS_PER_SECOND;
    if (const auto* p = o.param("shopItems")) {
        if (const auto* list = std::get_if<std::vector<std::string>>(p)) {
            // The placed list replaces any earlier stock. atoi turns text that is no number into
            // item id 0.
            shopItems.clear();
            for (const std::string& s : *list) shopItems.push_back(std::atoi(s.c_str()));
        }
    }
    if (o.param("zoomOut")) setZoomOut(o.flag("zoomOut", true));
    if (o.param("chapterArrayIndex")) setChapterArrayIndex(int(o.num("chapterArrayIndex", -1)));
    if (o.param("freezes")) setFreezes(o.flag("freezes"));
}

void Character::_ready() {
    game::Services& s = game::services();
    if (!placed_) {
        // A scene's own character: its start-up draws are made here, once.
        gen::PlacedObject draws;
        gen::characterEnterDraws(s.rng(game::Stream::Gameplay), draws, hasShop());
        applyPlacement(draws);
    }
    // Has to come before the first greeting, since chooseChapter reads the story's chapter. A
    // story that already has one keeps it.
    if (!forceChapter.empty()) s.setChapterIfEmpty(forceChapter);
    dlg_view::DialogueView* v = view();
    usesDedicatedTalkButton = v->usesDedicatedTalkButton;
    if (!portrait.empty()) v->setPortrait(portrait);
    if (auto* autoPlay = get_node("autoPlay")) {
        if (auto* ap = dynamic_cast<eng::AnimatedSprite*>(autoPlay)) ap->play("auto");
    }
    if (facePlayerOnLoad) faceAwayArt(body());
    // The file must be loaded before countDefaults, which asks the view which chapters exist.
    v->loadFromFile(npcID);
    countDefaults();
    // Waypoints are stored as global points once. The position nodes are children and move along
    // with the walker, so reading them later would drag the route with him. Missing numbers are
    // skipped, and the rest keep their order.
    for (int i = 0; i <= 9; ++i)
        if (auto* p = dynamic_cast<eng::Node2D*>(get_node("position" + std::to_string(i))))
            waypoints_.push_back(p->get_global_position());
    fillShop();
}

// Counts "default1", "default2" and so on without a gap, taking the first for granted. With
// default2 and default3 present n stops at 4 and the result is 3; with neither it is 1, so the
// random draw has a range of at least one.
void Character::countDefaults() {
    dlg_view::DialogueView* v = view();
    int n = 2;
    while (v->hasChapter("default" + std::to_string(n))) ++n;
    maxDefaults = std::max(1, n - 1);
}

// Tries, in order: the "-done" variant if this chapter was already finished here, the chapter
// itself, a numbered variant, "-done" without a finished talk, and last a default. It is more than
// a query: it may draw from the Gameplay stream, clears the done state in some branches and
// records currentChapter, so call it once for each greeting.
std::string Character::chooseChapter() {
    game::Services& s = game::services();
    dlg_view::DialogueView* v = view();
    const std::string c = s.getChapter();
    std::string chosen;
    if (done() && doneChapter == c && v->hasChapter(c + "-done")) {
        chosen = c + "-done";
    } else if (v->hasChapter(c)) {
        setDone(false);
        doneChapter.clear();
        chosen = c;
    } else if (!c.empty() && v->hasChapterArray(c)) {
        setDone(false);
        doneChapter.clear();
        // Variants count from 1: with three of them the draw gives 0..2 and the name ends in ":1"
        // to ":3". A fixed index is used as it stands, without a range check.
        int n = chapterArrayIndex_ >= 0
                    ? chapterArrayIndex_
                    : 1 + int(s.rng(game::Stream::Gameplay).randi_below(uint32_t(v->chapterArrayCount(c))));
        chosen = c + ":" + std::to_string(n);
    } else if (v->hasChapter(c + "-done")) {
        chosen = c + "-done";
    } else {
        setDone(false);
        doneChapter.clear();
        // A default once drawn is kept in currentDefault, so later greetings repeat it until a
        // talk's end or a departure sets it to -1. A "handoff" also copies it, which lets both
        // speakers play the same number.
        if (currentDefault > 0) {
            chosen = "default" + std::to_string(currentDefault);
        } else {
            int n = 1 + int(s.rng(game::Stream::Gameplay).randi_below(uint32_t(maxDefaults)));
            currentDefault = n;
            chosen = "default" + std::to_string(n);
        }
    }
    currentChapter = c;
    return chosen;
}

void Character::hello() {
    loaded = true;
    dlg_view::DialogueView* v = view();
    v->setWidth(LABEL_WIDTH);
    if (showLeaveButton) v->setUp(true);
    v->usesDedicatedTalkButton = usesDedicatedTalkButton;
    v->activeTalker = activeTalker;
    // Loading comes before chooseChapter, whose hasChapter questions are answered from the loaded
    // file.
    v->loadFromFile(npcID);
    v->loadChapter(chooseChapter());
    // Read before talk() starts on the buffer. doneSpeaking needs to know whether this greeting
    // had anything to say.
    lastTalkQueued_ = !v->model().buffer().empty();
    v->talk();
    if (zoomInOnTalk) {
        game::services().zoomTo(game::centerOf(*this));
        if (auto* cam = game::services().camera()) cam->startShifting();
    }
}

// Written to both places because hello copies the member into the view again and would undo a
// change made to the view alone.
void Character::setUsesDedicatedTalkButton(bool on) {
    usesDedicatedTalkButton = on;
    view()->usesDedicatedTalkButton = on;
}

// Speaks one line outside the chapters. The flag keeps doneSpeaking from offering or starting
// another talk after it, and is cleared there, so it holds for one talk.
void Character::say(const std::string& line) {
    doNothingWhenDone_ = true;
    dlg_view::DialogueView* v = view();
    v->reset();
    v->setUp(true);
    v->say(line);
    lastTalkQueued_ = true;
    v->talk();
}

void Character::unqueueAction(bool force) {
    // Greets first if no greeting has been made or it was forgotten. A forced call also greets
    // again when the story has moved to another chapter since the last choice, so stale lines are
    // not continued.
    if (!loaded || (force && currentChapter != game::services().getChapter())) hello();
    SpeakerBase::unqueueAction(force);
    if (zoomInOnTalk) {
        game::services().zoomTo(game::centerOf(*this));
    }
}

// Must agree with takeTag: apart from "exit", the commands listed here are those for which it
// calls resumeSoon or resumeAfter. A new command that lets the speech go on belongs in both.
bool Character::resumes(const Tag& t) const {
    static const char* const kResume[] = {"think", "aff", "animScene", "chapter", "open", "next", "point",
                                          "hidepointer", "hideportrait", "showportrait", "hidemarker",
                                          "scene", "zoom", "sound", "wait", "exit"};
    for (const char* r : kResume)
        if (t.command == r) return true;
    // "anim" resumes when the animation ends, which needs the animation.
    return t.command == "anim" && body()->frames && body()->frames->has_animation(t.value);
}

// Returns true if the command was known, even when its target is absent. Branches without a resume
// call, such as "shop", "handoff" and "end", leave the speech standing.
bool Character::takeTag(const Tag& t) {
    game::Services& s = game::services();
    eng::Node* owner = s.getLevel();
    dlg_view::DialogueView* v = view();
    if (t.command == "think") {
        think(t);
        resumeSoon();
    } else if (t.command == "ending") {
        s.game().loyalToBlade = t.value == "blade";
    } else if (t.command == "shop") {
        openShop();
    } else if (t.command == "handoff") {
        if (!owner) return true;
        // The first sibling under the level with that npcID takes over, and the search stops
        // there. It is remembered in handedOff so that departed can silence it too.
        for (const auto& child : owner->children()) {
            auto* other = dynamic_cast<SpeakerBase*>(child.get());
            if (!other || other == this || other->npcID != t.value) continue;
            other->currentDefault = currentDefault;
            other->unqueueAction(true);
            handedOff.push_back(eng::NodeRef<SpeakerBase>(other));
            break;
        }
    } else if (t.command == "wait") {
        resumeAfter(t.number());
    } else if (t.command == "delay") {
        if (auto* ov = s.overlay()) ov->setPortraitVisibility(false);
    } else if (t.command == "aff" || t.command == "next" || t.command == "hideportrait" ||
               t.command == "showportrait") {
        resumeSoon();
    } else if (t.command == "anim" || t.command == "animScene") {
        // "anim" stores the name and lets bodyAnimationFinished resume the talk, while "animScene"
        // goes on without waiting. If the animation can't be played nothing is stored, so no later
        // ending is mistaken for it.
        if (playBody(t.value) && t.command == "anim") waitingAnim_ = t.value;
        if (t.command == "animScene") resumeSoon();
    } else if (t.command == "chapter") {
        s.game().chapter = t.value;
        resumeSoon();
    } else if (t.command == "open" || t.command == "point" || t.command == "hidepointer") {
        if (auto* story = game::api<game::StorySceneApi>(owner)) {
            if (t.command == "open") story->openDoor();
            else if (t.command == "point") story->point(t.value);
            else story->hidePointer(t.value);
        }
        resumeSoon();
    } else if (t.command == "hidemarker") {
        if (auto* m = dynamic_cast<eng::Node2D*>(get_node("marker"))) m->visible = false;
        resumeSoon();
    } else if (t.command == "scene") {
        passToScene(owner, t);
        resumeSoon();
    } else if (t.command == "end") {
        if (auto* sc = game::api<game::SceneController>(owner)) sc->end();
    } else if (t.command == "exit") {
        v->exit();
    } else if (t.command == "player") {
        if (auto* hp = game::api<game::HubPlayerApi>(s.getPlayer())) hp->callTag(t.value);
    } else if (t.command == "zoom") {
        s.zoomTo(get_global_position());
        resumeSoon();
    } else if (t.command == "sound") {
        s.playSound(t.value);
        resumeSoon();
    } else {
        return false;
    }
    return true;
}

void Character::bodyAnimationFinished() {
    eng::AnimatedSprite* b = body();
    if (dead || !b) return;
    const std::string a = b->get_animation();
    if (!waitingAnim_.empty() && a == waitingAnim_) {
        // Cleared before resuming, so the same animation ending again later does not push the talk
        // on a second time.
        waitingAnim_.clear();
        resumeSoon();
    }
    if (a == "takeout") {
        b->play("stare");
        return;
    }
    const auto& anims = b->frames->animations;
    auto it = anims.find(a);
    // One-shot animations fall back to "default" unless defaultToDefault is off, in which case the
    // body is left on what it played. Names containing "default" are excluded, so the fallback
    // does not restart itself.
    if (defaultToDefault && it != anims.end() && !it->second.loop && a.find("default") == std::string::npos)
        b->play("default");
}

void Character::doneSpeaking() {
    game::Services& s = game::services();
    setDone(true);
    // Read at the end of the talk, so if a "chapter" tag moved the story on meanwhile, the new
    // chapter is the one marked as done.
    doneChapter = s.getChapter();
    // A talk that queued nothing (no chapter fits, no default) must not be
    // greeted again at once, or a passive character would loop.
    const bool spoke = lastTalkQueued_;
    lastTalkQueued_ = false;
    auto* sc = game::api<game::SceneController>(s.getLevel());
    // With callDoneSpeaking_ on, the scene's root hears of the end first, and the talk button
    // returns just for active talkers with a dedicated one. With it off, the next block offers or
    // restarts the talk itself.
    if (callDoneSpeaking_ && sc) {
        sc->doneSpeaking();
        if (showTalkBtnWhenDone && !doNothingWhenDone_ && activeTalker && usesDedicatedTalkButton) {
            if (auto* ov = s.overlay()) ov->hello(this);
        }
    }
    if (showTalkBtnWhenDone && !callDoneSpeaking_) {
        // Forgets the default, so the next greeting that needs one draws afresh.
        currentDefault = -1;
        if (!doNothingWhenDone_) {
            if (activeTalker) {
                if (auto* ov = s.overlay()) ov->hello(this);
            } else if (spoke) {
                hello();
            }
        }
    }
    doNothingWhenDone_ = false;
    if (zoomOut_) {
        if (auto* cam = s.camera()) cam->zoomTo(1.0);
    }
    if (auto* cam = s.camera()) cam->stopShifting();
    s.emitEvent("finishedTalking", state::EventKey(npcID), state::EventKey(doneChapter));
}

void Character::screenShake() {
    if (auto* cam = game::services().camera()) cam->shake(3.0, 30, 20);
}

void Character::approached() {
    game::PlayerApi* p = playerApi();
    // A spectral player gets neither the talk bubble nor a greeting.
    if (p && p->is_spectral()) return;
    if (activeTalker) {
        view()->activeTalker = true;
        if (auto* ov = game::services().overlay()) ov->hello(this);
    } else {
        hello();
    }
}

void Character::departed() {
    // An active talker merely withdraws its offer. The silencing below is for passive ones, which
    // began to speak without being asked.
    if (activeTalker) {
        if (auto* ov = game::services().overlay()) ov->goodbye(this);
        return;
    }
    auto quiet = [](SpeakerBase* c) {
        c->view()->reset();
        if (eng::Node2D* b = c->view()->box()) b->visible = false;
        if (eng::Node2D* t = c->view()->talkButton()) t->visible = false;
        c->currentDefault = -1;
    };
    quiet(this);
    for (auto& ref : handedOff) {
        SpeakerBase* c = ref.get();
        if (!c) continue;
        quiet(c);
        // Makes the next unqueueAction greet anew. This character needs no such reset, as its
        // passive approach calls hello directly.
        c->forgetGreeting();
        c->view()->changingPort = 0.2;
    }
    handedOff.clear();
}

// ---- patrol and presentation ----------------------------------------------------------------------

void Character::_physics_process(double delta) {
    SpeakerBase::_physics_process(delta);
    // Runs before the dead check, so a panel still finishes its fade. Fading in, the first step
    // gives 1 - 8/9 = 0.11 and the ninth gives 1; fading out goes from 20/21 to 0 and then hides
    // the panel.
    if (shopFade_ != 0) {
        eng::Node2D* panel = shop_.get();
        if (shopFade_ > 0) {
            --shopFade_;
            panel->modulate.a = float(1.0 - double(shopFade_) / SHOP_FADE_IN_STEPS);
        } else {
            ++shopFade_;
            panel->modulate.a = float(double(-shopFade_) / SHOP_FADE_OUT_STEPS);
            if (shopFade_ == 0) panel->visible = false;
        }
    }
    if (dead) return;
    if (!waypoints_.empty() && !boxShown()) patrol(delta);
    present(delta);
}

void Character::turnToward(eng::Vec2 target, double delta) {
    // The half turn is added because the art faces along negative x at rotation 0. Each call
    // covers a share of the remaining angle, 1.5 / 60 = 2.5% at 60 steps a second, so the turn
    // slows as it nears its goal.
    const double want = (target - get_global_position()).angle() + eng::PI;
    set_rotation(get_rotation() + wrapAngle(want - get_rotation()) * TURN_RATE * delta);
}

// Walks and rests alternate, each lasting 15 to 39 whole seconds after the first walk, whose
// length comes from the placement. The route is a loop: after the last waypoint the modulo leads
// back to the first.
void Character::patrol(double delta) {
    game::Services& s = game::services();
    eng::Rng& rng = s.rng(game::Stream::Gameplay);
    if (resting_) {
        if (--restSteps_ <= 0) {
            resting_ = false;
            walkSteps_ = (WALK_MIN + int(rng.randi_below(WALK_SPAN))) * STEPS_PER_SECOND;
        }
    } else if (--walkSteps_ <= 0) {
        resting_ = true;
        restSteps_ = (WALK_MIN + int(rng.randi_below(WALK_SPAN))) * STEPS_PER_SECOND;
    }
    ++stepsSinceSkip_;
    size_t next = (currentWaypoint_ + 1) % waypoints_.size();
    eng::Vec2 pos = get_global_position();
    // Arrival is a radius, not an exact hit, since a step of fixed length would seldom land on the
    // point.
    if ((waypoints_[next] - pos).length() < WAYPOINT_REACHED) {
        currentWaypoint_ = next;
        next = (next + 1) % waypoints_.size();
    }
    const eng::Vec2 target = waypoints_[next];
    const double dir = (target - pos).angle();
    // Measures in hundredths of a radian how far the body is off its heading. An error of 0.2
    // gives 20 and counts as straight, 1.0 gives 100 and counts as turning. A full circle of
    // difference, 628, comes to 0 through the modulo, so unwrapped rotations do no harm.
    int d = int(std::abs(dir + eng::PI - get_rotation()) * 100.0) % 314;
    const bool turning = d > 35 && d < 300;
    body()->speed_scale = turning ? TURN_ANIM_SCALE : 1.0;
    turnToward(target, delta);
    // Checked after the turn, so a resting figure still swings toward its next waypoint but does
    // not move.
    if (resting_) {
        body()->play("default");
        return;
    }
    set_global_position(pos + eng::Vec2{std::cos(dir), std::sin(dir)} * (turning ? TURN_SPEED : WALK_SPEED));
    body()->play("walk");
}

void Character::present(double delta) {
    game::Services& s = game::services();
    eng::AnimatedSprite* b = body();
    const bool shown = boxShown();
    if (shown) {
        if (b->get_animation() == "walk") b->play("default");
        // A freshly opened box zeroes the wait, so a talking animation starts on this very step.
        // Later ones follow after random waits from the Cosmetic stream, which leaves the Gameplay
        // draws untouched.
        if (!wasBoxShown_) talkIdleWait_ = 0;
        if (++talkIdleSteps_ >= talkIdleWait_) {
            talkIdleSteps_ = 0;
            talkIdleWait_ = int(s.rng(game::Stream::Cosmetic).randi_below(TALK_IDLE_SPAN_STEPS));
            b->play(b->frames->has_animation("talk") ? "talk" : "default");
        }
        if (!waypoints_.empty()) {
            if (eng::Node2D* p = playerNode()) turnToward(p->get_global_position(), delta);
        }
    }
    wasBoxShown_ = shown;
    // Fades with distance: at the default maxMod of 1.7 a player 500 px away gives 0.7, and from
    // 600 px on it stays at 0.5. maxMod must not be set below MIN_BRIGHTNESS, as std::clamp needs
    // its bounds in order.
    const double m = std::clamp(maxMod - distanceToPlayer() / BRIGHTNESS_FALLOFF, MIN_BRIGHTNESS, maxMod);
    modulate = eng::Color{float(m), float(m), float(m), 1.0f};
    s.setRimLight(litRecently(), this, b, lightRadius, lightStrength);
}

eng::Color Character::standInColour() const {
    return hasShop() ? eng::Color{0.75f, 0.6f, 0.2f, 1.0f} : eng::Color{0.5f, 0.55f, 0.6f, 1.0f};
}

// ---- the shop -------------------------------------------------------------------------------------------

eng::Label* Character::slotLabel(int slot, const std::string& part) const {
    if (!shop_) return nullptr;
    return dynamic_cast<eng::Label*>(shop_->get_node("slot" + std::to_string(slot) + "/" + part));
}

std::string Character::slotText(int slot, const std::string& part) const {
    eng::Label* l = slotLabel(slot, part);
    return l ? l->get_text() : std::string();
}

bool Character::slotShown(int slot) const {
    auto* n = shop_ ? dynamic_cast<eng::Node2D*>(shop_->get_node("slot" + std::to_string(slot))) : nullptr;
    return n && n->visible;
}

bool Character::shopShown() const { return shop_ && shop_->visible; }

// Stocks the slots from shopItems; ids beyond SHOP_SLOTS are ignored, and slots without an id stay
// blank.
void Character::fillShop() {
    if (!shop_) return;
    shopInstances_.clear();
    game::LevelApi* lvl = game::services().level();
    for (int i = 0; i < SHOP_SLOTS && i < int(shopItems.size()); ++i) {
        std::unique_ptr<eng::Node> item = lvl ? lvl->getItemFromRand(shopItems[size_t(i)]) : nullptr;
        auto* pick = game::api<game::PickupApi>(item.get());
        if (!pick) {
            eng::log_error("--- SHOP: NO ITEM FOR ID " + std::to_string(shopItems[size_t(i)]) + " ---");
            // The empty entry keeps shopInstances_ in step with the slot numbers; without it a tap
            // on a later slot would buy the wrong item.
            shopInstances_.emplace_back();
            continue;
        }
        slotLabel(i, "desc")->set_text(pick->desc());
        slotLabel(i, "cost")->set_text(std::to_string(pick->cost()) + " SANITY");
        slotLabel(i, "name")->set_text(pick->itemName());
        if (auto* tex = dynamic_cast<eng::Sprite*>(shop_->get_node("slot" + std::to_string(i) + "/tex")))
            tex->set_texture(pick->itemTex());
        // The instance waits, hidden, under the panel until it is bought.
        if (auto* n2 = dynamic_cast<eng::Node2D*>(item.get())) n2->visible = false;
        // The pointer is taken before the move, because add_child takes over ownership and leaves
        // item empty.
        eng::Node* raw = item.get();
        shop_->get_node("slot" + std::to_string(i))->add_child(std::move(item));
        shopInstances_.emplace_back(raw);
    }
}

std::string Character::sanityCaption() const {
    game::PlayerApi* p = playerApi();
    const double s = p ? p->sanity() : 0.0;
    // Rounded up, so 0.2 reads as 1 and a player with a little left is not told 0.
    return "SANITY REMAINING: " + std::to_string(int64_t(std::ceil(s)));
}

void Character::placeShop() {
    if (eng::CanvasLayer* layer = shopLayer_.get()) {
        const eng::Vec2 view = eng::view_scaler().view_size_f();
        // Cancels the panel's own offset: 150 + 205 = 355 for the origin puts the top edge, 205
        // above it, at 150. Done at each opening, so the panel is centred for the current view
        // size.
        layer->offset = {view.x / 2, SHOP_TOP - kPanelTop};
    }
}

// Maps two opposite corners through the layer and sorts them, so the size stays positive even
// under a mirrored transform. A missing part gives an empty rectangle.
eng::Rect2 Character::shopButtonRect(const std::string& part) const {
    auto* f = shop_ ? dynamic_cast<ShopFrame*>(shop_->get_node(part)) : nullptr;
    eng::CanvasLayer* layer = shopLayer_.get();
    if (!f || !layer) return {};
    const eng::Transform2D t = layer->get_transform() * f->get_global_transform();
    const eng::Vec2 a = t.xform(f->rect.position), b = t.xform(f->rect.end());
    return {eng::Vec2{std::min(a.x, b.x), std::min(a.y, b.y)}, eng::Vec2{std::abs(b.x - a.x), std::abs(b.y - a.y)}};
}

void Character::_input(const eng::InputEvent& e) {
    // Taps on the open panel: a slot buys, "cancel" closes. A panel fading
    // out takes no more taps.
    if (!shopShown() || shopFade_ < 0 || !e.is_press()) return;
    // -2 stands for no hit, -1 for cancel, and 0 upward for a slot. Taps that miss all of them are
    // not marked as handled and pass on to other nodes.
    int hit = -2;
    for (int i = 0; i < SHOP_SLOTS && hit == -2; ++i)
        if (slotShown(i) && shopButtonRect("slot" + std::to_string(i)).has_point(e.position)) hit = i;
    if (hit == -2 && shopButtonRect("cancel").has_point(e.position)) hit = -1;
    if (hit == -2) return;
    if (get_tree()) get_tree()->set_input_as_handled();
    if (hit >= 0) buy(hit);
    else closeShop();
}

void Character::openShop() {
    if (!shop_) return;
    placeShop();
    dynamic_cast<eng::Label*>(shop_->get_node("sanity"))->set_text(sanityCaption());
    // A purchase hides the slots that were not chosen, so they are all shown again here.
    for (int i = 0; i < SHOP_SLOTS; ++i)
        if (auto* n = dynamic_cast<eng::Node2D*>(shop_->get_node("slot" + std::to_string(i)))) n->visible = true;
    game::services().playSound("shopOpen");
    shop_->visible = true;
    shop_->modulate.a = 0.0f;
    shopFade_ = SHOP_FADE_IN_STEPS;
    if (auto* ov = game::services().overlay()) ov->setPortraitVisibility(false);
}

void Character::buy(int slot) {
    if (!shopShown() || slot < 0 || slot >= int(shopInstances_.size())) return;
    auto* pick = game::api<game::PickupApi>(shopInstances_[size_t(slot)]);
    if (!pick) return;
    game::Services& s = game::services();
    game::LevelApi* lvl = s.level();
    // Dropping comes before pickedUpItem below, so it cannot concern the item being bought.
    if (lvl) lvl->dropItem();
    if (game::PlayerApi* p = playerApi()) {
        // Not refused when it costs more than he has: his own rules then
        // hold sanity at 0 and have him caught.
        p->changeSanity(-pick->cost(), game::SanityCause::Spent);
    }
    // The buyer gets a second instance made from the same id. The one on display stays in its
    // slot, so the item can be bought again at the next opening.
    std::unique_ptr<eng::Node> bought = lvl ? lvl->getItemFromRand(pick->itemId()) : nullptr;
    if (bought && lvl) {
        eng::Node* raw = bought.get();
        // Without a container the shop panel becomes the parent, so the new item has an owner
        // before its raw pointer is handed on.
        if (eng::Node* c = lvl->container()) c->add_child(std::move(bought));
        else shop_->add_child(std::move(bought));
        lvl->pickedUpItem(raw);
    }
    closeShop();
    if (auto* ov = s.overlay()) ov->setItemShown(true);
    // Leaves the bought item alone on the panel while it fades out.
    for (int i = 0; i < SHOP_SLOTS; ++i)
        if (i != slot)
            if (auto* n = dynamic_cast<eng::Node2D*>(shop_->get_node("slot" + std::to_string(i)))) n->visible = false;
}

// The "shop" tag does not resume the talk, so the exit here is what ends it. The panel stays
// visible during the fade, and _input refuses taps meanwhile because shopFade_ is negative.
void Character::closeShop() {
    if (!shop_) return;
    game::services().playSound("beep-down");
    view()->exit();
    shopFade_ = -SHOP_FADE_OUT_STEPS;
}

}  // namespace characters
