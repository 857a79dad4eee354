/*
 * Sets up an animated flame that draws itself as a tinted diamond with a bright core, fading as
 * its frame number rises. The frame list is built by the first flame and shared by the later ones.
 */
#include "world/props/flame.hpp"

#include <cstdio>

namespace world {

namespace {
std::shared_ptr<eng::SpriteFrames> framesOf(const char* stem, int count, double fps) {
    auto f = std::make_shared<eng::SpriteFrames>();
    f->add_animation("default", fps, false);
    for (int i = 0; i < count; ++i) {
        char name[96];
        // Stem "flameexplode/flame" with i = 3 gives "Assets/Effects/flameexplode/flame_03.png".
        std::snprintf(name, sizeof name, "Assets/Effects/%s_%02d.png", stem, i);
        f->add_frame("default", name);
    }
    return f;
}

void drawFlame(eng::DrawList& list, double size, double life, eng::Color mod) {
    float a = float(1.0 - life) * mod.a;
    eng::Color outer{std::min(1.0f, 1.0f * mod.r), std::min(1.0f, 0.45f * mod.g), 0.05f, a};
    eng::Color inner{1.0f, std::min(1.0f, 0.9f * mod.g), std::min(1.0f, 0.5f * mod.b), a};
    list.polygon({{0, -size * 1.4}, {size * 0.8, 0}, {0, size * 0.7}, {-size * 0.8, 0}}, outer);
    list.circle({0, 0}, size * 0.45, inner, 10);
}
}  // namespace

Flame::Flame() : eng::AnimatedSprite("flame") {
    // Being static, this list is shared: changing it through one flame would change them all.
    static const auto frames = framesOf("flameexplode/flame", kFrames, kFps);
    this->frames = frames;
    set_animation("default");
}

// At frame 8 life is 8/16, so alpha is 0.5.
void Flame::draw(eng::DrawList& list) { drawFlame(list, 14.0, double(get_frame()) / kFrames, {1, 1, 1, 1}); }

}  // namespace world
