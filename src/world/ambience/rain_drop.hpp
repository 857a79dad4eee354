#pragma once
// One splash of the rain ("Scenes/raindrop", pooled 20): a ring that opens
// on the floor, restarted from its first frame for every splash.
#include "engine/node2d.hpp"

namespace world {

class RainDrop : public eng::Node2D {
public:
    RainDrop() : eng::Node2D("raindrop") {}
    std::string get_class() const override { return "raindrop"; }

    static constexpr int FRAMES = 6;
    static constexpr double FPS = 20.0;

    int frame = 0;
    bool playing = false;

    void set_frame(int f);
    void play();
    void stop() { playing = false; }
    void _process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    double time_ = 0.0;
};

}  // namespace world
