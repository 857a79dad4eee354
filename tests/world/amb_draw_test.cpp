// The stand-in art: every ambience kind draws something where it stands, the
// rim light adds a pale pass toward the player when it is on, and what a kind
// draws stays inside the extent it gives the renderer.
#include "amb_fixture.hpp"

#include <SDL.h>

#include "engine/renderer.hpp"
#include "engine/texture_cache.hpp"
#include "world/ambience/deco.hpp"
#include "world/ambience/grate.hpp"
#include "world/ambience/puddle.hpp"
#include "world/ambience/rain.hpp"
#include "world/ambience/torch.hpp"

namespace ambtest {
namespace {

int commandsOf(const eng::CollectedFrame& f, const eng::Node* root) {
    int n = 0;
    for (const eng::DrawItem& it : f.items)
        for (const eng::Node* p = it.node; p; p = p->get_parent())
            if (p == root) {
                n += int(it.count);
                break;
            }
    return n;
}

TEST_F(AmbienceTest, EveryKindDrawsItsStandIn) {
    const char* kinds[] = {"Scenes/cornerDarkness", "Scenes/Torch",     "Scenes/deco",     "Scenes/Rimlit",
                           "sprite",                "Scenes/cultCircle", "Scenes/grate",    "Scenes/light",
                           "Scenes/Tree",           "Scenes/puddle",     "Scenes/grain",    "Scenes/ribbonSmoke",
                           "Scenes/ribbonSmoke2",   "Scenes/swordtendril", "Scenes/fireflies", "Scenes/autoStartAnim"};
    std::vector<eng::Node*> made;
    for (const char* k : kinds) made.push_back(add<eng::Node2D>(k, {0, 0}));
    auto* rain = add<world::Rain>("Scenes/rain");
    rain->start();
    rain->activate();
    player->set_position({60, 40});
    steps(90);
    // The tendril draws once it has been pointed somewhere.
    auto r = eng::Renderer::create_null();
    eng::CollectedFrame f;
    r->collect(tree, f);
    for (size_t i = 0; i < made.size(); ++i) {
        if (std::string(kinds[i]) == "Scenes/swordtendril") continue;
        EXPECT_GT(commandsOf(f, made[i]), 0) << kinds[i];
    }
    EXPECT_GT(commandsOf(f, rain), 0);
}

TEST_F(AmbienceTest, TheRimLightAddsAPassTowardThePlayer) {
    auto* d = add<world::Deco>("Scenes/deco", {0, 0});
    d->texture = "Assets/Decorations/skull.png";
    auto r = eng::Renderer::create_null();
    eng::CollectedFrame off, on;
    r->collect(tree, off);
    d->material->set("enabled", 1.0);
    d->material->set("direction", eng::Vec2{1.3, 0});
    d->material->set("intensity", 0.9);
    d->material->set("width", 2.0);
    r->collect(tree, on);
    const int plain = commandsOf(off, d), lit = commandsOf(on, d);
    EXPECT_EQ(lit, 2 * plain);
    bool additive = false;
    for (const eng::DrawCommand& c : on.commands) additive = additive || c.blend == eng::BlendMode::Add;
    EXPECT_TRUE(additive);
}

// The renderer leaves out a node whose extent misses the view: everything it
// draws must lie inside that extent, whatever state its drawing reads.
TEST_F(AmbienceTest, WhatAKindDrawsLiesInsideTheExtentItGives) {
    auto* torch = add<world::Torch>("Scenes/Torch");
    auto* grate = add<world::Grate>("Scenes/grate");
    auto* puddle = add<world::Puddle>("Scenes/puddle");
    ASSERT_TRUE(torch && grate && puddle);
    world::PuddleSurface* water = puddle->surface();
    auto holds = [](eng::Node2D* n, const std::string& what) {
        eng::Rect2 ext;
        bool global = false;  // as the renderer asks
        ASSERT_TRUE(n->draw_extent(ext, global)) << what;
        EXPECT_FALSE(global) << what;
        eng::DrawList l;
        n->draw(l);
        ASSERT_FALSE(l.commands().empty()) << what;
        for (const eng::DrawCommand& c : l.commands()) {
            const eng::Rect2 b = eng::command_bounds(c);
            EXPECT_TRUE(b.position.x >= ext.position.x && b.position.y >= ext.position.y &&
                        b.end().x <= ext.end().x && b.end().y <= ext.end().y)
                << what << ": drawn " << b.position.x << "," << b.position.y << " " << b.size.x << "x" << b.size.y
                << " outside " << ext.position.x << "," << ext.position.y << " " << ext.size.x << "x" << ext.size.y;
        }
    };
    holds(torch->glow(), "glow");
    holds(torch->flare(), "flare");
    holds(torch->fire(), "flame");
    holds(torch->lamp(), "lamp bracket");
    // A lamp with a picture of its own draws that instead.
    const std::string art = "Assets/__test/extent_lamp.png";
    eng::textures().put_surface(art, SDL_CreateRGBSurfaceWithFormat(0, 24, 40, 32, SDL_PIXELFORMAT_ARGB8888));
    torch->setLampTexture(art);
    holds(torch->lamp(), "lamp picture");
    eng::textures().put_surface(art, nullptr);
    holds(grate, "grate");
    for (int v = 1; v <= 5; ++v) {
        water->variant = v;
        holds(water, "still water " + std::to_string(v));
    }
    // The mirrored player and the rings, also where they reach past the pool.
    const struct {
        double playerY, flip, step;
        double ripple, age;
    } shown[] = {{0.5, 0, 2, 0.5, 0.1}, {-0.4, 1, 6, 0.02, 0.9}, {1.6, 0, 4, 1.4, 0.66}};
    for (const auto& s : shown) {
        water->material->set("showPlayer", 1.0);
        water->material->set("playerY", s.playerY);
        water->material->set("flip", s.flip);
        water->material->set("player", s.step);
        for (const char* k : {"ripple1", "ripple2", "ripple3"}) water->material->set(k, s.ripple);
        for (const char* k : {"ripple1age", "ripple2age", "ripple3age"}) water->material->set(k, s.age);
        holds(water, "water at " + std::to_string(s.playerY));
    }
}

}  // namespace
}  // namespace ambtest
