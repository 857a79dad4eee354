#pragma once
// A trap row: a corridor lined with fire grates, or a saw track whose
// rails are harmless scenery and whose one gliding saw runs up and down it.
#include <optional>

#include "engine/node2d.hpp"
#include "game/object_api.hpp"
#include "game/trap_api.hpp"
#include "world/traps/floor_trap.hpp"

namespace world {

class TrapRow : public eng::Node2D, public game::TrapApi, public game::GapApi, public game::PlacedApi {
public:
    TrapRow();
    bool active() const override { return active_; }
    // The row's floor traps, in order.
    const NodeList& traps() const override { return traps_; }
    static constexpr double kPieceSpacing = 64.0;
    static constexpr double kGlideSpeed = 60.0;
    static constexpr double kLeftEnd = 67.0;
    static constexpr double kRightEndInset = 3.0;

    int type = 0;  // 0 fire row, 1 saw track
    int count = 0;
    bool glidingRight = true;

    void setGap(double gap, std::optional<int> type = std::nullopt) override;
    void activate() override;
    void unactivate() override {}
    void reset() override;
    void stop();
    void applyPlacement(const gen::PlacedObject& o) override;

    FloorTrap* glider() const { return glider_.get(); }
    FloorTrap* piece(int i) const;

    void _physics_process(double delta) override;

private:
    // The generator places the pieces as children of their own; the row
    // takes them in once they are there.
    void adoptPieces();
    void setUpPiece(FloorTrap* t);
    eng::NodeRef<FloorTrap> glider_;
    bool built_ = false;
    bool active_ = false;
    NodeList traps_;
};

}  // namespace world
