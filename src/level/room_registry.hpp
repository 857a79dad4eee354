#pragma once
// What the rooms hold, by kind, and how many monsters are left: in the room
// the player is in, and in the whole level. The restart brings the counts
// back to what the last save spot (or the start) kept.
#include <cstdint>

#include "game/level_api.hpp"

namespace lvl {

class RoomRegistry {
public:
    using NodeList = game::NodeList;

    NodeList& monsters() { return monsters_; }  // placed monsters (eggs among them)
    NodeList& boxes() { return boxes_; }        // crates, barrels, smoke barrels, chests
    NodeList& playerTraps() { return playerTraps_; }  // traps the generator placed
    NodeList& doors() { return doors_; }
    NodeList& traps() { return traps_; }  // hand-made scenes' traps
    NodeList& switches() { return switches_; }
    NodeList& saveSpotTraps() { return saveSpotTraps_; }
    NodeList& destroyOnReset() { return destroyOnReset_; }  // made during play, freed at the next restart
    NodeList& explosions() { return explosions_; }          // fired pooled explosions
    NodeList& items() { return items_; }  // pickups on the ground and player-placed turrets
    NodeList& bumpers() { return bumpers_; }  // the walls a dash bounces off
    NodeList& rats() { return rats_; }
    const NodeList& monsters() const { return monsters_; }
    const NodeList& boxes() const { return boxes_; }
    const NodeList& playerTraps() const { return playerTraps_; }
    const NodeList& doors() const { return doors_; }
    const NodeList& items() const { return items_; }
    const NodeList& explosions() const { return explosions_; }
    const NodeList& bumpers() const { return bumpers_; }
    const NodeList& rats() const { return rats_; }

    // Lists a placed node under every kind its generator flags name.
    void enlist(uint32_t registries, eng::Node* node);

    int currentRoomMonsters() const { return currentRoomMonsters_; }
    int totalLevelMonsters() const { return totalLeveLMonsters_; }
    void addMonster() {
        currentRoomMonsters_ += 1;
        totalLeveLMonsters_ += 1;
    }
    // True when the room has none left.
    bool removeMonster();
    // A boss or an arena keeps its room shut until it lets it go.
    void holdRoom() { currentRoomMonsters_ = 99999; }
    // The counts a generated level starts with; kept for the restart.
    void setCounts(int room, int total);
    // A save spot keeps the counts; the restart brings them back.
    void keepCounts();
    void restoreCounts();
    // What play made goes and the fired explosions stop.
    void freeMadeDuringPlay();

private:
    NodeList monsters_, boxes_, playerTraps_, doors_, traps_, switches_, saveSpotTraps_, destroyOnReset_,
        explosions_, items_, bumpers_, rats_;
    int currentRoomMonsters_ = 0;
    int totalLeveLMonsters_ = 0;
    int ogCurrentRoomMonsters_ = 0;
    int ogTotalLevelMonsters_ = 0;
};

}  // namespace lvl
