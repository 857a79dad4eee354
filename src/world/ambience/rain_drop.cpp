/*
 * Steps a splash through its frames by time and draws each one as a bead or an opening ring.
 */
#include "world/ambience/rain_drop.hpp"

namespace world {

void RainDrop::set_frame(int f) {
    frame = f;
    time_ = 0.0;
}

void RainDrop::play() {
    playing = true;
    time_ = 0.0;
}

// The loop lets one long delta advance several frames. Started at frame 0, the splash reaches
// frame 5 after 0.25 s and stops at 0.30 s, still on frame 5, so a replay needs set_frame(0).
void RainDrop::_process(double delta) {
    if (!playing) return;
    time_ += delta;
    while (time_ >= 1.0 / FPS && playing) {
        time_ -= 1.0 / FPS;
        if (frame + 1 >= FRAMES) playing = false;
        else ++frame;
    }
}

void RainDrop::draw(eng::DrawList& list) {
    // Frame 0 is the falling bead; then a ring that opens and fades.
    const eng::Color water{0.65f, 0.75f, 0.9f, 1.0f};
    if (frame == 0) {
        list.circle({0, 0}, 1.5, {water.r, water.g, water.b, 0.8f}, 6);
        return;
    }
    const double f = double(frame) / (FRAMES - 1);
    const float a = float(0.7 * (1.0 - f) + 0.1);
    std::vector<eng::Vec2> ring;
    for (int i = 0; i < 10; ++i) ring.push_back(eng::Vec2::from_angle(i * eng::TAU / 10) * (2.0 + 7.0 * f));
    list.polyline(ring, {water.r, water.g, water.b, a}, 1.0, true);
}

}  // namespace world
