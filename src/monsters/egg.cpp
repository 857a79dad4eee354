/*
 * Runs a timer that turns an egg into a snail. While active, _physics_process adds to age until it
 * passes hatchTime, then hatch() builds the snail, hands it the egg's door and settings, and adds
 * it to the level's container. applyPlacement has to come before _ready, which otherwise draws its
 * own hatching time. reset() closes the egg again, discards the snail and lengthens the wait.
 */
#include "monsters/egg.hpp"

#include <cmath>

#include "engine/draw_list.hpp"
#include "game/kinds.hpp"
#include "game/level_api.hpp"
#include "game/services.hpp"
#include "levelgen/generated_level.hpp"
#include "monsters/monster.hpp"

namespace monsters {

namespace {

std::shared_ptr<eng::SpriteFrames> eggFrames() {
    // Built on first use and then shared by the eggs' sprite and blood nodes, so a change to these
    // frames shows in all of them.
    static std::shared_ptr<eng::SpriteFrames> f = [] {
        auto frames = std::make_shared<eng::SpriteFrames>();
        frames->add_animation("default", 4.0, true);
        frames->add_frame("default", "");
        frames->add_animation("hatch", 12.0, false);
        for (int i = 0; i < 6; ++i) frames->add_frame("hatch", "");
        return frames;
    }();
    return f;
}

}  // namespace

Egg::Egg() : eng::Node2D("egg") {
    auto* s = make_child<eng::AnimatedSprite>("sprite");
    s->frames = eggFrames();
    sprite_ = s;
    auto* b = make_child<eng::AnimatedSprite>("blood");
    b->frames = eggFrames();
    blood_ = b;
    auto* ap = make_child<eng::AnimationPlayer>("AnimationPlayer");
    ap->add_animation("shake", 0.6, true);
    anim_ = ap;
}

void Egg::applyPlacement(const gen::PlacedObject& o) {
    if (o.param("hatchTime")) {
        hatchTime = o.num("hatchTime");
        placedHatch_ = true;
    }
    // The default of -1 marks that no amount was placed; reset() tests for zero or more, so a
    // placed 0 still counts.
    placedResetAdd_ = o.num("resetHatchAdd", -1.0);
    turnLeft = o.flag("turnLeft", turnLeft);
    // Read after turnLeft, because the value just placed there is the fallback.
    ogTurnLeft = o.flag("ogTurnLeft", turnLeft);
}

void Egg::_ready() {
    // A second entry into the tree must not draw a new hatching time.
    if (entered_) return;
    entered_ = true;
    add_to_group(game::kMonsterGroup);
    // Without a placed time the egg waits between 4 and 6 seconds.
    if (!placedHatch_) hatchTime = kHatchTime + game::services().rng(game::Stream::Gameplay).randf_range(-1.0, 1.0);
    if (eng::AnimationPlayer* ap = anim_.get()) ap->play("shake");
    if (eng::AnimatedSprite* s = sprite_.get()) s->play("default");
}

void Egg::reset() {
    if (eng::AnimatedSprite* s = sprite_.get()) {
        s->play("default");
        s->show();
    }
    if (eng::AnimationPlayer* ap = anim_.get()) ap->play("shake");
    // The first reset after building takes the generator's draw.
    if (!firstResetDone_ && placedResetAdd_ >= 0.0)
        hatchTime += placedResetAdd_;
    else
        hatchTime += game::services().rng(game::Stream::Gameplay).randf_range(0.0, kResetAddMax);
    // The reset that follows building keeps the item, or no placed egg's
    // snail would ever drop its corpse; a restart after a death clears it.
    if (firstResetDone_) setItem = false;
    // Set after both checks above, which use it to tell the first reset from later ones.
    firstResetDone_ = true;
    age = 0.0;
    // The egg is left asleep, so it doesn't age again until activate() is called.
    active_ = false;
    broken = false;
    if (eng::Node* n = hatched.get()) {
        // The snail is reset before it is queued for freeing, which stops its looping sound and
        // footsteps at once.
        if (auto* m = game::api<game::MonsterApi>(n)) m->reset();
        n->queue_free();
    }
    hatched = {};
}

void Egg::_physics_process(double delta) {
    if (!active_ || !is_inside_tree()) return;
    age += delta;
    // The small margin absorbs the rounding that builds up in age, so the egg doesn't hatch a step
    // early.
    if (!broken && age > hatchTime + 1e-9) hatch();
    if (eng::AnimatedSprite* s = sprite_.get()) s->z_index = broken ? -4 : 0;
}

void Egg::hatch() {
    // Set before anything can fail: if no snail can be made below, the egg still counts as broken
    // and doesn't try again next step.
    broken = true;
    game::services().playSound("egg");
    game::services().playSound("eggcrack");
    if (eng::AnimatedSprite* s = sprite_.get()) {
        s->play("hatch");
        s->z_index = -9;
    }
    if (eng::AnimationPlayer* ap = anim_.get()) ap->stop();
    if (eng::AnimatedSprite* b = blood_.get()) {
        b->play("default");
        b->set_frame(0);
    }
    auto node = game::services().makeObject(kSnail);
    auto* snail = dynamic_cast<Monster*>(node.get());
    if (!snail) return;
    node->set_name("snail");
    snail->set_position(get_position());
    snail->patroller().patrol(true);
    // The divisor runs from 1 to 5, so the snail is turned from the egg's rotation by 180, 90, 60,
    // 45 or 36 degrees.
    int turn = 1 + int(game::services().rng(game::Stream::Gameplay).randi_below(5));
    snail->set_rotation(get_rotation() + eng::PI / turn);
    snail->disappearCorpse(true);
    snail->callRemoveMonster(callRemoveMonster_);
    snail->door(door_);
    if (setItem) snail->itemSpawnOnDeath(kCorpseItem);
    eng::Node* lv = game::services().getLevel();
    eng::Node* parent = game::containerOf(lv);
    if (!parent) parent = get_parent();
    if (!parent) return;
    // Ownership passes to the parent here; the snail pointer stays usable because the node itself
    // doesn't move.
    eng::Node* raw = parent->add_child(std::move(node));
    // This works whether or not the snail's _ready has run: Monster::activate remembers an early
    // call and _ready acts on it.
    snail->activate();
    hatched = raw;
    if (auto* l = game::api<game::LevelApi>(lv)) l->freeOnReset(raw);
}

void Egg::draw(eng::DrawList& list) {
    // An oval shell that trembles until it splits; then the halves and the wet.
    const double t = double(game::services().ticksMsec());
    if (broken) {
        list.circle({0.0, 2.0}, 13.0, {0.45f, 0.55f, 0.2f, 0.5f}, 14);
        list.polygon({{-12.0, 0.0}, {-2.0, -4.0}, {-6.0, 8.0}}, {0.85f, 0.8f, 0.65f, 1.0f});
        list.polygon({{12.0, 2.0}, {3.0, -5.0}, {5.0, 9.0}}, {0.85f, 0.8f, 0.65f, 1.0f});
        return;
    }
    // The trembling grows with age up to 1.5 pixels. At age 2 of 5 the factor is 0.4 + 0.2 = 0.6,
    // giving 0.9 pixels, and it is full from 80 percent of hatchTime. The floor of 0.1 prevents a
    // division by zero.
    const double wobble = active_ ? std::sin(t / 40.0) * 1.5 * std::min(1.0, age / std::max(hatchTime, 0.1) + 0.2) : 0.0;
    std::vector<eng::Vec2> pts;
    for (int i = 0; i < 18; ++i) {
        double a = eng::TAU * i / 18;
        pts.push_back({std::cos(a) * 9.0 + wobble, std::sin(a) * 12.0});
    }
    list.polygon(pts, {0.88f, 0.84f, 0.7f, 1.0f});
    list.circle({-3.0 + wobble, -4.0}, 2.0, {0.55f, 0.6f, 0.35f, 1.0f}, 6);
    list.circle({3.0 + wobble, 3.0}, 2.5, {0.55f, 0.6f, 0.35f, 1.0f}, 6);
}

}  // namespace monsters
