/*
 * Fills the registry that creates ambience nodes by scene name, and supplies the rim-light shader.
 * registerAmbienceKinds has to run before any of these names is asked for. The shader comes as a
 * pair: rimLight appends draw commands, rimReach tells how far they are pushed, and both take
 * their offset from rimDirection.
 */
#include "world/ambience/ambience_kinds.hpp"

#include <cmath>
#include <memory>

#include "engine/renderer.hpp"
#include "game/kinds.hpp"
#include "state/pools.hpp"
#include "world/ambience/auto_start_anim.hpp"
#include "world/ambience/corner_darkness.hpp"
#include "world/ambience/debug_light.hpp"
#include "world/ambience/deco.hpp"
#include "world/ambience/fireflies.hpp"
#include "world/ambience/grain.hpp"
#include "world/ambience/grate.hpp"
#include "world/ambience/plain_deco.hpp"
#include "world/ambience/puddle.hpp"
#include "world/ambience/rain.hpp"
#include "world/ambience/rain_drop.hpp"
#include "world/ambience/ribbon_smoke.hpp"
#include "world/ambience/ribbon_smoke2.hpp"
#include "world/ambience/rim_lit.hpp"
#include "world/ambience/screen_dust.hpp"
#include "world/ambience/sword_tendril.hpp"
#include "world/ambience/torch.hpp"
#include "world/ambience/tree.hpp"

namespace world {

namespace {

// The arguments are captured by value, so the factory owns its copies and can build any number of
// nodes from them.
template <typename T, typename... A>
game::Factory make(A... args) {
    return [=] { return std::unique_ptr<eng::Node>(new T(args...)); };
}

// Where the rim light pushes its copy, per unit of width.
eng::Vec2 rimDirection(const eng::Material& m) {
    if (auto it = m.params.find("direction"); it != m.params.end())
        if (auto* v = std::get_if<eng::Vec2>(&it->second)) return *v;
    return {};
}

// The rim light: a pale additive copy of the body pushed toward the player.
void rimLight(const eng::Material& m, std::vector<eng::DrawCommand>& cmds) {
    if (m.get_double("enabled") < 0.5) return;
    const double intensity = m.get_double("intensity");
    if (intensity <= 0.0) return;
    // The 1 is added to the width, so width 0 still pushes the copy by one direction length, and
    // width 2 pushes it by three.
    const eng::Vec2 shift = rimDirection(m) * (1.0 + m.get_double("width"));
    // The count is taken before the loop, because the copies go into the same vector and would
    // otherwise be copied in turn without end. c is a copy and not a reference, since push_back
    // may move the elements.
    const size_t n = cmds.size();
    for (size_t i = 0; i < n; ++i) {
        eng::DrawCommand c = cmds[i];
        if (c.kind == eng::DrawCommand::Kind::Text) continue;
        c.blend = eng::BlendMode::Add;
        const float a = float(std::min(1.0, intensity));
        // The copy turns white but keeps the body's shape through its alpha: at intensity 0.4 an
        // alpha of 0.5 becomes 0.2. Intensities above 1 count as 1.
        c.color = {1, 1, 1, c.color.a * a};
        for (auto& v : c.verts) {
            v.pos += shift;
            v.color = {1, 1, 1, v.color.a * a};
        }
        c.xform.origin += shift;
        cmds.push_back(std::move(c));
    }
}

// How far the rim light's copy is pushed.
double rimReach(const eng::Material& m) {
    // This has to follow the shift in rimLight; fabs keeps the reach positive for widths below -1.
    return rimDirection(m).length() * std::fabs(1.0 + m.get_double("width"));
}

}  // namespace

void registerAmbienceKinds() {
    // Deco's material names the shader by this same string.
    eng::register_shader("rimlight", rimLight, rimReach);
    game::registerKind("Scenes/cornerDarkness", make<CornerDarkness>());
    game::registerKind("Scenes/Torch", make<Torch>());
    game::registerKind("Scenes/deco", make<Deco>());
    game::registerKind("Scenes/Rimlit", make<RimLit>());
    game::registerKind("sprite", make<PlainDeco>());
    game::registerKind("Scenes/cultCircle", make<PlainDeco>(std::string("Scenes/cultCircle")));
    game::registerKind("Scenes/grate", make<Grate>());
    game::registerKind("Scenes/light", make<DebugLight>());
    game::registerKind("Scenes/Tree", make<Tree>());
    game::registerKind("Scenes/puddle", make<Puddle>());
    game::registerKind("Scenes/rain", make<Rain>());
    game::registerKind("Scenes/raindrop", make<RainDrop>());
    game::registerKind("Scenes/screendust", make<ScreenDust>());
    game::registerKind("Scenes/grain", make<Grain>());
    // Written out because particleCount is set after construction, which make has no way to do.
    game::registerKind("Scenes/ribbonSmoke", [] {
        auto r = std::make_unique<RibbonSmoke>();
        r->particleCount = 20;  // the chimney and cigarette scenes' length
        return std::unique_ptr<eng::Node>(r.release());
    });
    game::registerKind("Scenes/ribbonSmoke2", make<RibbonSmoke2>());
    game::registerKind("Scenes/swordtendril", make<SwordTendril>());
    game::registerKind("Scenes/fireflies", make<Fireflies>());
    game::registerKind("Scenes/autoStartAnim", make<AutoStartAnim>());
    state::registerPoolFactory(state::PoolKind::RainDrop, [] { return std::unique_ptr<eng::Node>(new RainDrop()); });
}

}  // namespace world
