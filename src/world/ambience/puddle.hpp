#pragma once
// A patch of water against a side wall ("Scenes/puddle"): it mirrors the
// player walking beside it, ripples where he steps and splashes while he
// walks through it. Works only while on screen.
#include <array>
#include <string>

#include "engine/audio_player.hpp"
#include "engine/node2d.hpp"
#include "engine/visibility_notifier.hpp"

namespace world {

// The water, drawn from its material: "showPlayer", "flip", "playerY",
// "player" (the mirrored walk frame), "ripple1".."ripple3" and their "age".
class PuddleSurface : public eng::Node2D {
public:
    PuddleSurface();
    std::string get_class() const override { return "PuddleSurface"; }
    int variant = 1;  // which of the five puddle pictures
    void draw(eng::DrawList& list) override;
    bool draw_extent(eng::Rect2& r, bool& global) const override;
};

class Puddle : public eng::Node2D {
public:
    Puddle();
    std::string get_class() const override { return "puddle"; }

    // ---- tunables ----
    static constexpr double RIPPLE_LIFE = 2.0;   // s
    static constexpr double RIPPLE_GAP = 0.25;   // s between ripples
    static constexpr double BESIDE_RANGE = 150;  // px
    static constexpr double SIDE_RIGHT = -40;    // puddle x - player x below this (unturned)
    static constexpr double SIDE_LEFT = 70;      // puddle x - player x above this (turned)
    static constexpr double LENGTH = 100;        // px along the wall
    static constexpr double LEFT_TOLERANCE = 0.1;  // rad around pi
    static constexpr int WALK_FRAMES = 8;

    struct Ripple {
        double value = 0.0;  // place along the puddle; -1: free
        double age = 0.0;
    };
    std::array<Ripple, 3> ripples{};
    bool init = false;
    bool showPlayer = true;
    std::string texture;  // "Assets/Effects/puddle_0N.png"

    bool facesLeft() const;
    bool slotFree(int k) const { return ripples[size_t(k)].value < 0.0; }

    void _ready() override;
    void _physics_process(double delta) override;

    PuddleSurface* surface() const { return surface_; }
    eng::AudioPlayer* audio() const { return audio_; }
    eng::VisibilityNotifier2D* notifier() const { return notifier_; }

private:
    void setShader(const std::string& k, double v);
    void rippleAt(double y);

    PuddleSurface* surface_ = nullptr;
    eng::AudioPlayer* audio_ = nullptr;
    eng::VisibilityNotifier2D* notifier_ = nullptr;
    eng::NodeRef<eng::Node> level_, player_;
};

}  // namespace world
