#pragma once
// Afterimages of the dash sprite (the player's "SpriteContainer/trail"):
// while on, a copy of the sprite is left every 0.01 s of real time; each copy
// fades at 8 a second of frame time (so copies linger in slow time).
#include <string>
#include <vector>

#include "engine/node2d.hpp"

namespace eng {
class Sprite;
}

namespace player {

class DupTrail : public eng::Node2D {
public:
    explicit DupTrail(std::string name = "trail") : eng::Node2D(std::move(name)) {}
    std::string get_class() const override { return "dupTrail"; }

    static constexpr double COPY_EVERY = 0.01;

    bool on = false;
    bool corrupt = false;
    double clock = 0.0;

    void setOriginal(eng::Sprite* og) { original_ = og; }
    void turnOn() {
        clock = 0.0;
        on = true;
    }
    void turnOff() { on = false; }
    const std::vector<eng::NodeRef<eng::Sprite>>& copies() const { return copies_; }

    void _physics_process(double delta) override;

private:
    eng::NodeRef<eng::Sprite> original_;
    std::vector<eng::NodeRef<eng::Sprite>> copies_;
};

}  // namespace player
