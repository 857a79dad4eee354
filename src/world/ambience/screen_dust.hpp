#pragma once
// The screen dust ("Scenes/screendust", the overlay's child "dust"): soft
// out-of-focus motes that drift in screen space, fade in and out over 4 to
// 8 s and slide against the camera's motion, the far ones (higher frames)
// less. It runs at half the physics rate and makes or frees no sprite after
// recalc; motes move between the alive and the free lists.
#include <optional>
#include <vector>

#include "engine/sprite.hpp"
#include "game/overlay_api.hpp"

namespace world {

// One mote: a bokeh disc whose frame (0 to 35) is its depth.
class DustMote : public eng::Sprite {
public:
    DustMote() : eng::Sprite("mote") {
        hframes = 6;
        vframes = 6;
    }
    void draw(eng::DrawList& list) override;
};

class ScreenDust : public eng::Node2D, public game::DustLayerApi {
public:
    ScreenDust();
    std::string get_class() const override { return "dust"; }

    // ---- tunables ----
    game::DustSettings settings;
    static constexpr int ORIGINALS = 8;         // mote sprites of the scene
    static constexpr double DEPTH_FRAMES = 36;  // frame / this = how little it drifts
    static constexpr int LIFE_MIN = 4, LIFE_MAX = 8;  // s
    static constexpr int SPEED = 20;            // px/s either way
    static constexpr double FAST_AGEING_X = 50; // px the camera moved since birth

    struct Mote {
        DustMote* sprite = nullptr;
        double total = 0, left = 0;
        eng::Vec2 velocity;
        eng::Vec2 birthCamera;
        bool inSet = true;  // part of the current recalc's set
    };

    bool pause = false;
    eng::Vec2 screenSize;

    // DustLayerApi
    void updateCameraPos(eng::Vec2 pos) override;
    void setDustSettings(const game::DustSettings& s) override { settings = s; }
    void recalc() override;
    void loadBiome(int biome) override;
    void setPaused(bool on) override { pause = on; }

    // The retuning of biomes 1 to 3; none for the others.
    static std::optional<game::DustSettings> biomeDust(int biome);

    void _ready() override;
    void _physics_process(double delta) override;

    const std::vector<Mote>& motes() const { return motes_; }
    const std::vector<int>& alive() const { return alive_; }
    const std::vector<int>& freeMotes() const { return free_; }
    std::optional<eng::Vec2> lastCamera() const { return lastCam_; }

private:
    void birth();
    std::vector<Mote> motes_;  // originals first, then their copies
    std::vector<int> originals_;
    std::vector<std::vector<int>> copies_;  // per original
    std::vector<int> alive_, free_;
    std::optional<eng::Vec2> lastCam_;
    bool skipNext_ = false;
    double carried_ = 0.0;
};

}  // namespace world
