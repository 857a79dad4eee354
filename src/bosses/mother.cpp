/*
 * Runs a chained boss who chases the player, in her arena or, with INGAME set, inside a level.
 * _ready gathers the scene's nodes, pins the segments into a chain and prepares the surroundings.
 * From then on _physics_process drives step, which runs clocks and attacks and ends in steer,
 * where she turns and moves. collectParts builds attacks_, which step, hit and die need. pauseme_
 * holds her for the dialogue, paused_ lets her drift in slow time.
 */
#include "bosses/mother.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/boss_eye.hpp"
#include "bosses/mother_segment.hpp"
#include "dialogue_view/dialogue_view.hpp"
#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/area.hpp"
#include "engine/audio_player.hpp"
#include "engine/collision_shape.hpp"
#include "engine/exact_clock.hpp"
#include "engine/math.hpp"
#include "engine/physics_world.hpp"
#include "engine/pin_joint.hpp"
#include "engine/polygon_node.hpp"
#include "game/camera_api.hpp"
#include "game/dialogue_api.hpp"
#include "game/effect_api.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/mother_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/trap_api.hpp"
#include "game/types.hpp"
#include "levelgen/generated_level.hpp"
#include "sight/vision.hpp"

namespace bosses {

namespace {

constexpr double kBodyRadius = 40.0;
constexpr double kSplatterFade = 0.1;  // opacity lost a second

// Brings an angle into the range from -PI up to, but not including, PI. fmod keeps the sign of its
// input, so a negative remainder is lifted by a full turn: -1.5 PI becomes -0.5 PI, then 1.5 PI,
// and comes out as 0.5 PI.
double wrapAngle(double a) {
    a = std::fmod(a + eng::PI, 2.0 * eng::PI);
    if (a < 0.0) a += 2.0 * eng::PI;
    return a - eng::PI;
}

// Takes the short way round: from 3.0 to -3.0 is a path of about +0.28, not -6.
double lerpAngle(double from, double to, double w) { return from + wrapAngle(to - from) * w; }

}  // namespace

Mother::Mother() {
    set_collision_layer(0);
    set_collision_mask(32);
    make_child<eng::CollisionShape2D>("shape")->set_shape(eng::Shape2D::circle(kBodyRadius));
}

// ---- rules ------------------------------------------------------------------------------------------

double Mother::nextTurn(double old, int side, bool gooing) {
    double turn = old;
    // A rate this near zero restarts as one TURN_STEP towards side. Only here can the rate change
    // direction, since the factors below are positive.
    if (std::abs(turn) < 0.0001) turn = TURN_STEP * side;
    const bool against = (turn < 0.0) != (side < 0);
    // Turning the wrong way halves the rate; turning the right way grows it by 5 percent, or 1
    // percent past 0.025. From 0.02, side 1 asks for 0.021 and side -1 for 0.01, before the limits
    // below.
    const double mult = against ? 0.5 : (std::abs(turn) > 0.025 ? 1.01 : 1.05);
    // Measured from the last step's rate, so that no step turns the rate by more.
    double next = std::clamp(turn * mult, old - TURN_STEP, old + TURN_STEP);
    const double most = gooing ? MAX_TURN_GOOING : MAX_TURN;
    return std::clamp(next, -most, most);
}

// Only the direction of the interpolated step counts, not its size. Facing the target exactly
// gives 1.
int Mother::wantedSide(double rotation, double target, double weight, double delta) {
    return lerpAngle(rotation, target, weight * delta) < rotation ? -1 : 1;
}

// ---- parts ------------------------------------------------------------------------------------------

eng::Node2D* Mother::head() const { return get_node_as<eng::Node2D>("Head"); }

void Mother::collectParts() {
    MotherParts p;
    p.anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    p.body = get_node_as<eng::Node2D>("Head/body");
    p.hammer = get_node_as<eng::AnimatedSprite>("Head/hammerAttack");
    p.shockwave = get_node_as<eng::Node2D>("Head/shockwave");
    p.shockwaveArea = get_node_as<eng::Area2D>("Head/body/shockwaveCollide");
    p.leftSlash = get_node_as<eng::Area2D>("Head/body/left_arm/left_blade/left_slash");
    p.rightSlash = get_node_as<eng::Area2D>("Head/body/right_arm/right_blade/right_slash");
    p.leftTrail = get_node_as<eng::AnimatedSprite>("Head/body/left_arm/left_blade/trail");
    p.rightTrail = get_node_as<eng::AnimatedSprite>("Head/body/right_arm/right_blade/trail");
    p.front = get_node_as<eng::Node2D>("front");
    if (eng::Node* eyes = get_node("eyes"))
        for (const auto& c : eyes->children())
            if (auto* e = dynamic_cast<BossEye*>(c.get())) p.eyes.push_back(e);
    p.hole = get_node_as<game::SpitHoleApi>("hole");
    if (p.hole) p.hole->owner(eng::NodeRef<eng::Node>(this));
    p.gooSound = get_node_as<eng::AudioPlayer>("goo");
    p.hammerSound = get_node_as<eng::AudioPlayer>("sound");
    attacks_ = std::make_unique<MotherAttacks>(*this, std::move(p));
    attacks_->connect();

    segments_.clear();
    // Names count from 1, index from 0. An absent segment is skipped, so a place in segments_
    // equals index only when none is missing.
    for (int i = 0; i < SEGMENTS; ++i)
        if (auto* s = get_node_as<MotherSegment>("segment" + std::to_string(i + 1))) {
            s->index = i;
            segments_.push_back(s);
        }
    if (auto* hitArea = get_node_as<eng::Area2D>("Head/body/hitArea"))
        hitArea->area_entered.connect([this](eng::Area2D* a) { hit(a); }, this);
}

// Each segment hangs from the one before it (the first from the head) at
// the point halfway between them.
void Mother::joinSegments() {
    eng::Node2D* before = this;
    for (size_t i = 0; i < segments_.size(); ++i) {
        MotherSegment* s = segments_[i];
        auto* pin = make_child<eng::PinJoint2D>("pin" + std::to_string(i + 1));
        // Pins are her children, so these positions are in her own space, where she is the origin.
        // Segments at x 40 and 100 give pins at 20 and 70.
        const eng::Vec2 from = before == this ? eng::Vec2{} : before->get_position();
        pin->set_position((from + s->get_position()) * 0.5);
        pin->set_node_a(before);
        pin->set_node_b(s);
        before = s;
    }
}

// ---- entering the scene ---------------------------------------------------------------------------

void Mother::_ready() {
    // Made first because enterScene looks the view up by this name. The calls below keep their
    // order too: joinSegments walks the segments_ that collectParts fills, and enterScene uses
    // attacks_.
    if (!has_node("dialogue")) make_child<dlg_view::DialogueView>()->set_name("dialogue");
    collectParts();
    joinSegments();
    enterScene();
}

// Must run before _ready to count, since enterScene reads all three values. A parameter that is
// missing or of another type leaves its list empty, while INGAME keeps its value. Seed text that
// is no number becomes 0.0 and is still used.
void Mother::applyPlacement(const gen::PlacedObject& o) {
    if (const gen::ParamValue* v = o.param("INGAME"))
        if (const bool* b = std::get_if<bool>(v)) INGAME = *b;
    armPairs_.clear();
    if (const gen::ParamValue* v = o.param("armPairs"))
        if (const auto* list = std::get_if<std::vector<std::string>>(v)) armPairs_ = *list;
    segmentSeeds_.clear();
    if (const gen::ParamValue* v = o.param("segmentSeeds"))
        if (const auto* list = std::get_if<std::vector<std::string>>(v))
            for (const std::string& t : *list) segmentSeeds_.push_back(std::atof(t.c_str()));
}

void Mother::enterScene() {
    game::Services& s = game::services();
    game::LevelApi* level = s.level();
    game::PlayerApi* player = s.player();
    game::CameraApi* cam = s.camera();

    // The chain is dragged every step; a sleeping segment would drop behind.
    if (eng::PhysicsWorld* w = world()) w->sleep_time = 99999.0;

    if (!INGAME) {
        if (player) {
            player->forceUnfreeze(true);
            player->slowDrainSanity(true);
            player->resetSanity(100.0);
            player->arenaLight(LIGHT_REACH, 1.0);
        }
        if (cam) {
            cam->setDefaultZoom(ARENA_ZOOM);
            cam->setZoom(ARENA_ZOOM);
            cam->setSmoothing(false);
        }
        if (player) player->scaleVision(ARENA_ZOOM);
        if (level) level->holdArenaOpen();
    } else {
        set_collision_mask(32);
    }

    game::MotherArmControllerApi* arms = level ? level->armController() : nullptr;
    if (arms) {
        // Placed by the generator, the pairs take the draws it made for them.
        if (!armPairs_.empty()) arms->usePlacedDraws(armPairs_);
        for (int i = 0; i < SEGMENTS; ++i) arms->addArm();
        if (game::MotherArmPairApi* tail = arms->pair(SEGMENTS - 1)) tail->setTailShape(true);
        for (BossEye* e : attacks_->parts().eyes)
            for (int i = 0; i < arms->armCount(); ++i)
                if (game::MotherArmPairApi* pair = arms->pair(i)) e->vision()->addException(pair->hitArea());
    }
    if (eng::AnimationPlayer* a = attacks_->parts().anim) a->play("idle");
    // Called after the arms are added, because their hit areas are among the parts to spare.
    spareFromLasers(arms);

    // Wound seeds are looks only: the placement drew them in a level, the
    // cosmetic stream in the arena.
    eng::Rng& looks = s.rng(game::Stream::Cosmetic);
    // Seeds go by place in segments_; where the placement's list runs out, one is drawn. A segment
    // without a material takes no draw.
    for (size_t i = 0; i < segments_.size(); ++i) {
        eng::Material* m = segments_[i]->sprite()->material.get();
        if (!m) continue;
        m->set("numberOfWounds", 0.0);
        m->set("seed", i < segmentSeeds_.size() ? segmentSeeds_[i] : looks.randf_range(1.0, 50.0));
    }

    for (BossEye* e : attacks_->parts().eyes) {
        e->show();
        e->animationPlayer()->playback_speed = MotherAttacks::EYE_SPEED;
        e->eyeball()->play("empty");
        e->lid()->hide();
    }

    if (!INGAME) {
        if (cam) {
            cam->setZoom(ARENA_ZOOM);
            cam->setSmoothing(false);
        }
        // He stays hidden until showPlayer, called when the dialogue ends or, without one, when
        // she wakes.
        if (auto* pn = dynamic_cast<eng::Node2D*>(s.getPlayer())) {
            pn->set_global_position({START_X, START_Y});
            pn->hide();
        }
    }

    talking_ = true;
    state::GameState& g = s.game();
    auto* view = get_node_as<game::DialogueViewApi>("dialogue");
    // The talk belongs to the first arena meeting that has a view. sawMother is marked now, not
    // when the talk ends, so breaking off midway does not bring it back. The chapter is only
    // loaded here; step starts it after WAKE_TIME.
    if (!g.sawMother && !INGAME && view) {
        g.sawMother = true;
        view->loadFromFile("bosses");
        view->loadChapter("mother");
        if (auto* dv = dynamic_cast<dlg_view::DialogueView*>(view)) dv->portrait = kPortrait;
    } else {
        talking_ = false;
        pauseme_ = false;
        if (!INGAME) {
            if (player) {
                player->forceUnfreeze(true);
                player->neverUnfreeze(false);
                player->scaleVision(cam ? cam->defaultZoom() : ARENA_ZOOM);
            }
            if (level) level->releaseStart();
        }
    }
}

// The level's lasers burn through her harmlessly: body, areas, segments and arms.
void Mother::spareFromLasers(game::MotherArmControllerApi* arms) {
    eng::Node2D* level = levelNode();
    eng::Node* lasers = level ? level->get_node("lasers") : nullptr;
    if (!lasers) return;
    // Some entries may be null and are skipped below. Only lasers present at this moment get the
    // exceptions.
    std::vector<eng::Node*> parts = {this, get_node("Head/body/hitArea"), attacks_->parts().shockwaveArea};
    for (MotherSegment* s : segments_) parts.push_back(s);
    for (int i = 0; arms && i < arms->armCount(); ++i)
        if (game::MotherArmPairApi* pair = arms->pair(i)) parts.push_back(pair->hitArea());
    for (const auto& child : lasers->children())
        if (auto* laser = game::api<game::TrapApi>(child.get()))
            for (eng::Node* part : parts)
                if (part) laser->addException(part);
}

// ---- every step ------------------------------------------------------------------------------------

void Mother::_physics_process(double delta) {
    // The segments hang in the world, not on the head: whatever the head
    // does this step, they stay where the joints last left them.
    std::vector<eng::Transform2D> held;
    held.reserve(segments_.size());
    for (MotherSegment* s : segments_) held.push_back(s->get_global_transform());
    // step moves and turns her, which would carry her child segments along. It has several early
    // returns, so the restoring is done out here, where it covers them all.
    step(delta);
    for (size_t i = 0; i < segments_.size(); ++i) {
        segments_[i]->set_global_position(held[i].origin);
        segments_[i]->set_global_rotation(held[i].rotation());
    }
}

// Runs turn and motion down through the caller's references, by a factor per step, not per second.
// keep applies to motion alone; the turn shrinks by COAST. The slide's result replaces motion, so
// speed lost against a wall stays lost.
void Mother::coast(double& turn, eng::Vec2& motion, double keep, double delta) {
    if (!talking_) {
        if (std::abs(turn) > 0.001) {
            set_rotation(get_rotation() + turn);
            turn *= COAST;
        }
        if (motion != eng::Vec2{}) {
            motion *= keep;
            motion = move_and_slide(motion, {}, 4, delta);
        }
    }
}

void Mother::step(double delta) {
    game::Services& s = game::services();
    // Taken on the first step, so a position given after _ready still counts. steer uses it as the
    // centre when the level has no center node.
    if (firstStep_) {
        firstStep_ = false;
        ogpos_ = get_global_position();
    }
    if (auto* blade = get_node_as<eng::Node2D>("Head/body/right_arm/right_blade")) blade->modulate = eng::Color{};
    // Slow time in a level: she drifts to a stop and decides nothing.
    if (paused_) {
        // These are the copies made by pause; velocity_ and lastRotDiff_ stay untouched, so she
        // resumes with her old speed and turn.
        coast(pausedRotDiff_, pausedVelocity_, COAST, delta);
        return;
    }
    if (pauseme_) return;
    game::PlayerApi* player = s.player();
    eng::Node2D* headNode = head();
    // The tint is reset before leaving, or a flash begun just before his death would stay on, as
    // the countdown below is no longer reached.
    if (player && player->is_dead()) {
        if (headNode) headNode->modulate = eng::Color{};
        return;
    }
    if (!INGAME) arenaCamera();
    attacks_->tail();
    if (game::CameraApi* cam = s.camera()) cam->setSmoothing(false);
    // hit sets flash_, which then keeps falling past zero. The tint of 1.3 is therefore the head's
    // resting look, written again each step.
    flash_ -= delta;
    if (eng::timeUp(flash_) && headNode) headNode->modulate = {1.3f, 1.3f, 1.3f, 1.0f};
    // Comes after the flash so that the killing blow's glare still fades. Everything below, clocks
    // and splatters included, stands still once she is dead or while time is slowed.
    if (dead_ || s.timeScale() < 1.0) return;

    attacks_->goo(delta);
    fadeSplatters(delta);
    attacks_->visionProgress(delta);
    attacks_->visionDue();
    attacks_->hammerDue();

    // steer refills this whenever chasing_ is false, so in effect it counts down from the start of
    // a chase.
    rampUp_ -= delta;
    timeAlive_ += delta;
    attacks_->grow(delta);
    timeSinceHit_ += delta;

    // Happens once, because init_ is set before the dialogue branch returns. With a talk pending,
    // pauseme_ then holds her until doneSpeaking.
    if (!init_ && eng::timePast(timeAlive_, WAKE_TIME)) {
        init_ = true;
        for (MotherSegment* seg : segments_) seg->set_sleeping(false);
        if (talking_) {
            pauseme_ = true;
            if (player) player->dashBack(false);
            if (auto* view = get_node_as<game::DialogueViewApi>("dialogue")) view->talk();
            return;
        }
        showPlayer();
    }
    if (!init_)
        for (MotherSegment* seg : segments_) seg->set_sleeping(true);
    steer(delta);
}

void Mother::arenaCamera() {
    game::CameraApi* cam = game::services().camera();
    if (!cam) return;
    cam->setCenterCamera(true);
    cam->setDoNotZoom(true);
    cam->setDefaultZoom(ARENA_ZOOM);
    cam->setZoom(ARENA_ZOOM);
}

// Picks a point to head for, adjusts the turn rate, moves, then tests for a strike. Rotation is
// set before the move so that the course follows the new heading, and strike distance is measured
// from where the move ended.
void Mother::steer(double delta) {
    game::Services& s = game::services();
    const MotherParts& p = attacks_->parts();
    // From a rate of zero nextTurn gives at most one TURN_STEP, which caps her turning while the
    // hammer shows.
    if (p.hammer && p.hammer->visible) lastRotDiff_ = 0.0;
    game::PlayerApi* player = s.player();
    eng::Node2D* level = levelNode();
    if (!player || !level) return;
    eng::Vec2 target = player->worldPosition();
    auto* centerMark = level->get_node_as<eng::Node2D>("center");
    const eng::Vec2 centre = centerMark ? centerMark->get_global_position() : ogpos_.value_or(get_global_position());

    if (!chasing_) {
        rampTime_ = rampUp_ = RAMP_TIME;
        coast(lastRotDiff_, velocity_, STAND, delta);
        return;
    }
    double speed = CHASE_SPEED, weight = TURN_WEIGHT;
    if (rampUp_ > 0.0) {
        // Climbs towards 1 as the ramp runs out: were rampTime_ 2 seconds with 0.5 left, speed and
        // weight would stand at three quarters.
        const double share = (rampTime_ - rampUp_) / rampTime_;
        speed *= share;
        weight *= share;
    }
    const eng::Vec2 at = get_global_position();
    // Measured from the target to her, because her front lies on her negative x side. With her at
    // (100, 0) and the player at the origin the angle is 0, and at rotation 0 she faces him.
    auto angleFrom = [&](eng::Vec2 t) { return (at - t).angle(); };
    int side = wantedSide(get_rotation(), angleFrom(target), weight, delta);
    eng::Vec2 strikeTarget = target;
    // Breaks up circling, in the arena only. More than 2 seconds of it starts a 4 second run to
    // the centre. Off the walls, fixing clears the circling count on that same step, so the 4
    // seconds run down instead of being refilled.
    if (!INGAME && (timeGoingInCircles_ > 2.0 || timeFixingCircles_ > 0.0)) {
        if (timeGoingInCircles_ > 2.0) timeFixingCircles_ = 4.0;
        // Applied per step: about 17 steps near the centre halve her speed. The scale returns to 1
        // when the detour ends.
        if (centerMark && at.distance_to(centre) < NEAR_CENTER) chasescaler_ *= 0.96;
        timeFixingCircles_ -= delta;
        target = centre;
        if (centerMark) strikeTarget = centre;
        side = wantedSide(get_rotation(), angleFrom(centre), weight, delta);
    } else {
        chasescaler_ = 1.0;
    }

    const bool fixing = timeFixingCircles_ > 0.0;
    lastRotDiff_ = nextTurn(lastRotDiff_, side, attacks_->gooing());
    // Both a hard turn, 0.05 or more, and a nearly straight run, below 0.005, count as circling. A
    // wall counts fourfold, so just over half a second against one passes the limit of 2.
    // is_on_wall is asked before this step's move, so it tells of an earlier one.
    if (is_on_wall())
        timeGoingInCircles_ += 4.0 * delta;
    else if ((std::abs(lastRotDiff_) >= 0.05 || std::abs(lastRotDiff_) < 0.005) && !fixing)
        timeGoingInCircles_ += delta;
    else
        timeGoingInCircles_ = 0.0;

    set_rotation(get_rotation() + lastRotDiff_);
    if (p.anim && !p.anim->is_playing()) attacks_->goBackToIdle();

    // Swings her course by up to a third of a radian, about 19 degrees, either way. At 60 steps a
    // second the argument is ticks / 150, a full swing in about 0.94 seconds.
    const double sway = std::sin(double(s.ticksMsec()) * 60.0 * delta / 150.0) / 3.0;
    const eng::Vec2 ahead = p.front ? (p.front->get_global_position() - get_global_position()).normalized()
                                    : eng::Vec2{-std::cos(get_rotation()), -std::sin(get_rotation())};
    velocity_ = move_and_slide(ahead.rotated(sway) * (speed * chasescaler_), {}, 4, delta);

    // A dashing player brings on the test from any distance.
    if (strikeTarget.distance_to(get_global_position()) < MotherAttacks::STRIKE_REACH || player->is_dashing())
        attacks_->strikeTest(strikeTarget);
}

// From full opacity a stain lasts 10 seconds. References whose node is gone are dropped along the
// way. step does not get here once she is dead, so stains left then stop fading.
void Mother::fadeSplatters(double delta) {
    std::vector<eng::NodeRef<eng::Node2D>> kept;
    for (auto& ref : splatters_) {
        eng::Node2D* b = ref.get();
        if (!b) continue;
        const double a = b->modulate.a - kSplatterFade * delta;
        if (a <= 0.0) {
            b->queue_free();
            continue;
        }
        b->modulate.a = float(a);
        kept.push_back(ref);
    }
    splatters_ = std::move(kept);
}

void Mother::showPlayer() {
    if (INGAME) return;
    if (auto* pn = dynamic_cast<eng::Node2D*>(game::services().getPlayer())) pn->show();
}

// ---- the dialogue --------------------------------------------------------------------------------------

// The bosses' lines use no tags: any tag only lets a waiting line go on.
bool Mother::callTag(const std::string& /*tag*/) {
    auto* view = get_node_as<game::DialogueViewApi>("dialogue");
    if (view && view->actionQueued()) {
        view->setActionQueued(false);
        view->talk();
    }
    return false;
}

// Lifts the hold step set on waking. init_ is already true, so the next step does not start the
// talk again.
void Mother::doneSpeaking() {
    game::Services& s = game::services();
    talking_ = false;
    pauseme_ = false;
    if (game::PlayerApi* p = s.player()) {
        p->neverUnfreeze(false);
        p->unfreezeInput();
    }
    if (auto* dv = get_node_as<dlg_view::DialogueView>("dialogue")) dv->setPortrait("");
    // The arena hid him for the talk; he fights in sight.
    showPlayer();
}

// ---- damage ---------------------------------------------------------------------------------------------

void Mother::hit(eng::Node* area) {
    eng::Node* who = game::ownerOf(area);
    if (!area || !who || who->get_class() != "Player") return;
    auto* p = game::api<game::PlayerApi>(who);
    if (!p) return;
    // These areas cost no health; they only restart the clock that keeps detected quiet for a
    // second.
    if (area->get_name() == "willHit" || area->get_name() == "willHitShort") {
        timeSinceHit_ = 0.0;
        return;
    }
    // One dash wounds her once, however many contacts it makes: a second entry carrying the same
    // hash is dropped.
    if (dead_ || p->dashHash() == lastHitDashHash_) return;
    game::Services& s = game::services();
    timeSinceHit_ = 0.0;
    lastHitDashHash_ = p->dashHash();
    s.playSound("gore");
    if (game::CameraApi* cam = s.camera()) cam->shake(0.2, 110.0, 70.0, false, true);
    bleed(p->worldPosition(), p->dashTarget());
    const MotherParts& parts = attacks_->parts();
    if (parts.leftTrail) parts.leftTrail->hide();
    if (parts.rightTrail) parts.rightTrail->hide();
    if (eng::Node2D* h = head()) h->modulate = {10.0f, 10.0f, 10.0f, 1.0f};
    flash_ = FLASH_TIME;
    hp_ -= 1;
    if (hp_ <= 0) die();
    setWounds();
}

void Mother::bleed(eng::Vec2 at, std::optional<eng::Vec2> toward) {
    game::Services& s = game::services();
    eng::Node2D* level = levelNode();
    // Until add_child takes it, made owns the splatter, so the early return below destroys it; fx
    // only points at it.
    auto made = s.hasKind("Scenes/splatter") ? s.makeObject("Scenes/splatter") : nullptr;
    auto* fx = dynamic_cast<eng::Node2D*>(made.get());
    if (!level || !fx) return;
    fx->set_name("splatter");
    fx->z_index = -1;
    level->add_child(std::move(made));
    fx->set_global_position(at);
    if (toward && *toward != at) fx->set_rotation((*toward - at).angle());
    if (auto* sp = dynamic_cast<game::SplatterApi*>(fx)) {
        sp->noDirection(false);
        sp->splatter();
    }
    splatters_.emplace_back(fx);
}

void Mother::setWounds() {
    // Half the health gone shows half of MAX_WOUNDS. max keeps the share from passing 1, and the
    // cast keeps the division out of integers.
    const double wounds = double(MAX_HP - std::max(hp_, 0)) / MAX_HP * MAX_WOUNDS;
    for (MotherSegment* seg : segments_)
        if (eng::Material* m = seg->sprite()->material.get()) m->set("numberOfWounds", wounds);
}

// Stops her attacks and hides the arms but leaves her in the scene. dead_ is set before
// bossDefeated, so whatever the level does in reply finds her already dead.
void Mother::die() {
    game::Services& s = game::services();
    const MotherParts& p = attacks_->parts();
    if (p.anim) {
        p.anim->stop();
        p.anim->play("idle");
    }
    active_ = false;
    if (p.body) p.body->show();
    attacks_->stopAll();
    dead_ = true;
    if (game::LevelApi* level = s.level()) {
        if (game::MotherArmControllerApi* arms = level->armController()) arms->setShown(false);
        level->bossDefeated();
    }
}

void Mother::detected(eng::Node* area) {
    if (dead_ || timeSinceHit_ < 1.0 || !area) return;
    eng::Node* who = game::ownerOf(area);
    if (!who || who->get_class() != "Player") return;
    if (area->get_name() == "willHit" || area->get_name() == "willHitShort") return;
    const auto& eyes = attacks_->parts().eyes;
    // The sighting goes to the first eye alone, as if the area had entered that eye's own vision.
    if (!eyes.empty()) eyes.front()->vision()->entered(area);
}

// The tail's trail point; she lays no trail.
void Mother::tailPoint(eng::Vec2 /*world*/, double /*rotation*/) {}

// ---- slow time in a level ---------------------------------------------------------------------------------

void Mother::pause() {
    // A second call must not get through: it would copy the full speed over values that have
    // partly run down.
    if (paused_) return;
    paused_ = true;
    pausedVelocity_ = velocity_;
    pausedRotDiff_ = lastRotDiff_;
    attacks_->pause();
}

void Mother::unpause() {
    if (!paused_) return;
    paused_ = false;
    attacks_->unpause();
}

// ---- scene file --------------------------------------------------------------------------------------------

bool Mother::answers_method(const std::string& name) const {
    const auto& e = MotherAttacks::entryPoints();
    return std::find(e.begin(), e.end(), name) != e.end();
}

void Mother::call_method(const std::string& name) {
    // A call arriving before collectParts has built attacks_ is dropped.
    if (attacks_) attacks_->call(name);
}

std::vector<std::string> Mother::required_nodes() const {
    // collectParts looks up these same paths, so a renamed node must change in both places. The
    // dialogue view is not listed because _ready makes it when absent.
    std::vector<std::string> n = {"Head",
                                  "Head/body",
                                  "Head/body/hitArea",
                                  "Head/body/shockwaveCollide",
                                  "Head/body/left_arm/left_blade/left_slash",
                                  "Head/body/left_arm/left_blade/trail",
                                  "Head/body/right_arm/right_blade/right_slash",
                                  "Head/body/right_arm/right_blade/trail",
                                  "Head/hammerAttack",
                                  "Head/shockwave",
                                  "front",
                                  "eyes",
                                  "hole",
                                  "goo",
                                  "sound",
                                  "AnimationPlayer"};
    for (int i = 0; i < SEGMENTS; ++i) n.push_back("segment" + std::to_string(i + 1));
    return n;
}

BossNeeds Mother::needs() { return {{}, {"room", "center", "armController", "boss"}}; }

bool Mother::fill(const std::string& file, std::vector<std::string>* faults) {
    return eng::load_scene_file(file, *this, *this, faults);
}

void Mother::playSpitSounds() {
    // Neither player is in required_nodes; an absent one is skipped.
    for (const char* n : {"slimeAudio", "gasfartAudio"})
        if (auto* a = get_node_as<eng::AudioPlayer>(n)) a->play();
}

}  // namespace bosses
