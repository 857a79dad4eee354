#pragma once
// The decoration that lights up as the player comes near ("Scenes/deco"):
// its rim light is on within maxDistance, it may dim with distance, and it
// turns reddish grey while he is spectral. radius 0 switches it off.
#include <optional>

#include "engine/visibility_notifier.hpp"
#include "world/ambience/deco_sprite.hpp"
#include "game/ambience_api.hpp"
#include "game/object_api.hpp"

namespace world {

class Deco : public DecoSprite, public game::RimLitDecoApi, public game::PlacedApi {
public:
    Deco();
    std::string get_class() const override { return "deco"; }

    // ---- settings ----
    double radius = 0.0;    // rim-light width; 0: no behaviour
    double strength = 0.0;  // rim-light intensity
    double maxDistance = 300.0;
    bool modulateBasedOnDistance = false;
    bool processByDefault = false;
    static constexpr double CHECK_EVERY = 0.2;  // s between distance checks
    static constexpr double SKIP_ODDS = 0.33;   // of a step skipped while far
    static constexpr eng::Color SPECTRAL_TINT{0.5f, 0.4f, 0.4f, 1.0f};

    bool lit = false;
    bool viewable = false;
    double farAwaySince = 0.0;

    void setLightProperties(double r, double s) override;
    void applyPlacement(const gen::PlacedObject& o) override;
    void _ready() override;
    void _physics_process(double delta) final;
    void screenEntered();
    void screenExited();

    eng::VisibilityNotifier2D* notifier() const { return notifier_; }

private:
    // Unseen or without a rim light a step does nothing: it rests until
    // the view or its light settings change (both come through here).
    void settle() { rest_passes(!viewable || radius == 0.0, false); }
    eng::VisibilityNotifier2D* notifier_ = nullptr;
    std::optional<std::pair<double, double>> pendingLight_;
};

}  // namespace world
