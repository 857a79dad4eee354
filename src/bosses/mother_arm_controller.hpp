#pragma once
// The level's "armController": it makes the Mother's arm pairs and holds
// them in the order they were added, so pair i rides on segment i.
#include <string>
#include <vector>

#include "bosses/mother_arms.hpp"
#include "engine/node2d.hpp"
#include "game/mother_api.hpp"

namespace bosses {

class MotherBossArmController : public eng::Node2D, public game::MotherArmControllerApi {
public:
    static constexpr const char* kKind = "Scenes/MotherBossArmController";
    static constexpr const char* kArmsKind = MotherBossArms::kKind;

    MotherBossArmController() : eng::Node2D("armController") {}
    std::string get_class() const override { return "MotherBossArmController"; }

    void addArm() override;
    int armCount() const override { return armCount_; }
    game::MotherArmPairApi* pair(int index) const override { return arms(index); }
    void setShown(bool shown) override { visible = shown; }
    void usePlacedDraws(const std::vector<std::string>& armPairs) override;

    MotherBossArms* arms(int index) const;

private:
    int armCount_ = 0;
    // Pairs added inside a step join the tree at its end; the list answers for them at once.
    std::vector<eng::NodeRef<MotherBossArms>> pairs_;
    std::vector<std::string> placedDraws_;
};

}  // namespace bosses
