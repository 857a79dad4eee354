#pragma once
// The wall torch ("Scenes/Torch"): a lamp with a flickering glow and flare,
// a flame coloured by the room's torch colour that never rests, particles
// while on screen, and the two-second mega flame of the room-cleared flash.
#include <optional>

#include "engine/node2d.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "engine/visibility_notifier.hpp"
#include "game/ambience_api.hpp"
#include "game/object_api.hpp"

namespace world {

// The flame: a teardrop whose colours follow the shader thresholds
// "rThred", "gThred", "bThred" of its material.
class TorchFlame : public eng::Node2D {
public:
    TorchFlame();
    std::string get_class() const override { return "TorchFlame"; }
    void draw(eng::DrawList& list) override;
    bool draw_extent(eng::Rect2& r, bool& global) const override;
};

// A soft disc of light (the glow) or a long streak (the flare).
class TorchLight : public eng::Node2D {
public:
    TorchLight(std::string name, double radius, double stretch) : eng::Node2D(std::move(name)), radius_(radius), stretch_(stretch) {}
    std::string get_class() const override { return "TorchLight"; }
    void draw(eng::DrawList& list) override;
    bool draw_extent(eng::Rect2& r, bool& global) const override;

private:
    double radius_, stretch_;
};

// The lamp: its texture when there is a file, else a drawn iron bracket.
class TorchLamp : public eng::Sprite {
public:
    TorchLamp() : eng::Sprite("lamp") {}
    void draw(eng::DrawList& list) override;
    bool draw_extent(eng::Rect2& r, bool& global) const override;
};

class Torch : public eng::Node2D, public game::TorchApi, public game::PlacedApi {
public:
    Torch();
    std::string get_class() const override { return "Torch"; }

    // ---- tunables ----
    static constexpr double REST_SCALE = 1.0, REST_HEIGHT = 7.0;
    static constexpr double MEGA_SCALE = 3.0, MEGA_HEIGHT = 33.0, MEGA_MIN_ALPHA = 0.6;
    static constexpr double MEGA_SECONDS = 2.0;
    static constexpr double SWELL_RATE = 10.0, SETTLE_RATE = 2.0, SETTLED = 1.05;
    static constexpr double FLICKER_MIN = 0.01, FLICKER_MAX = 0.23;
    static constexpr double FLICKER_ALPHA_MIN = 0.5, FLICKER_ALPHA_MAX = 0.9;
    struct Preset {
        eng::Color colour;
        double r, g, b;
    };
    static constexpr Preset PRESETS[3] = {{{0.8f, 0.8f, 0.0f, 1.0f}, 0.4, 0.5, 0.6},
                                          {{0.0f, 0.8f, 0.0f, 1.0f}, 0.6, 0.3, 0.6},
                                          {{0.0f, 0.8f, 1.3f, 1.0f}, 0.6, 0.5, 0.3}};

    std::optional<eng::Color> torchColor;  // applied on entering the scene
    eng::Color baseColor;
    double flashTime = 0.0;
    double ogModA = 1.0;
    double megaFor = 0.0;

    void setTorchColor(eng::Color c) override;
    void setLampColor(eng::Color c);
    void setLampTexture(const std::string& texture);
    void megaFlame() override;
    void regularFlame();
    void applyPlacement(const gen::PlacedObject& o) override;

    void _ready() override;
    void _physics_process(double delta) override;
    void screenEntered();
    void screenExited();

    eng::Node2D* glow() const { return glow_; }
    eng::Node2D* flare() const { return flare_; }
    TorchFlame* fire() const { return fire_; }
    eng::Sprite* lamp() const { return lamp_; }
    eng::Particles2D* particles(int i) const { return i == 0 ? sparks_ : smoke_; }
    eng::VisibilityNotifier2D* notifier() const { return notifier_; }

private:
    TorchLight* glow_ = nullptr;
    TorchLight* flare_ = nullptr;
    TorchFlame* fire_ = nullptr;
    TorchLamp* lamp_ = nullptr;
    eng::Particles2D* sparks_ = nullptr;
    eng::Particles2D* smoke_ = nullptr;
    eng::VisibilityNotifier2D* notifier_ = nullptr;
};

}  // namespace world
