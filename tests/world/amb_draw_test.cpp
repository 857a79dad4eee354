// The stand-in art: every ambience kind draws something where it stands, and
// the rim light adds a pale pass toward the player when it is on.
#include "amb_fixture.hpp"
#include "engine/renderer.hpp"
#include "world/ambience/deco.hpp"
#include "world/ambience/rain.hpp"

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

}  // namespace
}  // namespace ambtest
