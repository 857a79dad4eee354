/*
 * Builds arm pairs on request and numbers them, handing each its index and any recorded draws
 * before the scene tree takes ownership.
 */
#include "bosses/mother_arm_controller.hpp"

#include "engine/log.hpp"
#include "game/services.hpp"

namespace bosses {

// Read only while a pair is being made, so pairs already added keep their own draws.
void MotherBossArmController::usePlacedDraws(const std::vector<std::string>& armPairs) { placedDraws_ = armPairs; }

void MotherBossArmController::addArm() {
    std::unique_ptr<eng::Node> made = game::services().makeObject(kArmsKind);
    auto* pair = dynamic_cast<MotherBossArms*>(made.get());
    // A kind that makes no pair counts nothing: pair i stays the i-th made.
    if (!pair) return;
    pair->setArmIndex(armCount_);
    if (size_t(armCount_) < placedDraws_.size()) {
        if (auto d = MotherBossArms::parseStartDraws(placedDraws_[size_t(armCount_)]))
            pair->useStartDraws(*d);
        else
            eng::log_error("--- MOTHER ARM PAIR " + std::to_string(armCount_) + ": unreadable start-up draws ---");
    }
    // The pair settles its ranges and jitter in _ready, so its index and draws must be set before
    // this.
    add_child(std::move(made));
    pairs_.emplace_back(pair);
    ++armCount_;
}

// An index out of range gives null.
MotherBossArms* MotherBossArmController::arms(int index) const {
    if (index < 0 || size_t(index) >= pairs_.size()) return nullptr;
    return pairs_[size_t(index)].get();
}

}  // namespace bosses
