/*
 * Turns a kind's settings into a finished Monster: its body, contact areas, sight cones, rays,
 * sounds and signs are made as child nodes, and references to them are stored in the monster and
 * its parts. Optional nodes are made only when the settings ask for them, so their references stay
 * empty for other kinds. Signals are wired here to the parts that handle them, such as contacts to
 * hits_ and screams to chase_. The order counts in places: the "occlud" body must exist before the
 * rays that are told to ignore it.
 */
#include "monsters/monster_scene.hpp"

#include "engine/collision_shape.hpp"
#include "engine/static_body.hpp"
#include "game/services.hpp"
#include "legs/spider_arm.hpp"
#include "monsters/monster_mark.hpp"
#include "monsters/slug_hole.hpp"
#include "monsters/monster_stand_in.hpp"
#include "sight/vision.hpp"

namespace monsters {

namespace {

// Frames divided by fps gives the running time: "death" has 6 frames at 12 fps and lasts half a
// second. A looping entry has no end, so code that waits for an animation to stop needs one with
// loop off.
struct AnimSpec {
    const char* name;
    double fps;
    int frames;
    bool loop;
};

// Lengths of the body's animations; the stand-in draws the pictures, so the
// frames carry no texture.
constexpr AnimSpec kBodyAnims[] = {
    {"walk", 8.0, 4, true},      {"default", 4.0, 2, true},  {"chase", 12.0, 4, true},
    {"sleep", 2.0, 2, true},     {"screaming", 12.0, 4, true}, {"fall", 4.0, 2, true},
    {"death", 12.0, 6, false},   {"deathFallen", 12.0, 6, false}, {"burn", 10.0, 8, false},
    {"rebirth", 8.0, 6, false},  {"action", 12.0, 3, false}, {"shoot1", 12.0, 10, false},
    {"shoot2", 12.0, 10, false},
};

// Built on the first call and then shared by the monsters' bodies, so a change to the returned
// frames would show on all of them.
std::shared_ptr<eng::SpriteFrames> bodyFrames() {
    static std::shared_ptr<eng::SpriteFrames> f = [] {
        auto frames = std::make_shared<eng::SpriteFrames>();
        for (const AnimSpec& a : kBodyAnims) {
            frames->add_animation(a.name, a.fps, a.loop);
            for (int i = 0; i < a.frames; ++i) frames->add_frame(a.name, "");
        }
        return frames;
    }();
    return f;
}

// The owner is what contact code uses to get from an area back to its monster, and it can differ
// from the parent: the shaman's circle hangs under its ring but is owned by the monster. The
// parent keeps the area; the returned pointer only refers to it.
eng::Area2D* makeArea(eng::Node* parent, const char* name, eng::Shape2D shape, uint32_t layer, uint32_t mask,
                      eng::Node* owner, eng::Vec2 at = {}) {
    auto* a = parent->make_child<eng::Area2D>(name);
    a->add_shape(std::move(shape));
    a->set_position(at);
    a->set_collision_layer(layer);
    a->set_collision_mask(mask);
    a->set_owner(owner);
    return a;
}

// The ray runs along its own y axis before rotation, so a negative length casts it backwards, as
// for "ray3".
eng::RayCast2D* wallRay(Monster& m, const char* name, eng::Vec2 at, double rot, double length) {
    auto* ray = m.make_child<eng::RayCast2D>(name);
    ray->set_position(at);
    ray->set_rotation(rot);
    ray->cast_to = {0.0, length};
    ray->collision_mask = 33;  // the wall layer, whichever of the two bits the map is on
    ray->set_enabled(false);  // cast by the walk when it needs the answer
    return ray;
}

}  // namespace

// The wall walker's probes, anchor and check points, foothold rays and legs.
// Its local -x faces the wall; the anchor rests on the wall surface.
void MonsterScene::buildWallWalker(Monster& m, const MonsterSettings& s) {
    const double r = s.bodyRadius;
    const double side = eng::PI / 2.0;  // a ray's +y turned onto the local -x
    eng::Node* occ = m.occlud_.get();
    m.wallWalk_.ray4_ = wallRay(m, "ray4", {}, side, 1000.0);
    m.wallWalk_.ray2_ = wallRay(m, "ray2", {}, 0.0, r + 10.0);
    m.wallWalk_.ray3_ = wallRay(m, "ray3", {}, 0.0, -(r + 10.0));
    // With a radius of 16 this starts at x -4.8 and reaches 38 towards the wall, to x -42.8. The
    // wall surface is expected at -16, so the ray still finds it when the body has drifted away a
    // little.
    m.wallWalk_.frontCheck_ = wallRay(m, "front_check", {-r * 0.3, r}, side, r + 22.0);
    m.wallWalk_.backCheck_ = wallRay(m, "back_check", {-r * 0.3, -r}, side, r + 22.0);
    // The monster's own "occlud" body is on layer 32, which the ray mask 33 includes, so without
    // the exception a ray could report the walker itself as a wall.
    for (eng::RayCast2D* ray : {m.wallWalk_.ray4_.get(), m.wallWalk_.ray2_.get(), m.wallWalk_.ray3_.get(), m.wallWalk_.frontCheck_.get(), m.wallWalk_.backCheck_.get()})
        ray->add_exception(occ);
    m.wallWalk_.frontCheck_->make_child<eng::Node2D>("marker");
    m.wallWalk_.backCheck_->make_child<eng::Node2D>("marker");
    auto point = [&m](const char* name, eng::Vec2 at) {
        auto* p = m.make_child<eng::Node2D>(name);
        p->set_position(at);
        return eng::NodeRef<eng::Node2D>(p);
    };
    // For a radius of 16 the anchor sits at x -16 on the surface, the inner points at -24 lie
    // inside the wall, and the outer check at 30 lies on the open side.
    m.wallWalk_.wallAnchor_ = point("wallAnchor", {-r, 0.0});
    m.wallWalk_.wallAnchor2_ = point("wallAnchor2", {-r - 8.0, 0.0});
    m.wallWalk_.inWallCheck1_ = point("inWallCheck1", {-r - 8.0, r + 6.0});
    m.wallWalk_.inWallCheck2_ = point("inWallCheck2", {-r - 8.0, -(r + 6.0)});
    m.wallWalk_.outWallCheck1_ = point("outWallCheck1", {r + 14.0, 0.0});

    const eng::Color legColour{s.skin.r * 0.7f, s.skin.g * 0.7f, s.skin.b * 0.7f, 1.0f};
    for (bool front : {true, false}) {
        auto* group = m.make_child<eng::Node2D>(front ? "FrontLegs" : "BackLegs");
        group->z_index = -1;
        for (int i = 0; i < s.legsPerGroup; ++i) {
            auto leg = legs::SpiderArm::make("leg" + std::to_string(i + 1), s.legBone, s.legBone, s.legBone, legColour);
            // Spreads the legs outwards from the centre, to plus y for the front group and minus y
            // for the back one. With two legs and a radius of 16 they sit at 3.2 and 7.2.
            const double y = (front ? 1.0 : -1.0) * r * (0.2 + 0.5 * i / std::max(1, s.legsPerGroup));
            leg->set_position({-r * 0.3, y});
            // PI turns the leg round, and the 0.6 of opposite sign splays the two groups apart.
            leg->set_rotation(eng::PI + (front ? -0.6 : 0.6));
            leg->flipped = front;
            group->add_child(std::move(leg));
        }
        (front ? m.wallWalk_.frontLegs_ : m.wallWalk_.backLegs_) = group;
    }
    auto* tap = m.make_child<eng::AudioPlayer>("tap");
    tap->set_stream("tap");
    m.wallWalk_.tap_ = tap;
}

// The caller receives the only owning pointer. The signal handlers capture raw, which works
// because the nodes that call them are children of this monster and go when it does.
std::unique_ptr<Monster> MonsterScene::build(const MonsterSettings& s) {
    auto m = std::make_unique<Monster>(s);
    Monster* raw = m.get();
    const double r = s.bodyRadius;

    m->make_child<eng::CollisionShape2D>("shape", eng::Shape2D::circle(r * 0.8));

    auto* body = m->make_child<eng::AnimatedSprite>("body");
    body->frames = bodyFrames();
    // Unlike the shared frames, the material is made per monster, so setting "hit" on one body
    // does not tint the others.
    body->material = std::make_shared<eng::Material>();
    body->material->set("hit", 0.0);
    body->material->set("enabled", 0.0);
    body->make_child<MonsterStandIn>(raw);
    m->body_ = body;

    eng::Area2D* hit = makeArea(raw, "area", eng::Shape2D::circle(r), 2, 4, raw);
    // Entering and leaving call the same handler with the same argument, so it is not told which
    // of the two happened.
    hit->area_entered.connect([raw](eng::Area2D* a) { raw->hits_.contact(a); });
    hit->area_exited.connect([raw](eng::Area2D* a) { raw->hits_.contact(a); });
    m->hitArea_ = hit;

    auto* occ = m->make_child<eng::StaticBody2D>("occlud");
    occ->add_shape(eng::Shape2D::circle(r * 0.6));
    occ->set_collision_layer(32);
    occ->set_collision_mask(512);
    // With no owner this body would be ignored by other monsters' bumpers, whose mask 33 takes in
    // layer 32. The owner also lets this monster's own bumper recognise and skip it.
    occ->set_owner(raw);
    m->occlud_ = occ;

    for (int i = 0; i < s.visions && i < 4; ++i) {
        sight::VisionShape vs;
        vs.rays = s.visionRays;
        vs.halfAngle = s.visionHalfAngle;
        vs.rootLength = s.visionLength;
        if (s.gunVision) {
            vs.fill = {1.0f, 0.3f, 0.2f, 0.24f};
            vs.edge = {1.0f, 0.1f, 0.05f, 0.9f};
        }
        std::string name = i == 0 ? "vision" : "vision" + std::to_string(i + 1);
        auto* v = m->make_child<sight::Vision>(name, vs);
        v->set_position({0.0, r * 0.4});
        // Three cones fan out at -0.7, 0 and 0.7 radian, and two look ahead and behind.
        if (s.visions == 3) v->set_rotation((i - 1) * 0.7);
        if (s.visions == 2) v->set_rotation(i == 0 ? 0.0 : eng::PI);
        v->setOwnerNode(raw);
        v->z_index = -1;
        if (s.gunVision) {
            v->shootGun = true;
            v->drainSanity = false;
        }
        m->visions_.emplace_back(v);
    }

    // Layer 0 and no monitoring by others make it a pure sensor. Forward is plus y: with a radius
    // of 16 it covers y 15 to 33, just ahead of the body.
    auto* bumper = makeArea(raw, "bumper", eng::Shape2D::circle(9.0), 0, 33, raw, {0.0, r + 8.0});
    bumper->set_monitorable(false);
    m->bumper_ = bumper;
    m->bumperPos_ = m->make_child<eng::Node2D>("bumperPos");
    m->bumperPos_->set_position({0.0, r + 6.0});
    m->ray_ = m->make_child<eng::Node2D>("ray");
    // Only the direction counts, since moveFwd normalises it; the distance of 30 does not affect
    // speed.
    m->ray_->set_position({0.0, 30.0});

    if (s.head) m->head_ = m->make_child<eng::Node2D>("head");
    if (!s.loopSound.empty()) {
        // A shaman's loop belongs to its ring.
        eng::Node* holder = raw;
        auto* a = holder->make_child<eng::AudioPlayer>("audio");
        a->set_stream(s.loopSound);
        a->set_loop(true);
        m->audio_ = a;
    }
    if (!s.footStepFrames.empty()) {
        auto* a = m->make_child<eng::AudioPlayer>("footsteps");
        a->set_stream("monsterstep");
        m->footsteps_ = a;
    }
    if (s.sniffs) {
        auto* a = m->make_child<eng::AudioPlayer>("sniffing");
        a->set_stream("sniff");
        a->set_loop(true);
        m->sniffer_ = a;
    }
    if (s.slimes) {
        m->slime_.slimePoint_ = m->make_child<eng::Node2D>("slime");
        // The opposite end from the bumper, so the trail is left behind the monster.
        m->slime_.slimePoint_->set_position({0.0, -r});
    }

    auto* mark = m->make_child<MonsterMark>("exclamation", MonsterMark::Look::Exclamation, 16.0);
    mark->hide();
    mark->z_index = 20;
    m->exclamation_ = mark;
    auto* aura = m->make_child<MonsterMark>("aura", MonsterMark::Look::Aura, r + 8.0);
    aura->hide();
    m->aura_ = aura;

    // Apart from "rise" these get no track here, so they act as named timers. "wakeup" lasts 0.7
    // seconds to match the lead that sleepCycle gives it before waking.
    auto* ap = m->make_child<eng::AnimationPlayer>("AnimationPlayer");
    ap->add_animation("zzz", 1.5, true);
    ap->add_animation("wakeup", 0.7, false);
    ap->add_animation("turnLeft", 1.0, false);
    ap->add_animation("turnRight", 1.0, false);
    ap->add_animation("explode", 0.5, false);
    ap->add_animation("flash", 0.15, false);
    // Out of a hole: small and low, then full size with a little overshoot.
    ap->add_animation("rise", 0.5, false)
        .add_vec2_track([raw](eng::Vec2 s) { raw->set_scale(s); },
                        {{0.0, {0.2, 0.2}}, {0.35, {1.15, 1.15}}, {0.5, {1.0, 1.0}}});
    // The blast comes when "explode" has run out, half a second after it starts. Stopping or
    // replacing that animation early would have to reckon with this.
    ap->animation_finished.connect([raw](const std::string& a) {
        if (a == "explode") raw->explode();
    });
    m->anim_ = ap;

    if (s.sleeps) {
        auto* zzz = m->make_child<eng::Node2D>("zzz");
        zzz->set_position({r * 0.6, -r * 1.2});
        double size = 8.0;
        // The names must match those that sleepCycle looks up to fade the letters in and out.
        // Sizes are 8, 11 and 14, and the offset grows with them, so the letters rise away from
        // the body.
        for (const char* n : {"z", "z2", "z3"}) {
            auto* z = zzz->make_child<MonsterMark>(n, MonsterMark::Look::Letter, size);
            z->set_position({size, -size * 1.5});
            z->modulate.a = 0.0f;
            size += 3.0;
        }
        m->sleepSign_ = zzz;
    }

    if (s.screamRadius > 0.0) {
        // Layer and mask are both 0, so the area touches nothing until they are set when a scream
        // begins.
        eng::Area2D* sc = makeArea(raw, "scream", eng::Shape2D::circle(s.screamRadius), 0, 0, raw);
        sc->make_child<MonsterMark>("spin", MonsterMark::Look::ScreamWave, s.screamRadius * 0.5);
        sc->hide();
        sc->area_entered.connect([raw](eng::Area2D* a) { raw->chase_.screamContact(a, true); });
        sc->area_exited.connect([raw](eng::Area2D* a) { raw->chase_.screamContact(a, false); });
        m->scream_ = sc;
    }

    if (s.spikesRadius > 0.0) {
        eng::Area2D* sp =
            makeArea(raw, "spikes", eng::Shape2D::circle(s.spikesRadius), 1, 1, raw, {0.0, s.spikesAt});
        // The flag tells which spikes were touched, not whether the contact began or ended; in
        // screamContact above it means the latter.
        sp->area_entered.connect([raw](eng::Area2D* a) { raw->hits_.spikesContact(a, false); });
        sp->area_exited.connect([raw](eng::Area2D* a) { raw->hits_.spikesContact(a, false); });
        m->spikes_ = sp;
    }
    if (s.spikesSplitRadius > 0.0) {
        eng::Area2D* sp =
            makeArea(raw, "spikesSplit", eng::Shape2D::circle(s.spikesSplitRadius), 1, 1, raw, {0.0, s.spikesAt});
        sp->area_entered.connect([raw](eng::Area2D* a) { raw->hits_.spikesContact(a, true); });
        m->spikesSplit_ = sp;
    }

    // Aim rays and their holes share an index: "shootRay3" spits through "hole3".
    for (int i = 0; i < s.spitFirst + s.spitRays && i < 5; ++i) {
        if (i < s.spitFirst) {
            // An empty entry keeps the index in step with the name. With spitFirst 2 the entries 0
            // and 1 are empty, and index 2 holds "shootRay3".
            m->shootRays_.emplace_back();
            continue;
        }
        const std::string suffix = i == 0 ? "" : std::to_string(i + 1);
        auto* ray = m->make_child<eng::RayCast2D>("shootRay" + suffix);
        ray->cast_to = {0.0, s.spitReach};
        // Centres the fan on straight ahead. Three rays starting at index 2 get -0.3, 0 and 0.3
        // radian, and a single ray gets 0.
        ray->set_rotation((i - s.spitFirst - (s.spitRays - 1) / 2.0) * 0.3);
        ray->collision_mask = 33;
        ray->collide_with_areas = true;
        ray->add_exception(raw->occlud_.get());
        m->shootRays_.emplace_back(ray);
        auto* hole = m->make_child<SlugHole>("hole" + suffix);
        hole->set_position({0.0, r * 0.6});
        hole->set_rotation(ray->get_rotation());
        hole->owner(raw);
        hole->make_child<eng::Node2D>("eggDestination")->set_position({0.0, s.spitReach * 0.5});
    }
    if (s.spitRays > 0) {
        m->make_child<eng::AudioPlayer>("slimeAudio")->set_stream("slime");
        m->make_child<eng::AudioPlayer>("gasfartAudio")->set_stream("gasfart");
    }

    if (s.walksOnWalls) buildWallWalker(*m, s);

    for (int i = 0; i < s.rockets && i < 2; ++i) {
        // A game without the rocket kind still builds the monster, just without launchers, so
        // rockets_ can hold fewer entries than s.rockets.
        if (!game::services().hasKind("Scenes/rocket")) break;
        auto rocket = game::services().makeObject("Scenes/rocket");
        if (!rocket) break;
        rocket->set_name("rocket" + std::to_string(i + 1));
        if (auto* n2 = dynamic_cast<eng::Node2D*>(rocket.get())) n2->set_position({(i == 0 ? -1.0 : 1.0) * r * 0.8, -r * 0.2});
        m->rockets_.emplace_back(m->add_child(std::move(rocket)));
    }

    if (s.rideable) {
        auto* zone = m->make_child<eng::Area2D>("stuck");
        zone->set_collision_layer(294944);
        zone->set_collision_mask(1);
        zone->set_owner(raw);
        zone->make_child<eng::CollisionShape2D>("shape", eng::Shape2D::circle(r * 0.9));
        m->stuckZone_ = zone;
        // No reference is kept to this one, so it has to be found by its name.
        m->make_child<eng::Node2D>("stuckPos");
        m->front_ = m->make_child<eng::Node2D>("front");
        m->front_->set_position({0.0, r});
        m->back_ = m->make_child<eng::Node2D>("back");
        m->back_->set_position({0.0, -r});
    }

    if (s.shamanRadius > 0.0) {
        auto* ring = m->make_child<MonsterMark>("shamen", MonsterMark::Look::Ring, s.shamanRadius);
        ring->z_index = -2;
        // Mask 2 matches the layer of the "area" that build gives a monster, so the ring notices
        // monsters by their hit area.
        eng::Area2D* circle = makeArea(ring, "shamenCircle", eng::Shape2D::circle(s.shamanRadius), 0, 2, raw);
        circle->set_monitorable(false);
        auto protect = [raw](eng::Area2D* a, bool on) {
            auto* other = game::api<Monster>(a ? a->get_owner() : nullptr);
            // Protection skips the shaman itself, other shamans and monsters that do not count as
            // enemies.
            if (!other || other == raw || other->settings().isShamen || !other->enemy()) return;
            if (raw->active() && !raw->dead()) other->chaser().protect(on);
        };
        circle->area_entered.connect([protect](eng::Area2D* a) { protect(a, true); });
        circle->area_exited.connect([protect](eng::Area2D* a) { protect(a, false); });
        m->shamen_ = ring;
        m->shamenCircle_ = circle;
    }

    // Without this kind, or when making it fails, splatter_ stays empty, so its users have to
    // allow for that.
    if (game::services().hasKind("Scenes/splatter"))
        if (auto splat = game::services().makeObject("Scenes/splatter")) {
            splat->set_name("splatter");
            m->splatter_ = m->add_child(std::move(splat));
        }
    return m;
}

}  // namespace monsters
