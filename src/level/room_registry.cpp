/*
 * Files placed nodes into lists by kind from a bit mask, and keeps the room and level monster
 * tallies next to a second pair that a restart copies back.
 */
#include "level/room_registry.hpp"

#include "game/effect_api.hpp"
#include "game/object_api.hpp"
#include "levelgen/generated_level.hpp"

namespace lvl {

void RoomRegistry::enlist(uint32_t registries, eng::Node* node) {
    const std::pair<uint32_t, NodeList*> kinds[] = {
        {gen::REG_MONSTERS, &monsters_},   {gen::REG_RATS, &rats_},
        {gen::REG_BOXES, &boxes_},         {gen::REG_DOORS, &doors_},
        {gen::REG_PLAYER_TRAPS, &playerTraps_}, {gen::REG_SAVE_SPOT_TRAPS, &saveSpotTraps_},
        {gen::REG_BUMPERS, &bumpers_},
    };
    // The flags are tested one by one, so a node whose mask carries two of them lands in two
    // lists.
    for (const auto& [flag, list] : kinds)
        if (registries & flag) list->emplace_back(node);
}

bool RoomRegistry::removeMonster() {
    currentRoomMonsters_ -= 1;
    totalLeveLMonsters_ -= 1;
    // At or below zero counts as empty. After holdRoom() a removal leaves 99998, so the room still
    // reports false.
    return currentRoomMonsters_ <= 0;
}

void RoomRegistry::setCounts(int room, int total) {
    currentRoomMonsters_ = room;
    totalLeveLMonsters_ = total;
    keepCounts();
}

void RoomRegistry::keepCounts() {
    ogCurrentRoomMonsters_ = currentRoomMonsters_;
    ogTotalLevelMonsters_ = totalLeveLMonsters_;
}

void RoomRegistry::restoreCounts() {
    currentRoomMonsters_ = ogCurrentRoomMonsters_;
    totalLeveLMonsters_ = ogTotalLevelMonsters_;
}

void RoomRegistry::freeMadeDuringPlay() {
    for (auto& r : destroyOnReset_)
        if (eng::Node* n = r.get()) {
            // Resetting comes before the free request, while the node can still be used.
            if (auto* rs = game::api<game::Resettable>(n)) rs->reset();
            n->queue_free();
        }
    destroyOnReset_.clear();
    for (auto& r : explosions_)
        if (auto* e = game::api<game::ExplosionApi>(r)) e->kill();
    explosions_.clear();
}

}  // namespace lvl
