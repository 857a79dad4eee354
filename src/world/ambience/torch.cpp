/*
 * Builds a wall torch from child nodes and animates its flame and light. Placement may store a
 * colour, _ready applies it and leaves the torch at rest with its physics step switched off, and
 * the screen notifier turns step, sparks and smoke on and off. While on, the step eases the flame
 * between rest and mega size and re-rolls the lights' alpha. ogModA carries the resting alpha
 * between these methods, and baseColor the lights' colour.
 */
#include "world/ambience/torch.hpp"

#include <cmath>

#include "levelgen/generated_level.hpp"
#include "world/ambience/ambience_common.hpp"

namespace world {

namespace {
// Clocks summed from frame times are compared with this much slack.
constexpr double kSlack = 1e-9;

eng::Color flameColour(const eng::Material& m) {
    // Lower thresholds burn that channel brighter: the presets give a warm,
    // a green and a cold blue flame.
    double r = 1.0 - m.get_double("rThred", 0.4), g = 1.0 - m.get_double("gThred", 0.5),
           b = 1.0 - m.get_double("bThred", 0.6);
    // The brightest channel is scaled to 1: thresholds 0.4, 0.5 and 0.6 give 0.6, 0.5 and 0.4,
    // then 1, 0.83 and 0.67. The 1e-6 keeps the division defined when all three thresholds are 1.
    const double top = std::max({r, g, b, 1e-6});
    return {float(r / top), float(g / top), float(b / top), 1.0f};
}
}  // namespace

TorchFlame::TorchFlame() : eng::Node2D("fire") {
    // Each flame has its own material, so recolouring one torch leaves the others alone.
    material = std::make_shared<eng::Material>();
    material->set("rThred", 0.4);
    material->set("gThred", 0.5);
    material->set("bThred", 0.6);
}

namespace {
// The outer tongue's size: the inner ones lie within it.
constexpr double kTongueW = 7.0, kTongueH = 14.0;
// What the lamp's stand-in bracket covers.
constexpr eng::Rect2 kBracket{-7, -6, 14, 14};
}  // namespace

// Spans y from -7 to 14, the outer tongue's extreme vertices; change it together with draw.
bool TorchFlame::draw_extent(eng::Rect2& r, bool& /*global*/) const {
    r = {-kTongueW, -kTongueW, 2 * kTongueW, kTongueW + kTongueH};
    return true;
}

void TorchFlame::draw(eng::DrawList& list) {
    const eng::Color c = flameColour(*material);
    // Outer tongue, inner tongue, white-hot core; the tip points into the room.
    auto tongue = [&](double w, double h, eng::Color col) {
        list.polygon({{-w, 0}, {-w * 0.7, h * 0.35}, {0, h}, {w * 0.7, h * 0.35}, {w, 0}, {w * 0.6, -w * 0.8},
                      {0, -w}, {-w * 0.6, -w * 0.8}},
                     col);
    };
    tongue(kTongueW, kTongueH, {c.r, c.g, c.b, 0.55f});
    tongue(4.5, 10.0, {c.r * 0.5f + 0.5f, c.g * 0.5f + 0.5f, c.b * 0.5f + 0.5f, 0.8f});
    tongue(2.0, 5.0, {1.0f, 1.0f, 0.95f, 0.95f});
}

bool TorchLight::draw_extent(eng::Rect2& r, bool& /*global*/) const {
    // The flare, radius 40 and stretch 2.5, needs 100 px up and down; the unstretched glow needs
    // just its radius.
    const double h = radius_ * std::max(1.0, stretch_);
    r = {-radius_, -h, 2 * radius_, 2 * h};
    return true;
}

void TorchLight::draw(eng::DrawList& list) {
    list.set_blend(eng::BlendMode::Add);
    // Four nested shapes add up, so before tinting the glow's centre gets 0.4 and its rim 0.1.
    for (int i = 4; i >= 1; --i) {
        const double f = i / 4.0;
        if (stretch_ > 1.0) {
            const double w = radius_ * f * 0.25, h = radius_ * f * stretch_;
            list.polygon({{-w, 0}, {0, -h}, {w, 0}, {0, h}}, {1, 1, 1, 0.12f});
        } else {
            list.circle({0, 0}, radius_ * f, {1, 1, 1, 0.1f}, 20);
        }
    }
    // Puts normal blending back for whatever is drawn on this list next.
    list.set_blend(eng::BlendMode::Blend);
}

bool TorchLamp::draw_extent(eng::Rect2& r, bool& /*global*/) const {
    // Uses the same test as draw, so the extent fits whichever of the two is drawn.
    r = amb::hasArt(texture) ? get_rect() : kBracket;
    return true;
}

void TorchLamp::draw(eng::DrawList& list) {
    if (amb::hasArt(texture)) {
        eng::Sprite::draw(list);
        return;
    }
    // Iron bracket on the wall and the bowl that holds the flame.
    list.rect({-3, -6, 6, 8}, {0.18f, 0.16f, 0.15f, 1});
    list.polygon({{-7, 2}, {7, 2}, {4, 8}, {-4, 8}}, {0.3f, 0.26f, 0.22f, 1});
    list.line({-7, 2}, {7, 2}, {0.55f, 0.45f, 0.3f, 1}, 1.0);
}

Torch::Torch() : eng::Node2D("torch") {
    glow_ = make_child<TorchLight>("glow", 70.0, 1.0);
    flare_ = make_child<TorchLight>("flare", 40.0, 2.5);
    lamp_ = make_child<TorchLamp>();
    fire_ = make_child<TorchFlame>();
    fire_->set_position({0, REST_HEIGHT});
    sparks_ = make_child<eng::Particles2D>("particles");
    sparks_->amount = 6;
    sparks_->lifetime = 0.8;
    sparks_->direction = {0, 1};
    sparks_->spread = 30;
    sparks_->initial_velocity = 30;
    sparks_->gravity = {0, -20};
    sparks_->scale_amount = 1.5;
    sparks_->scale_end = 0.2;
    sparks_->color = {1.0f, 0.8f, 0.4f, 0.9f};
    sparks_->set_position({0, 10});
    smoke_ = make_child<eng::Particles2D>("particles2");
    smoke_->amount = 4;
    smoke_->lifetime = 1.6;
    smoke_->direction = {0, 1};
    smoke_->spread = 20;
    smoke_->initial_velocity = 12;
    smoke_->gravity = {0, 0};
    smoke_->scale_amount = 3.0;
    smoke_->scale_end = 2.0;
    smoke_->color = {0.1f, 0.1f, 0.1f, 0.35f};
    smoke_->set_position({0, 18});
    glow_->modulate = {1.0f, 0.75f, 0.4f, 1.0f};
    notifier_ = amb::addNotifier(this, {-70, -70, 140, 140}, [this] { screenEntered(); }, [this] { screenExited(); });
}

// Only stores the colour, so it must run before _ready to have an effect; a parameter of another
// type is ignored.
void Torch::applyPlacement(const gen::PlacedObject& o) {
    if (const gen::ParamValue* v = o.param("torchColor"))
        if (auto* c = std::get_if<eng::Color>(v)) torchColor = *c;
}

void Torch::_ready() {
    baseColor = glow_->modulate;
    // The flare turns by the torch's own angle once more: at 90 degrees the two add up to 180, so
    // the symmetric streak stays upright at quarter turns.
    const double deg = std::fmod(std::trunc(eng::rad2deg(get_rotation())), 360.0);
    flare_->set_rotation(eng::deg2rad(deg));
    sparks_->stop();
    smoke_->stop();
    set_physics_process(false);
    if (torchColor) {
        setLampColor(*torchColor);
        setTorchColor(*torchColor);
    }
    // Read after setTorchColor, which replaces modulate together with its alpha; regularFlame then
    // writes this value back.
    ogModA = modulate.a;
    regularFlame();
}

void Torch::setTorchColor(eng::Color c) {
    modulate = c;
    for (const Preset& p : PRESETS) {
        // Needs an exact match; any other colour tints the torch but leaves the flame's thresholds
        // as they are.
        if (!(p.colour == c)) continue;
        fire_->material->set("rThred", p.r);
        fire_->material->set("gThred", p.g);
        fire_->material->set("bThred", p.b);
    }
}

void Torch::setLampColor(eng::Color c) {
    baseColor = c;
    glow_->modulate = {c.r, c.g, c.b, float(amb::cosmetic().randf_range(0.5, 1.0))};
}

void Torch::setLampTexture(const std::string& texture) { lamp_->set_texture(texture); }

// Only starts the timer. The swelling happens in the physics step, so a call while off screen
// shows nothing, and screenEntered clears it.
void Torch::megaFlame() {
    ogModA = modulate.a;
    megaFor = MEGA_SECONDS;
}

void Torch::regularFlame() {
    fire_->set_scale({fire_->get_scale().x, REST_SCALE});
    fire_->set_position({fire_->get_position().x, REST_HEIGHT});
    modulate.a = float(ogModA);
}

void Torch::screenEntered() {
    sparks_->start();
    smoke_->start();
    megaFor = 0.0;
    regularFlame();
    set_physics_process(true);
}

void Torch::screenExited() {
    sparks_->stop();
    smoke_->stop();
    megaFor = 0.0;
    regularFlame();
    set_physics_process(false);
}

void Torch::_physics_process(double delta) {
    megaFor -= delta;
    if (megaFor <= kSlack && fire_->get_scale().y > REST_SCALE) {
        const double w = SETTLE_RATE * delta;
        fire_->set_scale({fire_->get_scale().x, eng::lerp(fire_->get_scale().y, REST_SCALE, w)});
        fire_->set_position({fire_->get_position().x, eng::lerp(fire_->get_position().y, REST_HEIGHT, w)});
        modulate.a = float(eng::lerp(modulate.a, ogModA, w));
        // The lerp only nears its goal, so from SETTLED down the rest values are set outright.
        if (fire_->get_scale().y <= SETTLED) regularFlame();
    } else {
        const double w = SWELL_RATE * delta;
        fire_->set_scale({fire_->get_scale().x, eng::lerp(fire_->get_scale().y, MEGA_SCALE, w)});
        fire_->set_position({fire_->get_position().x, eng::lerp(fire_->get_position().y, MEGA_HEIGHT, w)});
        // The max keeps a torch already brighter than MEGA_MIN_ALPHA from being dimmed.
        modulate.a = float(eng::lerp(modulate.a, std::max(MEGA_MIN_ALPHA, ogModA), w));
    }
    // Both lights get the same alpha, so they flicker as one; taking the colour from baseColor
    // lets a new lamp colour survive each flicker.
    if (flashTime <= 0.0) {
        eng::Rng& rng = amb::cosmetic();
        flashTime = rng.randf_range(FLICKER_MIN, FLICKER_MAX);
        const float a = float(rng.randf_range(FLICKER_ALPHA_MIN, FLICKER_ALPHA_MAX));
        glow_->modulate = {baseColor.r, baseColor.g, baseColor.b, a};
        flare_->modulate = {baseColor.r, baseColor.g, baseColor.b, a};
    }
    flashTime -= delta;
}

}  // namespace world
