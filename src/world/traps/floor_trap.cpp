/*
 * Runs one trap behaviour for five looks, whose differences are settled in the constructor.
 * applyPlacement comes before _ready, which draws at random whatever the placement left open.
 * activate and unactivate switch the kill area, sound and picture together, while _physics_process
 * runs the prime and shutoff timers and moves the gliding looks. contact either kills on the spot
 * or, while the trap is off, stores the victim in watch_ for the next activate.
 */
#include "world/traps/floor_trap.hpp"

#include <algorithm>
#include <cmath>

#include "engine/draw_list.hpp"
#include "engine/log.hpp"
#include "engine/shape.hpp"
#include "levelgen/generated_level.hpp"

namespace world {

namespace {

const char* soundOf(FloorTrap::Look l) {
    switch (l) {
        case FloorTrap::Look::Fire: return "firetrap";
        case FloorTrap::Look::Spikes: return "spiketrap";
        case FloorTrap::Look::Saw: return "sawtrap";
        case FloorTrap::Look::Tank: return "walltank";
        case FloorTrap::Look::Platform: return "platform";
    }
    return "firetrap";
}

}  // namespace

// Each look sets its kill flags and half size first, since the areas and probes below are built
// from halfSize_. A platform isn't lethal, but it still gets a kill area because contact also uses
// it to notice doors.
FloorTrap::FloorTrap(Look look) : eng::Node2D("trap"), look_(look) {
    trapID_ = 0;
    switch (look) {
        case Look::Fire: burn = true; halfSize_ = {28, 28}; break;
        case Look::Spikes: saw = true; halfSize_ = {28, 28}; break;
        case Look::Saw: saw = true; halfSize_ = {30, 16}; break;
        case Look::Tank: saw = true; moves = true; halfSize_ = {14, 60}; break;
        case Look::Platform: lethal = false; moves = true; halfSize_ = {10, 60}; break;
    }
    kill_ = make_child<KillArea>("killArea", this);
    kill_->add_shape(eng::Shape2D::rectangle(halfSize_));
    // The avoid area is 8 px larger on every side than the trap. With no layer, no mask and
    // monitoring off, it starts out inert.
    if (look == Look::Fire || look == Look::Saw) {
        avoid_ = make_child<eng::Area2D>("avoid");
        avoid_->set_owner(this);
        avoid_->set_collision_layer(0);
        avoid_->set_collision_mask(0);
        avoid_->set_monitoring(false);
        avoid_->add_shape(eng::Shape2D::rectangle(halfSize_ + eng::Vec2{8, 8}));
    }
    if (look == Look::Platform) {
        // The body the player rides: his aim ray meets "stuck" and he dashes to "stuckPos".
        ride_ = make_child<eng::Area2D>("stuck");
        ride_->set_owner(this);
        ride_->set_collision_layer(game::layer::RIDE);
        ride_->set_collision_mask(0);
        ride_->set_monitoring(false);
        ride_->add_shape(eng::Shape2D::rectangle(halfSize_));
        ridePos_ = make_child<eng::Node2D>("stuckPos");
        // The rider's spot lies 12 px beyond the platform's +x face.
        ridePos_->set_position({halfSize_.x + 12.0, 0.0});
    }
    // Glide probes: the lead probe ahead, the side probe in the wall behind.
    const double ahead = halfSize_.y + 4.0, side = -(halfSize_.x + 20.0);
    // For the tank, half size (14, 60), the lead probes sit at y = -64 and 64 and the side probes
    // at x = -34.
    make_child<eng::Node2D>("topPos")->set_position({0.0, -ahead});
    make_child<eng::Node2D>("topPos2")->set_position({side, -ahead});
    make_child<eng::Node2D>("bottomPos")->set_position({0.0, ahead});
    make_child<eng::Node2D>("bottomPos2")->set_position({side, ahead});
    audio_ = make_child<LoopSound>("audio", soundOf(look));
    kill_->area_entered.connect([this](eng::Area2D* a) { contact(a); }, this);
    kill_->body_entered.connect([this](eng::Node* b) { contact(b); }, this);
}

// Must run before _ready, which treats a value without its drawn flag as still open. Testing param
// first tells a given false or 0 from a setting that is absent.
void FloorTrap::applyPlacement(const gen::PlacedObject& o) {
    // What the generator drew (or fixed) for this piece; the rest is drawn on entering.
    if (o.param("movingUp")) {
        movingUp = o.flag("movingUp");
        drawnDirection_ = true;
    }
    if (o.param("speed")) {
        speed = o.num("speed");
        drawnSpeed_ = true;
    }
    glider = o.flag("glider");
    bottomHidden = o.flag("bottomHidden");
    const std::string l = o.text("look");
    if (l == "left") makeLeft();
    else if (l == "right") makeRight();
    else if (l == "center") makeCenter();
}

void FloorTrap::_ready() {
    kill_->disarm();
    // The start-up draws the generator did not make (hand-made scenes, movers).
    if (!drawnDirection_) movingUp = randRange(0.0, 1.0) < 0.5;
    // The default speed of 50 ends up between 35 and 65. A speed from the placement is kept
    // exactly.
    if (!drawnSpeed_) speed += randRange(-kSpeedJitter, kSpeedJitter);
    // Both flags are set now, so a repeated _ready wouldn't add the jitter a second time.
    drawnDirection_ = drawnSpeed_ = true;
    // Read before the possible activate below, which subtracts the distance loss from this base.
    // Reading it later would take an already lowered volume as the base.
    baseDb_ = audio_->get_volume_db();
    if (activateOnStart) activate();
}

game::Kill FloorTrap::killCall() {
    game::Kill k = game::Kill::by(this);
    k.fall = fall;
    k.burn = burn;
    k.saw = saw;
    return k;
}

// Switches the trap on, then deals with those that were waiting on it, as they are already inside
// and may cause no new contact.
void FloorTrap::activate() {
    active_ = true;
    glowVisible = true;
    effectOn = playEffect;
    kill_->arm(kArmedLayer, kArmedMask);
    spriteRunning = true;
    audio_->start();
    // The loop loses 1 dB for every 17 px to the player, so at 340 px it is 20 dB below the base.
    // _physics_process repeats this while the sound is on.
    if (eng::Node2D* p = playerNode())
        audio_->setDb(baseDb_ - (p->get_global_position() - get_global_position()).length() * kDbPerPx);
    // What stood on it while it was off.
    watch_.takeEach([this](const Victim& v) {
        // The boost rewards the player for a monster the trap took, never his own death.
        if (v.monster)
            if (auto* p = player()) p->sanityBoost(true);
        kill(v, killCall());
    });
}

// Leaves primeLeft_ alone, so a prime still running will switch the trap on afterwards; reset
// cancels it.
void FloorTrap::unactivate() {
    watch_.clear();
    active_ = false;
    glowVisible = false;
    effectOn = false;
    kill_->disarm();
    spriteRunning = false;
    // The closing sound is played apart from the loop, which is halted either way.
    if (playSoundOnEnd) {
        sound(soundOf(look_));
        audio_->halt();
    } else {
        audio_->halt();
    }
}

void FloorTrap::reset() {
    active_ = false;
    watch_.clear();
    audio_->halt();
    glowVisible = false;
    effectOn = false;
    kill_->disarm(false);
    spriteRunning = false;
    primeLeft_ = 0.0;
}

void FloorTrap::stop() { audio_->halt(); }

// The shutoff counts from this call, not from the activation: with 2.0 s, the first 0.5 s pass in
// priming and the trap is on for 1.5 s. A shutoff of 0 sets no limit.
void FloorTrap::primeAndActivate(double shutoff) {
    autoShutoff = shutoff;
    if (!hasPrime) return;
    primeLeft_ = kPrimeTime;
}

void FloorTrap::makeLeft() { mode = "left"; }
void FloorTrap::makeRight() { mode = "right"; }
void FloorTrap::makeCenter() { stretchedTop = true; }
void FloorTrap::stick() { eng::log_line("STICK"); }
void FloorTrap::unstuck() { eng::log_line("UNSTUCK"); }

// Only a platform has the ride node, so the other looks return nothing. The point is global and so
// follows the platform as it glides.
std::optional<eng::Vec2> FloorTrap::ridePoint() const {
    if (!ridePos_) return std::nullopt;
    return ridePos_->get_global_position();
}

void FloorTrap::contact(eng::Node* area) {
    eng::Node* owner = ownerOf(area);
    // A running trap that touches a door heads away from it. y grows downwards, so a door with the
    // larger y is below and the trap goes up. This stands before the lethal test so that platforms
    // turn as well.
    if (active_ && owner && owner->get_class() == game::kind::Door) {
        if (auto* d = dynamic_cast<eng::Node2D*>(owner))
            movingUp = d->get_global_position().y > get_global_position().y;
    }
    if (!lethal) return;
    Victim v = victimOf(area);
    if (!v) return;
    if (active_) {
        // Monsters in flight pass over a running trap unharmed, and affectsMonsters = false spares
        // the rest too.
        if (v.monster && (!affectsMonsters || v.monster->flying())) return;
        if (v.monster && level())
            if (auto* p = player()) p->sanityBoost(true);
        kill(v, killCall());
        return;
    }
    if (v.monster && !affectsMonsters) return;
    // The trap is off, so the victim is only remembered; activate settles it.
    watch_.add(v.node);
}

void FloorTrap::_physics_process(double delta) {
    if (audio_->on())
        if (eng::Node2D* p = playerNode())
            audio_->setDb(baseDb_ - (p->get_global_position() - get_global_position()).length() * kDbPerPx);
    if (active_) {
        spriteRunning = true;
        const bool turned = get_rotation() != 0.0;
        // A turned trap shows its picture the other way round, so the two conditions cancel out:
        // moving up while turned plays forwards.
        spriteBackwards = movingUp != turned;
    }
    // The prime is handled before the shutoff, so when both end in the same frame the trap is
    // switched on and then off again.
    if (primeLeft_ > 0.0 && runDown(primeLeft_, delta)) {
        primeLeft_ = 0.0;
        middleTint = {1.0f, 1.0f, 1.0f, 1.0f};
        activate();
    }
    if (autoShutoff > 0.0 && runDown(autoShutoff, delta)) {
        autoShutoff = 0.0;
        unactivate();
    }
    if (glowVisible) glow.step(delta);
    if (active_ && moves && level()) glide(delta);
}

// Moves the trap along its wall by one step, or turns it round. It needs a level, which the caller
// has checked.
void FloorTrap::glide(double delta) {
    game::LevelApi* l = level();
    const bool turned = get_rotation() != 0.0;
    // A trap turned to face the other wall leads with the other pair.
    const bool useTop = movingUp != turned;
    // At half a turn the local bottomPos points up in the world, so a turned trap moving up must
    // look ahead with the bottom pair.
    eng::Node2D* lead = get_node_as<eng::Node2D>(useTop ? "topPos" : "bottomPos");
    eng::Node2D* side = get_node_as<eng::Node2D>(useTop ? "topPos2" : "bottomPos2");
    bool moved = false;
    if (lead && side) {
        const eng::Vec2 p1 = lead->get_global_position(), p2 = side->get_global_position();
        // Turns back when a tile blocks the way, when the wall beside it ends, or when that wall
        // becomes a door.
        if (l->any_tile_at_pos(p1) || !l->any_tile_at_pos(p2) || l->door_tile_at_pos(p2)) {
            movingUp = !movingUp;
        } else {
            // The step is along the parent's y, whatever the trap's own rotation: at speed 50 and
            // 1/60 s it is about 0.83 px.
            set_position({get_position().x, get_position().y + (movingUp ? -speed : speed) * delta});
            moved = true;
        }
    }
    visible = true;
    // The frame of a turn has no movement, so sound and effect stop for it; the next step that
    // succeeds starts them again.
    if (!moved) {
        spriteRunning = false;
        effectOn = false;
        audio_->halt();
    } else {
        if (!audio_->on()) audio_->start();
        effectOn = playEffect;
    }
}

void FloorTrap::draw(eng::DrawList& dl) {
    const eng::Rect2 body{-halfSize_, halfSize_ * 2.0};
    const float a = glowVisible ? glow.alpha : 1.0f;
    // Running comes before priming, so a trap primed again while on keeps its active colour.
    const eng::Color edge = active_ ? eng::Color{1.0f, 0.3f, 0.1f, 1.0f}
                          : priming() ? eng::Color{1.0f, 0.8f, 0.1f, 1.0f}
                                      : eng::Color{0.35f, 0.35f, 0.4f, 1.0f};
    switch (look_) {
        case Look::Fire: {
            drawBlock(dl, body, {0.12f, 0.1f, 0.1f, 1.0f}, edge);
            for (int i = -2; i <= 2; ++i)
                dl.line({i * 10.0, -halfSize_.y + 4}, {i * 10.0, halfSize_.y - 4}, {0.3f, 0.3f, 0.3f, 1.0f}, 2.0);
            if (active_) dl.circle({0, 0}, halfSize_.x * 0.8, {1.0f, 0.45f, 0.05f, 0.6f * a});
            break;
        }
        case Look::Spikes: {
            drawBlock(dl, body, {0.15f, 0.15f, 0.17f, 1.0f}, edge);
            // The tips stand at 3 - h from each spike's centre: -7 when on and 0 when off, so they
            // visibly rise.
            const double h = active_ ? 10.0 : 3.0;
            for (int i = -2; i <= 2; ++i)
                for (int j = -2; j <= 2; ++j)
                    dl.polygon({{i * 10.0 - 3, j * 10.0 + 3}, {i * 10.0 + 3, j * 10.0 + 3}, {i * 10.0, j * 10.0 + 3 - h}},
                               {0.75f, 0.75f, 0.8f, 1.0f});
            break;
        }
        case Look::Saw: {
            // Saws are turned a quarter: the rail runs along their own y.
            if (!bottomHidden) {
                eng::Color rail = mode == "left" ? eng::Color{0.4f, 0.3f, 0.3f, 1.0f}
                                : mode == "right" ? eng::Color{0.3f, 0.3f, 0.4f, 1.0f}
                                                  : eng::Color{0.3f, 0.3f, 0.3f, 1.0f};
                // A half length: the stretched rail runs 44.8 px each way, 89.6 px in all.
                const double len = stretchedTop ? 1.4 * 32.0 : 32.0;
                dl.rect({{-3, -len}, {6, 2 * len}}, rail);
            }
            // A saw that is off shows only its rail, unless it is a glider, whose wheel stays in
            // sight.
            if (glider || active_) {
                dl.circle({0, 0}, 22.0, {0.7f, 0.7f, 0.75f, 1.0f});
                for (int i = 0; i < 6; ++i) {
                    // The spokes turn with the position, one radian per 11 px of x, so the wheel
                    // seems to roll as it travels and stands still when it stops.
                    const double a = i * eng::PI / 3 + get_position().x / 11.0;
                    dl.line({0, 0}, eng::Vec2{std::cos(a), std::sin(a)} * 22.0, {0.45f, 0.45f, 0.5f, 1.0f}, 2.0);
                }
                dl.circle({0, 0}, 6.0, active_ ? edge : eng::Color{0.2f, 0.2f, 0.2f, 1.0f});
            }
            break;
        }
        case Look::Tank:
            drawBlock(dl, body, {0.2f, 0.22f, 0.2f, 1.0f}, edge);
            for (int j = -4; j <= 4; ++j)
                dl.polygon({{halfSize_.x, j * 12.0 - 5}, {halfSize_.x, j * 12.0 + 5}, {halfSize_.x + 10, j * 12.0}},
                           {0.8f, 0.8f, 0.85f, 1.0f});
            break;
        case Look::Platform:
            // A running platform gets a pale yellow edge in place of the orange-red the other
            // looks show.
            drawBlock(dl, body, {0.3f, 0.25f, 0.15f, 1.0f}, active_ ? eng::Color{0.9f, 0.8f, 0.4f, 1.0f} : edge);
            break;
    }
}

}  // namespace world
