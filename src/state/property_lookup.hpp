#pragma once
// Level property lookup.
//
// Every property of a level is read here, never from a table directly. The
// answer depends on the tables and on a LookupContext: mode, arcade biome
// (theme), story pointer, the room being generated (currentRoom) and the
// random room theme of that room. PropertyLookup keeps references to both
// and no state of its own, so the generator can set ctx.currentRoom and
// ctx.randomRoomTheme as it goes and every later call sees them:
//
//     state::Tables tables = state::buildTables();   // or the global's tables
//     state::GameState& gs = ...;                      // or a LookupContext
//     state::PropertyLookup look(tables, gs);
//     gs.currentRoom = 0;
//     int rooms = look.getRoomsForLevel().value_or(0);
//     for (const auto& m : look.getLevelDecos()) ...   // empty when none
//
// Scalar getters answer nullopt for none (no record on the path holds the
// key, or it holds none); list getters answer an empty span for none. Spans
// point into the tables and stay valid until loadScript rebuilds them.
//
// Precedence, as the game reads it:
//  - currentRoom == -1 and no random theme: direct lookup. Mode none: default
//    script. Arcade: the biome default of `theme`. Story (and main menu):
//    pointer past the end -> default script; else the entry's own value if it
//    holds the key (none included); else its "area" biome default; else the
//    default script.
//  - otherwise, room-aware, with R(rec) the record's answer for the room:
//    the last override of rec for the room, then the override's theme (or,
//    with no override, the random room theme), then rec itself. Story: R(entry),
//    then R(biome default) when the entry names an area (the chain ends there),
//    else R(default script).
//  - a pointer below 0 counts from the end of the story list.
#include <optional>
#include <span>
#include <string>

#include "state/game_state.hpp"
#include "state/level_record.hpp"
#include "state/tables.hpp"

namespace state {

class PropertyLookup {
public:
    PropertyLookup(const Tables& tables, const LookupContext& ctx) : t_(&tables), ctx_(&ctx) {}

    const Tables& tables() const { return *t_; }
    const LookupContext& context() const { return *ctx_; }

    // The value of prop, or nullptr for none. The room argument is ignored:
    // the lookup uses ctx.currentRoom. pointer nullopt means ctx.scriptPointer.
    const Value* getScriptProperty(Key prop, int room = -1, std::optional<int> pointer = {}) const;
    const Value* getScriptProperty(std::string_view prop, int room = -1,
                                   std::optional<int> pointer = {}) const;
    // The room-aware answer for `room`.
    const Value* getScriptPropertyForRoom(Key prop, int room, std::optional<int> pointer = {}) const;
    // One record's answer for `room`, its overrides and room themes included.
    const Value* getPropertyFromRoomOverrides(const LevelSpec& script, Key prop, int room) const;

    // The story entry at pointer (negative counts from the end), nullptr past
    // the end.
    const LevelSpec* entryAt(int pointer) const;

    // Typed reads of any key.
    std::optional<bool> getBool(Key k) const;
    std::optional<int> getInt(Key k) const;
    std::optional<double> getReal(Key k) const;
    std::optional<std::string> getText(Key k) const;
    template <typename T>
    std::span<const T> getList(Key k) const {
        const Value* v = getScriptProperty(k);
        if (!v) return {};
        const auto* l = v->get<std::vector<T>>();
        return l ? std::span<const T>(*l) : std::span<const T>();
    }

    // --- getters, one per key ---
    // story and scene
    std::optional<std::string> getChapterProperty() const { return getText(Key::chapter); }
    std::optional<std::string> getLevelScene() const { return getText(Key::level); }
    std::optional<int> getBiomeForLevel() const { return getInt(Key::area); }
    std::optional<std::string> getLevelPC() const { return getText(Key::pc); }
    std::optional<bool> getLevelHardReload() const { return getBool(Key::hardReload); }
    std::optional<std::string> getLevelBladebackLevel() const { return getText(Key::bladebackLevel); }
    std::optional<std::string> getLevelStartAnim() const { return getText(Key::startAnim); }
    std::optional<int> getLevelCamYOffset() const { return getInt(Key::camYOffset); }
    std::optional<std::string> getLevelMusic() const { return getText(Key::music); }
    // A number sets the volume in dB; text (or none) keeps the default.
    const Value* getLevelMusicDB() const { return getScriptProperty(Key::musicDB); }
    std::optional<std::string> getLevelForeground() const { return getText(Key::foreground); }
    std::optional<bool> getLevelLightsFlicker() const { return getBool(Key::lightsFlicker); }
    std::optional<bool> getLevelRains() const { return getBool(Key::rains); }
    std::optional<bool> getLevelShowClearedRoomText() const { return getBool(Key::showClearedRoomText); }
    std::optional<bool> getLevelShowComboText() const { return getBool(Key::showComboText); }
    std::optional<bool> getLevelUseGreenClearScreen() const { return getBool(Key::useGreenClearScreen); }
    // level layout
    std::optional<int> getRoomsForLevel() const { return getInt(Key::rooms); }
    std::optional<bool> getLevelHasExit() const { return getBool(Key::hasExit); }
    std::optional<bool> getLevelHasSpawn() const { return getBool(Key::hasSpawn); }
    std::optional<std::string> getLevelStartGate() const { return getText(Key::startGate); }
    std::optional<std::string> getLevelEndGate() const { return getText(Key::endGate); }
    // "endGate" of the entry before the current one (at pointer 0, the last).
    std::optional<std::string> getPreviousLevelEndGate() const;
    std::optional<std::string> getLevelFlow() const { return getText(Key::flow); }
    std::optional<int> getLevelRoomHeight() const { return getInt(Key::roomHeight); }
    std::optional<std::string> getLevelStructure() const { return getText(Key::structure); }
    std::span<const StructureOdds> getLevelAvailableStructures() const { return getList<StructureOdds>(Key::availableStructures); }
    std::span<const std::string> getLevelAvailableThemes() const { return getList<std::string>(Key::availableThemes); }
    std::optional<int> getLevelFloorSet() const { return getInt(Key::floorSet); }
    std::optional<double> getLevelTreasureRoomOdds() const { return getReal(Key::treasureRoomOdds); }
    // carve-outs
    std::optional<int> getLevelCarveOutAttempts() const { return getInt(Key::carveOutAttempts); }
    std::optional<int> getLevelPillarOdds() const { return getInt(Key::pillarOdds); }
    std::optional<int> getLevelCornerOdds() const { return getInt(Key::cornerOdds); }
    std::optional<int> getLevelPeninsulaOdds() const { return getInt(Key::peninsulaOdds); }
    std::optional<int> getLevelHugeCornerOdds() const { return getInt(Key::hugeCornerOdds); }
    std::optional<bool> getLevelHasSquares() const { return getBool(Key::hasPillars); }
    std::optional<bool> getLevelHasSquarePillars() const { return getBool(Key::hasSquarePillars); }
    std::optional<bool> getLevelHasCorners() const { return getBool(Key::hasCorners); }
    std::optional<bool> getLevelHasPeninsulas() const { return getBool(Key::hasPeninsulas); }
    std::optional<bool> getLevelHasWidePeninsulas() const { return getBool(Key::hasWidePeninsulas); }
    std::optional<bool> getLevelHasTallPeninsulas() const { return getBool(Key::hasTallPeninsulas); }
    // monsters
    std::span<const MonsterEntry> getLevelMonsters() const { return getList<MonsterEntry>(Key::monsters); }
    std::optional<int> getMonsterCount() const { return getInt(Key::monsterCount); }
    std::span<const MonsterPlacement> getMonsterPlacements() const { return getList<MonsterPlacement>(Key::monsterPlacements); }
    std::optional<int> getLevelWaves() const { return getInt(Key::waves); }
    std::optional<bool> getLevelEnemiesInSpawnRoom() const { return getBool(Key::enemiesInSpawnRoom); }
    // characters and notes
    std::optional<bool> getHasPrisoner() const { return getBool(Key::hasPrisoner); }
    std::optional<int> getLevelPrisonerNumber() const { return getInt(Key::prisonerNumber); }
    std::optional<bool> getHasShopkeeperEntrance() const { return getBool(Key::hasShopkeeperEntrance); }
    std::optional<bool> getHasCultist() const { return getBool(Key::hasCultist); }
    std::optional<bool> getHasCaretaker() const { return getBool(Key::hasCaretaker); }
    std::optional<bool> getHasBlade() const { return getBool(Key::hasBlade); }
    std::optional<bool> getHasNote() const { return getBool(Key::hasNote); }
    std::optional<double> getShopkeepOdds() const { return getReal(Key::shopkeepOdds); }
    // True when "freezes" or any spawn-room character flag is true.
    bool getLevelFreezes() const;
    // items and props
    std::optional<int> getLevelItemCount() const { return getInt(Key::items); }
    std::span<const ItemOdds> getLevelItemOdds() const { return getList<ItemOdds>(Key::itemOdds); }
    std::optional<int> getLevelBoxCount() const { return getInt(Key::boxes); }
    std::optional<double> getLevelBoxItemOdds() const { return getReal(Key::boxItemOdds); }
    std::optional<int> getLevelFlameBarrelCount() const { return getInt(Key::flamebarrels); }
    std::optional<int> getLevelSmokeBarrelCount() const { return getInt(Key::smokebarrels); }
    std::span<const Placement> getPlacements() const { return getList<Placement>(Key::placements); }
    std::optional<int> getLevelCornerDarknesses() const { return getInt(Key::cornerDarknesses); }
    std::optional<int> getLevelCockroachCount() const { return getInt(Key::cockroachCount); }
    std::optional<bool> getLevelHasTrees() const { return getBool(Key::hasTrees); }
    std::optional<bool> getLevelHasPuddles() const { return getBool(Key::hasPuddles); }
    std::optional<bool> getLevelHasGrates() const { return getBool(Key::hasGrates); }
    // traps
    std::optional<int> getLevelLaserTrapCount() const { return getInt(Key::laserTrapCount); }
    std::optional<bool> getLevelHasTrapRow() const { return getBool(Key::hasTrapRow); }
    std::optional<bool> getLevelHasRockTraps() const { return getBool(Key::hasRockTraps); }
    std::optional<bool> getLevelHasSpinningBlade() const { return getBool(Key::hasSpinningBlade); }
    std::optional<bool> getLevelHasFlameThrowers() const { return getBool(Key::hasFlameThrowers); }
    std::optional<bool> getLevelHasBeamTrap() const { return getBool(Key::hasBeamTrap); }
    std::optional<bool> getLevelHasGasTraps() const { return getBool(Key::hasGasTraps); }
    std::optional<int> getLevelUrchinCount() const { return getInt(Key::urchinCount); }
    std::optional<int> getLevelBumperCount() const { return getInt(Key::bumperCount); }
    std::optional<int> getLevelWallPlatformCount() const { return getInt(Key::wallPlatformCount); }
    std::optional<int> getLevelWallTankCount() const { return getInt(Key::wallTankCount); }
    // decorations
    std::span<const Deco> getLevelDecos() const { return getList<Deco>(Key::decos); }
    std::span<const Deco> getLevelLargeDecos() const { return getList<Deco>(Key::largeDecos); }
    std::span<const Deco> getLevelUnderDecos() const { return getList<Deco>(Key::underDecos); }
    std::optional<int> getLevelMaxUnderDecos() const { return getInt(Key::maxUnderDecos); }

private:
    const Tables* t_;
    const LookupContext* ctx_;
};

}  // namespace state
