/*
 * Runs a boss fight as one step function over timers and flags. Entering the scene either starts a
 * nine second intro or skips it, and until that clock runs out the step does nothing but the
 * intro. After that each step handles eating, egg volleys, re-entry and the vision phase, and
 * crawls only when no flag holds it still. Rider deaths arrive through childDied, and the hit
 * points they leave set the crawl speed, the wounds and the choice of attacks. Animation method
 * keys reach the boss by name through call_method, and the one for showDialogue is what lets the
 * talk, and so the crawl, get going.
 */
#include "bosses/zivhos.hpp"

#include <algorithm>
#include <cmath>

#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/area.hpp"
#include "engine/exact_clock.hpp"
#include "engine/log.hpp"
#include "bosses/roar_wave.hpp"
#include "dialogue_view/dialogue_view.hpp"
#include "engine/math.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "game/ambience_api.hpp"
#include "game/camera_api.hpp"
#include "game/dialogue_api.hpp"
#include "game/effect_api.hpp"
#include "game/item_api.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "sight/vision.hpp"

namespace bosses {

namespace {
constexpr int kDaggerItem = 8;
constexpr double kFeelerSwell = 4.0;

// A missing node, or one that is not a Node2D, is skipped, so callers can pass the result of
// get_node unchecked. The material is made on first use.
void setParam(eng::Node* n, const std::string& key, double v) {
    auto* n2 = dynamic_cast<eng::Node2D*>(n);
    if (!n2) return;
    if (!n2->material) n2->material = std::make_shared<eng::Material>();
    n2->material->params[key] = v;
}

}  // namespace

Zivhos::Zivhos() {}

// ---- rules ---------------------------------------------------------------------------------------

double Zivhos::crawlSpeed(double hp, double maxHP) {
    // Fewer hit points mean a faster crawl. At 30 of 30 the share is 1.2 and the speed about 67,
    // at 20 it is 0.8 and 100, and at 10 the 200 it would give is capped at 120. Zero hit points
    // or a zero maximum also give 120, which avoids the division.
    const double share = maxHP > 0.0 ? hp * 1.2 / maxHP : 0.0;
    return share > 0.0 ? std::min(80.0 / share, 120.0) : 120.0;
}

double Zivhos::gooInterval(double hp, double maxHP) {
    const double share = maxHP > 0.0 ? hp / maxHP : 0.0;
    return std::max(6.0 * share, 5.0);
}

double Zivhos::woundLevel(double hp) {
    // The exact comparison works because hit points start at 30 and fall in steps of kRiderDamage,
    // so 20 and 10 are hit precisely. Changing either constant means changing these values too.
    if (hp == 20.0) return 25.0;
    if (hp == 10.0) return 50.0;
    return 0.0;
}

double Zivhos::headingFor(int index) {
    switch (index) {
        // Indexes 0 and 9 share a heading, 1 to 3 and 4 to 5 form two more groups, and 6 to 8 fall
        // to the default. The results are the values inEggZone and eggVolley test to tell which
        // axis the crawl follows.
        case 0: case 9: return 0.0;
        case 1: case 2: case 3: return -eng::PI / 2.0;
        case 4: case 5: return eng::PI;
        default: return eng::PI / 2.0;
    }
}

bool Zivhos::inEggZone(double rotation, bool towardGrowing, eng::Vec2 at) {
    // A rotation of zero or near plus or minus PI means travel along y, anything else along x. The
    // tolerance covers a half turn that comes back with either sign or slightly rounded.
    const bool alongY = rotation == 0.0 || std::abs(std::abs(rotation) - eng::PI) < 0.1;
    // The stretch depends on the direction of travel: at y = 800 a crawl toward growing y may lay
    // eggs, while one toward shrinking y may not until it is below 600.
    if (alongY) return towardGrowing ? (at.y > 0.0 && at.y < 1000.0) : (at.y > -400.0 && at.y < 600.0);
    return towardGrowing ? (at.x > 250.0 && at.x < 650.0) : (at.x > 0.0 && at.x < 300.0);
}

// ---- parts ---------------------------------------------------------------------------------------

eng::AnimationPlayer* Zivhos::anim() const { return get_node_as<eng::AnimationPlayer>("AnimationPlayer"); }

eng::Node2D* Zivhos::levelPart(const std::string& path) const {
    eng::Node2D* l = levelNode();
    return l ? l->get_node_as<eng::Node2D>(path) : nullptr;
}

sight::Vision* Zivhos::feeler(int i) const {
    return get_node_as<sight::Vision>("bodySprites/feeler" + std::to_string(i) + "/vision");
}

void Zivhos::setFeelers(bool on) {
    for (int i = 0; i < kHoles; ++i)
        if (sight::Vision* v = feeler(i)) on ? v->activate() : v->deactivate();
}

void Zivhos::scaleFeelers(double scale) {
    for (int i = 0; i < kHoles; ++i)
        if (sight::Vision* v = feeler(i)) {
            v->visionScale = scale;
            v->scaleVision();
        }
}

// The parts show the same wound level at different strengths: level 25 gives tail and head 25, the
// shell 20 and each feeler 7.5.
void Zivhos::setWounds(double level) {
    setParam(get_node("bodySprites/tail"), "numberOfWounds", level);
    setParam(get_node("bodySprites/head"), "numberOfWounds", level);
    setParam(get_node("bodySprites/shell"), "numberOfWounds", level * 0.8);
    for (int i = 0; i < kHoles; ++i)
        setParam(get_node("bodySprites/feeler" + std::to_string(i)), "numberOfWounds", level * 0.3);
}

// The default zoom is set along with the current one because rescaleLight and throwUp read the
// default.
void Zivhos::setZoom(double z) {
    if (game::CameraApi* c = game::services().camera()) {
        c->setDefaultZoom(z);
        c->setZoom(z);
    }
}

// Call this after setZoom, since the player's vision is scaled by the default zoom in force at
// that moment. Without a camera the scale is 1.
void Zivhos::rescaleLight() {
    if (game::PlayerApi* p = game::services().player()) p->scaleVision(game::services().camera()
                                                                          ? game::services().camera()->defaultZoom()
                                                                          : 1.0);
}

// ---- entering the scene ----------------------------------------------------------------------------

void Zivhos::_ready() {
    // The view must exist before enterScene runs below, because that loads the boss's chapter into
    // the child named dialogue.
    if (!has_node("dialogue")) make_child<dlg_view::DialogueView>()->set_name("dialogue");
    if (auto* spikes = get_node_as<eng::Area2D>("spikes"))
        spikes->area_entered.connect([this](eng::Area2D* a) { spikesTouched(a); }, this);
    if (auto* mouth = get_node_as<eng::Area2D>("eat"))
        mouth->area_entered.connect([this](eng::Area2D* a) { mouthTouched(a); }, this);
    if (eng::AnimationPlayer* a = anim())
        a->animation_finished.connect([this](const std::string& name) {
            if (name == "roar" && anim()) anim()->play("walk");
        }, this);
    for (int i = 0; i < kHoles; ++i)
        if (auto* hole = get_node_as<game::SpitHoleApi>("bodySprites/tail/hole" + std::to_string(i)))
            hole->owner(eng::NodeRef<eng::Node>(this));
    enterScene();
}

void Zivhos::enterScene() {
    game::Services& s = game::services();
    game::LevelApi* level = s.level();
    game::PlayerApi* player = s.player();
    game::CameraApi* cam = s.camera();

    if (player) player->arenaLight(kLightReach, kLightBoost);
    if (level) level->holdArenaOpen();

    // The wound seeds are looks only: they come from the cosmetic stream.
    eng::Rng& looks = s.rng(game::Stream::Cosmetic);
    setWounds(0.0);
    for (const char* part : {"bodySprites/tail", "bodySprites/head", "bodySprites/shell"})
        setParam(get_node(part), "seed", looks.randf_range(1.0, 50.0));

    if (eng::AnimationPlayer* a = anim()) a->play("walk");
    // The fight's own generator is seeded from the clock, apart from the cosmetic stream above, so
    // drawing looks does not shift the fight's draws.
    rng_.seed(s.ticksMsec());
    if (player) player->resetSanity(100.0);
    setZoom(2.0);
    if (cam) {
        // Smoothing goes off before the player and the camera are placed at the start point.
        cam->setSmoothing(false);
        if (auto* pn = dynamic_cast<eng::Node2D*>(s.getPlayer())) pn->set_global_position({185.45, 990.884});
        cam->resetCam();
        cam->moveTo({185, 990});
    }
    setFeelers(true);
    if (player) player->stopSlowDrain();

    if (auto* splat = dynamic_cast<game::SplatterApi*>(levelPart("splatter"))) {
        splat->noDirection(true);
        splat->splatter(false);
    }
    if (auto* rain = dynamic_cast<game::RainApi*>(levelPart("rain2"))) {
        rain->time_to_be_active(30000);
        rain->time_to_be_inactive(0);
        rain->start();
        rain->activate();
    }

    // This flag keeps crawl from running until doneSpeaking clears it, even if the intro clock has
    // already run out.
    talking_ = true;
    state::GameState& g = s.game();
    // The flag lives in the game state, not in the boss, so a second attempt finds it set and
    // takes the short way in.
    if (!g.sawZivhos) {
        g.sawZivhos = true;
        if (auto* view = get_node_as<game::DialogueViewApi>("dialogue")) {
            view->loadFromFile("bosses");
            view->loadChapter("zivhos");
        }
        if (game::OverlayApi* o = s.overlay())
            if (game::DustLayerApi* d = o->dustLayer()) d->setPaused(true);
        if (cam) cam->setAnimating(true);
        setZoom(1.0);
    } else {
        // 99 is past kIntroEnd, so the first step goes straight to the fight. No talk is opened on
        // this path, hence no doneSpeaking, and talking_ has to be cleared here.
        introAnimTime_ = kSkipIntro;
        talking_ = false;
        if (player) player->forceUnfreeze(true);
        rescaleLight();
    }
}

// ---- every step ------------------------------------------------------------------------------------

void Zivhos::_physics_process(double delta) {
    if (dead_) return;
    // Set to still on every step; crawl turns it on again later in the same step, so the wave
    // moves only on steps where the boss does.
    if (auto* wave = get_node("bodySprites/tail/wave")) setParam(wave, "moving", 0.0);
    lastRespawned_ += delta;
    timeSinceShotEggs_ += delta;
    if (game::CameraApi* c = game::services().camera()) {
        c->setCenterCamera(true);
        c->setDoNotZoom(true);
    }

    // This stands before the intro's early return so that the roar inside the intro gets its
    // repeated ring as well.
    roar_wave::keep(this, this);

    if (introAnimTime_ < kIntroEnd) {
        intro(delta);
        return;
    }
    setZoom(2.0);
    // Eating holds back only the crawl. Volleys, re-entry and the vision phase below go on during
    // the meal.
    if (eating_) {
        timeEating_ += delta;
        if (eng::timePast(timeEating_, kEatTime)) {
            timeEating_ = 0.0;
            throwUp();
        }
    }
    eggVolley();
    const double nearest = respawnScan();
    if (visioning_) visionStep(delta);
    // Counted only once the intro is over. It starts at 100, so a skipped intro causes no wait,
    // while the intro's roar sets it to 0 and the boss then stands for kRoarPause after the intro
    // ends.
    roaringTime_ += delta;
    if (!dead_ && eng::timePast(roaringTime_, kRoarPause) && !eating_ && !talking_ && !visioning_ && !prone_)
        crawl(delta, nearest);
}

void Zivhos::intro(double delta) {
    game::Services& s = game::services();
    game::CameraApi* cam = s.camera();
    introAnimTime_ += delta;
    const double t = introAnimTime_;
    // The branches run from the latest time to the earliest, so each step takes just one of them.
    if (eng::timeReached(t, kIntroEnd)) {
        s.game().sawZivhos = true;
        if (cam) cam->setAnimating(false);
        if (game::OverlayApi* o = s.overlay())
            if (game::DustLayerApi* d = o->dustLayer()) d->setPaused(false);
        setZoom(2.0);
        rescaleLight();
    } else if (eng::timeReached(t, 6.0) && !introRoar_) {
        introRoar_ = true;
        roar();
        if (auto* a2 = get_node_as<eng::AnimationPlayer>("AnimationPlayer2")) a2->play("intro");
    } else if (eng::timeReached(t, 6.0)) {
        // The zoom goes from 1 to 2 in half a second: 1.5 at t = 6.25, then 2 from t = 6.5 on. The
        // light follows on each step because it depends on the zoom.
        setZoom(std::min(2.0, 1.0 + (t - 6.0) / 0.5));
        rescaleLight();
    }
    if (!cam) return;
    if (t > 1.0 && t < kIntroEnd) {
        if (t > 3.0) cam->setSmoothing(false);
        // The pan climbs 220 units a second from t = 1 to t = 5 and then holds: y is 900 at the
        // start, 460 at t = 3 and 20 from t = 5 until the intro ends.
        cam->animateTo({440.0, 900.0 - 220.0 * (std::min(t, 5.0) - 1.0)});
    } else if (t <= 1.0) {
        cam->animateTo({185.0, 990.0});
    }
}

void Zivhos::eggVolley() {
    auto* fwd = get_node_as<eng::Node2D>("fwd");
    const eng::Vec2 at = get_global_position();
    // The marker fwd gives the direction of travel, so its offset tells growing from shrinking
    // coordinates. Without it the boss is taken to face growing y.
    const eng::Vec2 ahead = fwd ? fwd->get_global_position() - at : eng::Vec2{0.0, 1.0};
    const bool alongY = get_rotation() == 0.0 || std::abs(std::abs(get_rotation()) - eng::PI) < 0.1;
    const bool growing = alongY ? ahead.y > 0.0 : ahead.x > 0.0;
    if (!inEggZone(get_rotation(), growing, at) || !eng::timePast(timeSinceShotEggs_, kVolleyGap)) return;
    // The cap is tested before each hole, so a volley can be cut short: with 8 counted, two holes
    // shoot and the count stops at 10. An egg counts from the moment it is laid.
    for (int i = 0; i < kHoles && monsterCount_ < kMaxMonsters; ++i) {
        auto* hole = get_node_as<game::SpitHoleApi>("bodySprites/tail/hole" + std::to_string(i));
        if (!hole) continue;
        hole->shootEgg();
        ++monsterCount_;
        // The timer restarts only when a hole has shot. A volley blocked by the cap therefore
        // stays ready and goes off once a snail's death makes room, if the boss is still in the
        // zone.
        timeSinceShotEggs_ = 0.0;
    }
}

double Zivhos::respawnScan() {
    // Inside the gap the scan is skipped and the result is a huge distance, so a boss that has
    // just landed on a point is not sent away again at once.
    if (!eng::timePast(lastRespawned_, kRespawnGap)) return 999999.0;
    double nearest = 999999.0;
    for (int i = 0; i < kRespawnPoints; ++i) {
        auto* p = levelPart("respawn" + std::to_string(i));
        if (!p) continue;
        const double d = get_global_position().distance_to(p->get_global_position());
        nearest = std::min(nearest, d);
        // On a step with a re-entry the result stays below kRespawnReach, which makes crawl hold
        // its goo for that step.
        if (d < kRespawnReach) respawn(i);
    }
    return nearest;
}

void Zivhos::respawn(int notAt) {
    lastRespawned_ = 0.0;
    // Redrawn until it differs from the point just reached. The loop needs at least two points to
    // end.
    int index = int(rng_.randi_below(kRespawnPoints));
    while (index == notAt) index = int(rng_.randi_below(kRespawnPoints));
    spawnedAt_ = index;
    if (auto* p = levelPart("respawn" + std::to_string(index))) set_global_position(p->get_global_position());
    set_rotation(headingFor(index));
}

void Zivhos::crawl(double delta, double nearest) {
    // These two clocks advance only while crawling, so eating, talking, a roar's pause or the
    // vision phase stop them rather than letting attacks pile up.
    timeSinceEgg_ += delta;
    timeSinceSlime_ += delta;
    const double share = hp_ / maxHP_;
    bool startedVision = false;
    auto* from = spawnedAt_ >= 0 ? levelPart("respawn" + std::to_string(spawnedAt_)) : nullptr;
    // This check stands beside the one on nearest because nearest is only a huge default during
    // the re-entry gap. The distance from the last entry point then still keeps goo from being
    // shot at the edge. Before the first re-entry there is no such point and the check passes.
    const bool away = !from || get_global_position().distance_to(from->get_global_position()) > kGooAway;
    if (eng::timePast(timeSinceShotEggs_, kGooAfterVolley) &&
        eng::timeReached(timeSinceEgg_, std::max(eggSpawnDelay_ * share, 5.0)) && away && nearest > kGooAway) {
        timeSinceEgg_ = 0.0;
        // True from the first rider death on, since 20 of 30 is just under 0.67. Each attack then
        // opens a vision phase too.
        if (share < 0.67) {
            specialVision();
            startedVision = true;
        }
        // Above a third of the hit points a coin toss picks between all holes and a single random
        // one. At 10 of 30 the share is about 0.333, so all holes shoot each time.
        if (rng_.randi_below(2) == 0 || share < 0.34) {
            specialMove();
        } else if (auto* hole = get_node_as<game::SpitHoleApi>("bodySprites/tail/hole" +
                                                                std::to_string(rng_.randi_below(kHoles)))) {
            hole->shootGoo();
        }
    }
    laySlime();
    // Leaving here keeps the walk animation below from replacing visionReady. Later steps do not
    // come this way while visioning_ is set.
    if (startedVision) return;
    auto* fwd = get_node_as<eng::Node2D>("fwd");
    if (fwd) {
        const eng::Vec2 dir = (fwd->get_global_position() - get_global_position()).normalized();
        move_and_slide(dir * crawlSpeed(hp_, maxHP_), {}, 4, delta);
    }
    if (eng::AnimationPlayer* a = anim()) a->play("walk");
    if (auto* wave = get_node("bodySprites/tail/wave")) {
        setParam(wave, "moving", 1.0);
        setParam(wave, "t", double(game::services().ticksMsec()) / 100.0);
    }
}

void Zivhos::laySlime() {
    if (slimeToggle_ > 0) {
        --slimeToggle_;
        return;
    }
    // Counting down from 50 and then laying gives one blob in every 51 crawl steps. The counter
    // counts steps, not seconds.
    slimeToggle_ = kSlimeEvery;
    eng::Node* level = game::services().getLevel();
    auto* marker = get_node_as<eng::Node2D>("slime");
    if (!level) return;
    auto made = game::services().makeObject("Scenes/slime");
    auto* blob = dynamic_cast<eng::Node2D*>(made.get());
    if (!blob) return;
    blob->set_name("slime");
    if (auto* sp = dynamic_cast<eng::Sprite*>(blob)) sp->texture = "Assets/Monsters/slime.png";
    auto* body = get_node_as<eng::Node2D>("bodySprites");
    blob->set_rotation(get_rotation() + (body ? body->get_rotation() : 0.0));
    blob->z_index = 0;
    blob->set_scale({4.0, 4.0});
    if (auto* s = dynamic_cast<game::SlimeBlobApi*>(blob)) s->monster(eng::NodeRef<eng::Node>(this));
    // The level owns the blob from here on and the raw pointer serves for the rest. The global
    // position is set after the blob has its parent, as it depends on it.
    level->add_child(std::move(made));
    blob->set_global_position(marker ? marker->get_global_position() : get_global_position());
    // Inserting at the front makes the index the blob's age, which the fading below relies on.
    slimes_.insert(slimes_.begin(), eng::NodeRef<eng::Node2D>(blob));

    // Older blobs fade faster; one too faint to see goes.
    std::vector<eng::NodeRef<eng::Node2D>> kept;
    for (size_t c = 0; c < slimes_.size(); ++c) {
        eng::Node2D* b = slimes_[c].get();
        if (!b) continue;
        // Each laying takes the square of the age over 100 from the alpha. A blob that starts at 1
        // goes 1, 0.99, 0.95, 0.86, 0.70, 0.45 and then 0.09, at which point it is freed, so a
        // trail holds about six.
        const double a = b->modulate.a - double(c * c) / 100.0;
        if (a > 0.1) {
            b->modulate.a = float(a);
            kept.push_back(slimes_[c]);
        } else {
            b->queue_free();
        }
    }
    slimes_ = std::move(kept);
}

void Zivhos::specialVision() {
    visioning_ = true;
    if (eng::AnimationPlayer* a = anim()) a->play("visionReady", 1.0);
}

// Goo from all holes at once. The egg clock is reset here as well, so a direct call also restarts
// the wait in crawl.
void Zivhos::specialMove() {
    timeSinceEgg_ = 0.0;
    for (int i = 0; i < kHoles; ++i)
        if (auto* hole = get_node_as<game::SpitHoleApi>("bodySprites/tail/hole" + std::to_string(i))) hole->shootGoo();
}

void Zivhos::visionStep(double delta) {
    visionCounter_ += delta;
    const double t = visionCounter_;
    // The phase has three parts: two seconds of getting ready, a swell from 1 to 4 until second 5,
    // and a shrink back toward 1 until second 8. At 3.5 and at 6.5 the scale is 2.5. The counter
    // is zeroed at the end so the next phase starts fresh.
    if (eng::timePast(t, 8.0)) {
        visioning_ = false;
        visionCounter_ = 0.0;
        if (eng::AnimationPlayer* a = anim()) a->play("walk", 1.0);
    } else if (eng::timePast(t, 5.0)) {
        scaleFeelers(9.0 - t);
    } else if (eng::timePast(t, 2.0)) {
        if (eng::AnimationPlayer* a = anim()) a->play("walk", 2.0);
        scaleFeelers(t - 1.0);
    }
}

// ---- the mouth and the spikes ------------------------------------------------------------------------

void Zivhos::mouthTouched(eng::Node* area) {
    eng::Node* owner = area ? area->get_parent() : nullptr;
    // Only loose things lying in the arena are food: pickups and thrown items.
    if (!owner || owner == this || is_ancestor_of(owner)) return;
    if (!dynamic_cast<game::PickupApi*>(owner) && !dynamic_cast<game::ThrowableApi*>(owner)) return;
    // Freeing is deferred, so a thing with several areas could arrive again in the same step; the
    // check makes it one meal.
    if (owner->is_queued_for_deletion()) return;
    owner->queue_free();
    eat();
}

void Zivhos::eat() {
    game::Services& s = game::services();
    if (auto* splat = levelPart("splatter")) splat->visible = false;
    s.playSound("eat");
    // The step function counts kEatTime from here and then calls throwUp. A second bite during the
    // meal does not reset timeEating_, so the meal still ends on the first one's schedule.
    eating_ = true;
    if (auto* rider = get_node_as<game::MonsterApi>("bodySprites/Monster")) rider->playBody("eat");
    if (eng::AnimationPlayer* a = anim()) a->play("eat");
    if (auto* fx = get_node_as<eng::Particles2D>("bodySprites/effect")) fx->start();
}

void Zivhos::throwUp() {
    game::Services& s = game::services();
    if (auto* fx = get_node_as<eng::Particles2D>("bodySprites/effect")) fx->stop();
    s.playSound("puke");
    if (auto* rider = get_node_as<game::MonsterApi>("bodySprites/Monster")) rider->playBody("walk");
    // Cleared before the container is looked up, so that a level without one cannot leave the boss
    // eating for good.
    eating_ = false;

    game::LevelApi* level = s.level();
    eng::Node2D* container = level ? level->container() : nullptr;
    if (!container) return;
    if (auto made = s.makeObject("Scenes/splatter")) {
        auto* fx = dynamic_cast<eng::Node2D*>(made.get());
        made->set_name("throwup");
        // The pointer fx was taken before the move, since made is empty after it.
        eng::Node* raw = container->add_child(std::move(made));
        if (auto* puke = get_node_as<eng::Node2D>("puke"); puke && fx) fx->set_global_position(puke->get_global_position());
        if (auto* splat = dynamic_cast<game::SplatterApi*>(raw)) {
            splat->splatterFile("puke");
            splat->noDirection(true);
            splat->splatter();
        }
    }
    const int spot = int(rng_.randi_below(2));
    auto item = level->getItemFromRand(kDaggerItem);
    auto* dagger = dynamic_cast<eng::Node2D*>(item.get());
    if (!dagger) return;
    dagger->set_name("item");
    dagger->z_index = 9;
    const double zoom = s.camera() ? s.camera()->defaultZoom() : 1.0;
    dagger->set_scale({zoom, zoom});
    // Ownership passes to the container; dagger still points at the same node for placing it,
    // registering it with the level and starting its bounce.
    container->add_child(std::move(item));
    if (auto* at = get_node_as<eng::Node2D>("pukedItem" + std::to_string(spot)))
        dagger->set_global_position(at->get_global_position());
    level->addItem(dagger);
    if (auto* pickup = game::api<game::PickupApi>(dagger)) pickup->bounce();
}

void Zivhos::spikesTouched(eng::Node* area) {
    if (!area || prone_) return;
    eng::Node* player = game::services().getPlayer();
    // Either the player's own node or an area somewhere below it counts as a touch.
    if (!player || (area != player && !player->is_ancestor_of(area))) return;
    game::PlayerApi* p = game::services().player();
    if (!p) return;
    p->endInvisibility();
    p->dropShield();
    game::Kill k = game::Kill::by(this);
    k.explode = true;
    p->die(k);
}

// ---- entry points ------------------------------------------------------------------------------------

void Zivhos::spawnEgg() {
    game::Services& s = game::services();
    game::LevelApi* level = s.level();
    eng::Node2D* container = level ? level->container() : nullptr;
    auto made = s.makeObject("Scenes/items/singledagger");
    auto* dagger = dynamic_cast<eng::Node2D*>(made.get());
    // Checked before the random draws, so a failed call leaves the generator's sequence as it was.
    if (!container || !dagger) return;
    const double dx = double(rng_.randi_range(-20, 19));
    const double dy = double(rng_.randi_range(-20, 19));
    dagger->set_name("item");
    dagger->z_index = 3;
    container->add_child(std::move(made));
    dagger->set_global_position(get_global_position() + eng::Vec2{dx, dy});
    level->addItem(dagger);
}

void Zivhos::makeProne() {
    // Nothing here clears the flag again: it ends the crawl and makes spikesTouched return early.
    // Zeroing layer and mask also takes the spikes out of overlap tests.
    prone_ = true;
    if (auto* spikes = get_node_as<eng::Area2D>("spikes")) {
        spikes->set_collision_layer(0);
        spikes->set_collision_mask(0);
    }
    setFeelers(false);
}

void Zivhos::showName() {
    game::Services& s = game::services();
    if (game::OverlayApi* o = s.overlay()) o->showBanner(kName);
    s.playSound("boom");
}

void Zivhos::hideName() {
    if (game::OverlayApi* o = game::services().overlay()) o->hideBanner();
}

void Zivhos::showDialogue() {
    if (game::PlayerApi* p = game::services().player()) p->dashBack(false);
    if (auto* view = get_node_as<game::DialogueViewApi>("dialogue")) view->talk();
}

void Zivhos::doneSpeaking() {
    // This releases the crawl that enterScene held back.
    talking_ = false;
    if (auto* view = get_node_as<dlg_view::DialogueView>("dialogue")) view->setPortrait("");
}

// The bosses' lines use no tags: any tag only lets a waiting line go on.
bool Zivhos::callTag(const std::string& /*tag*/) {
    auto* view = get_node_as<game::DialogueViewApi>("dialogue");
    if (view && view->actionQueued()) {
        view->setActionQueued(false);
        view->talk();
    }
    return false;
}

void Zivhos::roar() {
    game::Services& s = game::services();
    // Zeroing the clock makes the boss stand still for kRoarPause. The ring started below is then
    // repeated by the step function while the sprite is on its early frames.
    roaringTime_ = 0.0;
    s.playSound("longscream");
    if (game::CameraApi* c = s.camera()) c->shake(2.0, 30, 30);
    roar_wave::start(this, this);
}

// ---- damage and death ----------------------------------------------------------------------------------

void Zivhos::childDied(eng::Node* monster) {
    // A dead boss no longer counts, or a late rider kill would bring it back.
    if (dead_ || !monster) return;
    // Deaths are told apart by node name: one containing snail frees a place under kMaxMonsters,
    // and any other is taken for the rider. A new kind of hatchling needs that word in its name,
    // or its death would cost the boss hit points.
    if (monster->get_name().find("snail") != std::string::npos) {
        --monsterCount_;
        return;
    }
    // The rider is brought back at once, since it has to die three times in a fight.
    if (auto* rider = dynamic_cast<game::MonsterApi*>(monster)) rider->rebirth();
    if (auto* splat = game::splatterOf(monster)) splat->reset();
    hp_ -= kRiderDamage;
    modulate = eng::Color{};
    setWounds(woundLevel(hp_));
    // Hit points go 30, 20, 10, 0. The first two deaths lead to a roar and the third to die, which
    // roars by itself.
    if (hp_ <= 0.0 && hp_ > -kRiderDamage)
        die();
    else
        roar();
}

void Zivhos::die() {
    if (dead_) return;
    roar();
    game::LevelApi* level = game::services().level();
    if (level) level->exitAimMode();
    setFeelers(false);
    // Only direct children of the container are stopped, so monsters parented elsewhere, such as
    // the rider under bodySprites, are not touched here.
    if (eng::Node2D* c = level ? level->container() : nullptr)
        for (const auto& child : c->children())
            if (auto* m = dynamic_cast<game::MonsterApi*>(child.get())) {
                m->stopPatroling();
                m->deactivate();
            }
    // Set before the level is told, so dead() is already true if the level asks during
    // bossDefeated. From now on the step function returns at once.
    dead_ = true;
    if (level) level->bossDefeated();
}

// ---- scene file ------------------------------------------------------------------------------------------

namespace {
// This list feeds both answers_method and needs. A name added here also needs a branch in
// call_method, which silently ignores names it does not know.
const std::vector<std::string> kEntryPoints = {"showName", "hideName", "showDialogue", "makeProne", "spawnEgg"};
}

bool Zivhos::answers_method(const std::string& name) const {
    return std::find(kEntryPoints.begin(), kEntryPoints.end(), name) != kEntryPoints.end();
}

void Zivhos::call_method(const std::string& name) {
    if (name == "showName") showName();
    else if (name == "hideName") hideName();
    else if (name == "showDialogue") showDialogue();
    else if (name == "makeProne") makeProne();
    else if (name == "spawnEgg") spawnEgg();
}

namespace {
// The fight waits for the intro talk to end, so an intro that never opens it stalls.
bool introOpensTalk(eng::Node& root, const std::string& label, std::vector<std::string>* faults) {
    auto* a2 = root.get_node_as<eng::AnimationPlayer>("AnimationPlayer2");
    eng::Animation* intro = a2 ? a2->get_animation("intro") : nullptr;
    // A missing player or a missing intro animation leaves this false and is reported in the same
    // way as an intro without the call.
    bool calls = false;
    if (intro)
        for (const auto& track : intro->method_tracks())
            for (const auto& key : track.keys) calls = calls || key.name == "showDialogue";
    if (calls) return true;
    const std::string msg = label + ": AnimationPlayer2/intro never calls showDialogue";
    if (faults) faults->push_back(msg);
    eng::log_error(msg);
    return false;
}
}  // namespace

bool Zivhos::fill(const std::string& file, std::vector<std::string>* faults) {
    // The intro is checked only after the load succeeds, so a faulty file does not get this second
    // complaint on top.
    return eng::load_scene_file(file, *this, *this, faults) && introOpensTalk(*this, file, faults);
}

bool Zivhos::fillFromText(const std::string& text, const std::string& label, std::vector<std::string>* faults) {
    return eng::load_scene_text(text, label, *this, *this, faults) && introOpensTalk(*this, label, faults);
}

BossNeeds Zivhos::needs() {
    BossNeeds n{kEntryPoints, {"boss", "rain2", "splatter"}};
    for (int i = 0; i < kRespawnPoints; ++i) n.nodes.push_back("respawn" + std::to_string(i));
    return n;
}

std::vector<std::string> Zivhos::required_nodes() const {
    // Holes and feelers are left out; the loops over them skip those that are absent.
    return {"bodySprites", "bodySprites/tail", "bodySprites/head", "bodySprites/shell", "fwd", "slime", "puke",
            "pukedItem0", "pukedItem1", "spikes", "eat", "AnimationPlayer", "AnimationPlayer2"};
}

}  // namespace bosses
