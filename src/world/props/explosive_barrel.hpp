#pragma once
// The explosive barrel ("Scenes/barrel", kind "Box", red): a dash or a
// blast lights its fuse once; at frame 21 of "explode" it blows with the
// level's blast of radius 200.
#include "world/props/breakable_prop.hpp"
#include "game/prop_api.hpp"

namespace world {

class ExplosiveBarrel : public BurstProp, public game::BoxApi, public game::DestroyableApi {
public:
    static constexpr int kExplodeFrames = 24;
    static constexpr int kExplodeFps = 15;
    static constexpr int kBlowFrame = 21;  // 1.4 s after the fuse is lit
    static constexpr int kDebris = 10;
    static constexpr double kDebrisSpeed = 500.0;
    static constexpr eng::Color kFuseTint{1.3f, 1.0f, 1.0f, 1.0f};

    ExplosiveBarrel();
    std::string get_class() const override { return "Box"; }

    bool exploded = false;
    bool fuseSounding = false;

    void destroy() override { destroy(false); }
    void destroy(bool viaPlayer);
    void reset() override;

    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

protected:
    void touched(eng::Area2D* a) override;

private:
    void blow();
};

}  // namespace world
