/*
 * Plays a spit animation and, when it ends, launches either a goo or an egg toward the aim marker.
 * shootGoo and shootEgg differ mainly in how they leave gooing_, which spitDone reads to choose
 * what to launch. The projectiles are owned by the level's container, while the hole keeps
 * references and moves them in _physics_process. Goo flies at a constant speed and is freed at its
 * destination; an egg eases in and stays where it lands.
 */
#include "monsters/slug_hole.hpp"

#include <algorithm>

#include "engine/audio_player.hpp"
#include "engine/draw_list.hpp"
#include "game/level_api.hpp"
#include "game/services.hpp"
#include "monsters/goo.hpp"

namespace monsters {

namespace {

// Built once and shared by the holes. Six frames at 20 a second give a wind-up of 0.3 s, and since
// the animation does not loop, its end can trigger the launch.
std::shared_ptr<eng::SpriteFrames> holeFrames() {
    static std::shared_ptr<eng::SpriteFrames> f = [] {
        auto frames = std::make_shared<eng::SpriteFrames>();
        frames->add_animation("default", 20.0, false);
        for (int i = 0; i < 6; ++i) frames->add_frame("default", "");
        return frames;
    }();
    return f;
}

// The hole's stand-in: a dark pucker that gapes while it spits.
class HolePicture : public eng::Node2D {
public:
    explicit HolePicture(eng::AnimatedSprite* s) : eng::Node2D("picture"), sprite_(s) {}
    void draw(eng::DrawList& list) override {
        eng::AnimatedSprite* s = sprite_.get();
        // Frames 0 to 5 open the hole from radius 3 to 8; at rest it stays at 3.
        double open = s && s->is_playing() ? 3.0 + s->get_frame() : 3.0;
        list.circle({0.0, 0.0}, open + 2.0, {0.3f, 0.45f, 0.15f, 0.9f}, 12);
        list.circle({0.0, 0.0}, open, {0.05f, 0.08f, 0.02f, 1.0f}, 12);
    }

private:
    eng::NodeRef<eng::AnimatedSprite> sprite_;
};

}  // namespace

SlugHole::SlugHole(std::string name) : eng::Node2D(std::move(name)) {
    auto* s = make_child<eng::AnimatedSprite>("sprite");
    s->frames = holeFrames();
    s->animation_finished.connect([this] { spitDone(); });
    s->add_child(std::make_unique<HolePicture>(s));
    sprite_ = s;
}

eng::Node* SlugHole::levelNode() { return game::services().getLevel(); }

eng::Node* SlugHole::container() {
    eng::Node* lv = levelNode();
    eng::Node* c = game::containerOf(lv);
    return c ? c : lv;
}

void SlugHole::playOwnerSounds() {
    if (auto* o = game::api<game::SlimeMakerApi>(owner_)) o->playSpitSounds();
}

void SlugHole::shootGoo() {
    // A goo still winding up blocks another; spitDone clears the mark when the goo leaves.
    if (gooing_) return;
    playOwnerSounds();
    gooing_ = true;
    modulate = {1.0f, 0.3f, 0.3f, 1.0f};
    if (shootInstantly) {
        spitDone();
        return;
    }
    if (eng::AnimatedSprite* s = sprite_.get()) {
        s->set_scale(holeScale);
        s->play("default");
        s->set_frame(0);
    }
}

void SlugHole::shootEgg() {
    playOwnerSounds();
    // Clearing the mark is what makes spitDone choose the egg, so an egg order replaces a goo
    // still winding up. An egg waits for the animation even when shootInstantly is set.
    gooing_ = false;
    modulate = {1.0f, 1.0f, 1.0f, 1.0f};
    if (eng::AnimatedSprite* s = sprite_.get()) {
        s->play("default");
        s->set_frame(0);
    }
}

void SlugHole::spitDone() {
    auto* aim = dynamic_cast<eng::Node2D*>(get_node("eggDestination"));
    const eng::Vec2 at = get_global_position();
    const eng::Vec2 target = aim ? aim->get_global_position() : at;
    eng::Node* parent = container();
    if (!parent) return;
    if (!gooing_) {
        auto egg = game::services().makeObject("Scenes/egg");
        auto* e2 = dynamic_cast<eng::Node2D*>(egg.get());
        if (!e2) return;
        eggStopped_ = false;
        egg->set_name("item");
        e2->set_position(at);
        e2->z_index = 90;
        // The reference is taken before the move, because the parent owns the egg from then on.
        egg_ = e2;
        parent->add_child(std::move(egg));
        eggDestination_ = target;
        lerpSpeed = kEggShotFactor;
        return;
    }
    if (spitSound) game::services().playSound("spit");
    gooing_ = false;
    modulate = {1.0f, 1.0f, 1.0f, 1.0f};
    // A marker 10 px away puts the destination 210 px from the hole at the default multiplier. The
    // hole has one destination for its goo, so a new shot also redirects goo still in flight.
    destination = target + (target - at) * destinationMult;
    auto goo = std::make_unique<Goo>();
    Goo* g = goo.get();
    g->set_name("item");
    // Varies the opacity of translucent goo: 0.5 becomes something between 0.3 and 0.7.
    if (gooAlpha < 1.0) g->modAlpha = gooAlpha + game::services().rng(game::Stream::Cosmetic).randf_range(-0.2, 0.2);
    if (!gooTexture.empty()) g->texture = gooTexture;
    g->set_position(at);
    g->z_index = 90;
    g->monster = owner_.get();
    g->soundOdds = soundOdds;
    g->soundFile = gooSound;
    if (initialScale != 1.0) g->set_scale({initialScale, initialScale});
    // The quarter turn makes the goo's local +y axis point along its flight.
    g->set_rotation((destination - at).angle() - eng::PI / 2.0);
    parent->add_child(std::move(goo));
    goos_.emplace_back(g);
    if (auto* m = game::api<game::MonsterApi>(owner_.get())) m->gooDone();
    // With the default multiplier this gives 0.005 x 90000 = 450 px/s. The override keeps a factor
    // chosen by the owner.
    if (!overrideLerpSpeed) lerpSpeed = kGooShotFactor;
}

// Goo freed elsewhere leaves an empty reference until the next physics step, so the live ones have
// to be counted.
int SlugHole::goosInFlight() const {
    return int(std::count_if(goos_.begin(), goos_.end(), [](const auto& g) { return bool(g); }));
}

// Frees the goo but leaves an egg in flight alone.
void SlugHole::reset() {
    if (eng::AnimatedSprite* s = sprite_.get()) {
        s->stop();
        s->set_frame(0);
    }
    for (auto& g : goos_)
        if (eng::Node2D* n = g.get()) n->queue_free();
    goos_.clear();
    gooing_ = false;
}

void SlugHole::_physics_process(double delta) {
    // A pause slows goo to a hundredth rather than stopping it: 450 px/s becomes 4.5.
    const double dt = paused ? delta * 0.01 : delta;
    for (auto& g : goos_) {
        eng::Node2D* n = g.get();
        if (!n) continue;
        eng::Vec2 at = n->get_global_position();
        if (at.distance_to(destination) <= distanceTillKill) {
            n->queue_free();
            // Emptied here and erased after the loop, since erasing now would invalidate the
            // iteration.
            g = {};
            continue;
        }
        n->set_global_position(at + (destination - at).normalized() * lerpSpeed * dt * gooMultiplier);
        if (grow) {
            auto* goo = dynamic_cast<Goo*>(n);
            // Opacity falls by 1 a second down to the goo's own floor, modAlpha. Scale grows
            // linearly: an sf of 1.01 adds 0.01 x 60 = 0.6 a second, up to kMaxGrowth.
            n->modulate.a = float(std::max(goo ? goo->modAlpha : 1.0, double(n->modulate.a) - dt));
            double sc = std::min(kMaxGrowth, n->get_scale().x + ((goo ? goo->sf : 1.0) - 1.0) * 60.0 * dt);
            n->set_scale({sc, sc});
        }
    }
    std::erase_if(goos_, [](const auto& g) { return !g; });
    if (eng::Node2D* e = egg_.get(); e && !eggStopped_) {
        eng::Vec2 at = e->get_global_position();
        if (at.distance_to(eggDestination_) <= kEggLands) {
            e->set_global_position(eggDestination_);
            eggStopped_ = true;
            if (!gooing_) game::services().playSound("splat");
        } else {
            // A share of the way each step, whatever the frame time or a pause.
            e->set_global_position(at + (eggDestination_ - at) * lerpSpeed);
        }
    }
}

}  // namespace monsters
