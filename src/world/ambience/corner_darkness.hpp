#pragma once
// The living shadow in an inside corner of a room ("Scenes/cornerDarkness").
// Its tendrils writhe faster, stand taller and redden as the player nears; it
// hums within 300 px and trembles, shaking the camera, within 80 px. Inside
// its area the player is in gas. It is never reset.
#include <array>

#include "engine/area.hpp"
#include "engine/audio_player.hpp"
#include "engine/collision_shape.hpp"
#include "engine/node2d.hpp"
#include "world/ambience/tendril_layer.hpp"

namespace world {

class CornerDarkness : public eng::Node2D {
public:
    CornerDarkness();
    std::string get_class() const override { return "CornerDarkness"; }

    // ---- tunables ----
    double maxVolDB = 10.0;
    static constexpr double HUM_RANGE = 300.0;      // px: silent beyond
    static constexpr double SHAKE_RANGE = 80.0;     // px: trembles nearer
    static constexpr double SHAKE_EVERY = 0.2;      // s between trembles
    static constexpr double SHAKE_OFFSET = 6.0;     // px either way
    static constexpr double PULSE_RATE = 30.0;      // pulse timer units a second
    static constexpr double AREA_HALF = 44.0;       // px at scale 1
    static constexpr double PAUSED_RATE = 0.01;
    static constexpr struct { double speed, scale; const char* name; } LAYERS[7] = {
        {0.5, 0.2, "tendril1"}, {1.0, 0.179, "tendril2"}, {1.3, 0.185, "tendril3"}, {1.5, 0.293, "top"},
        {1.2, 0.188, "tendril5"}, {0.7, 0.17, "tendril6"}, {0.9, 0.258, "left"}};

    bool paused = false;
    double growingTimer = 0.0;    // swelling half of a pulse: 100 down to 0
    double shrinkingTimer = 999;  // shrinking half: 0 up to 100; above 100 no pulse
    double shakeClock = 0.0;

    void pause() { paused = true; }
    void unpause() { paused = false; }
    void autoGrow();

    // The nearness rule for a value d with largest scale S; `whole` scales the
    // widths and the area too.
    void nearness(double d, double S, bool whole);

    void _physics_process(double delta) override;

    TendrilLayer* layer(int i) const { return layers_[size_t(i)]; }
    eng::AudioPlayer* hum() const { return hum_; }
    eng::Area2D* area() const { return area_; }
    eng::Vec2 restPosition() const { return rest_; }

private:
    void entered(eng::Area2D* other);
    void left(eng::Area2D* other);

    std::array<TendrilLayer*, 7> layers_{};
    eng::AudioPlayer* hum_ = nullptr;
    eng::Area2D* area_ = nullptr;
    eng::CollisionShape2D* shape_ = nullptr;
    eng::Vec2 rest_;
    bool started_ = false;
    bool foundPlayer_ = false;
};

}  // namespace world
