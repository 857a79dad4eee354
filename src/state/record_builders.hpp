/*
 * Short constructors for the parts of a level record, so that tables can be written as nested
 * expressions; strings are taken by value and moved into place.
 */
#pragma once
// Small helpers for writing level-record data in code.
#include <initializer_list>
#include <string>
#include <vector>

#include "state/level_record.hpp"

namespace state::build {

// Storing this differs from leaving the key out: a held none ends a direct lookup at that record.
inline Value none() { return Value(); }

inline std::vector<MonsterEntry> monsters(std::initializer_list<MonsterEntry> l) { return l; }
// Without odds the field stays nullopt, which a reader can tell apart from odds of 0.
inline MonsterEntry mon(std::string name) { return MonsterEntry{std::move(name), std::nullopt}; }
inline MonsterEntry mon(std::string name, double odds) { return MonsterEntry{std::move(name), odds}; }

inline std::vector<ItemOdds> itemOdds(std::initializer_list<ItemOdds> l) { return l; }

inline Deco plain(std::string path) { return Deco{std::move(path), std::nullopt, std::nullopt}; }
inline Deco lit(std::string path, double r, double s) { return Deco{std::move(path), r, s}; }
inline std::vector<Deco> decos(std::initializer_list<Deco> l) { return l; }
inline std::vector<Deco> noDecos() { return {}; }

inline StringList texts(std::initializer_list<std::string> l) { return l; }

inline std::vector<Placement> placements(std::initializer_list<Placement> l) { return l; }
// Fields not set here keep the defaults of Placement.
inline Placement at(std::string type, double x, double y) {
    Placement p;
    p.type = std::move(type);
    p.x = x;
    p.y = y;
    return p;
}
inline Placement box(double x, double y) { return at("box", x, y); }
inline Placement flameRow(double y) { return at("flameRow", 0, y); }
inline Placement rockTrap(double y) { return at("rockTrap", 0, y); }

inline MonsterPlacement fixedMon(std::string name, double x, double y, double rotation) {
    return MonsterPlacement{std::move(name), x, y, rotation, std::nullopt};
}

// The empty theme makes the lookup use props alone for this room, then the record itself, with the
// random theme left out.
inline RoomOverride roomOverride(int room, LevelSpec props) { return RoomOverride{room, "", std::move(props)}; }

}  // namespace state::build
