#pragma once
// The crate ("Scenes/box", kind "Box"): smashed by a dash (credited to the
// player), by a blast, a beam, a shot or a thrown item (not credited) and by
// crushers and blades; it alerts the room, throws splinters and may drop an
// item.
#include <array>
#include <string>

#include "world/props/breakable_prop.hpp"
#include "game/object_api.hpp"
#include "game/prop_api.hpp"

namespace world {

class Crate : public BreakableProp,
              public game::BoxApi,
              public game::TexturedApi,
              public game::PlacedApi,
              public game::DestroyableApi,
              public game::SmashableApi {
public:
    static constexpr int kDebris = 16;
    static constexpr int kDebrisFrames = 18;
    static constexpr double kDebrisCap = 600.0;
    static constexpr double kDebrisBound = 300.0;
    static constexpr double kDebrisSpread = 300.0;
    static constexpr int kIntactZ = 4;
    static constexpr int kBrokenZ = -2;

    Crate();
    std::string get_class() const override { return "Box"; }

    bool broken = false;
    std::string unbrokenTex = "Assets/Decorations/box.png";
    std::string brokenTex = "Assets/Decorations/brokenbox.png";
    // The four splinter sprites' textures, in sprite order.
    std::array<std::string, 4> splinters{
        "Assets/Effects/boxsplinter/box_particle2.png", "Assets/Effects/boxsplinter/box_particle3.png",
        "Assets/Effects/boxsplinter/box_particle4.png", "Assets/Effects/boxsplinter/box_particle.png"};
    std::string sheet = "Assets/Effects/box_pieces/box_01_parts.png";
    std::string shownTex = unbrokenTex;
    bool splintersShown = false;

    // unbroken, broken, particle1..4, sheet; a path left out keeps its default.
    void setTextures(const std::vector<std::string>& paths) override;
    void applyPlacement(const gen::PlacedObject& o) override;
    void smash(bool viaPlayer = false, bool playSound = true) override;
    void destroy() override;
    void reset() override;

    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

protected:
    void touched(eng::Area2D* a) override;

private:
    void dropItem();
};

}  // namespace world
